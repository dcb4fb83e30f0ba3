// The registration form: the check table (lengths in UTF-16 units, blanks,
// the word filter, in the order the toasts come), random nicknames from the
// name table, the gender's stock avatars and the buttons that follow the
// form's visibility.

#include "EntryFixture.h"

#include "common/TextHelpers.h"
#include "engine/ui/UIEditBox.h"
#include "screens/login/NameLibrary.h"
#include "screens/login/RegisterLayer.h"
#include "screens/login/RegistrationCheck.h"
#include "tests/support/Settle.h"

#include <chrono>
#include <thread>

using namespace cocos2d;
using namespace cocos2d::ui;
using entrytest::EntryTest;

namespace {

// Each case lists account, nickname and password with the message checkRegistration returns, where
// an empty message means every check passed. A case that breaks two checks shows which one is
// reported: "ab de" is 5 units long and has a blank, and the length message is the one returned.
TEST(RegistrationCheckTable, FirstFailingCheckWins)
{
    // Fifteen UTF-16 units, the longest account accepted; a15 + u"p" is 16 units and gets the
    // length message.
    const std::u16string a15 = u"abcdefghijklmno";
    struct Case {
        std::u16string account, nickname, password, message;
    } cases[] = {
        {u"abcde", u"ni", u"secret", u"账号长度6~15位！"},
        {a15 + u"p", u"ni", u"secret", u"账号长度6~15位！"},
        {u"ab de", u"ni", u"secret", u"账号长度6~15位！"}, // 5 with a blank: length first
        {u"abcdefghijklm o", u"ni", u"secret", u"账号不能包含空格！"}, // 15 with a blank
        {u"abcdef", u"n", u"secret", u"昵称长度2~10个字！"},
        {u"abcdef", u"一二三四五六七八九十一", u"secret", u"昵称长度2~10个字！"},
        {u"abcdef", u"ni", u"secre", u"密码长度至少6位！"},
        {u"abcdef", u"ni", u"abcdefghijklmnopq", u"密码长度至多16位！"},
        {u"abcdef", u"n i", u"secret", u"昵称不能包含空格！"},
        {u"adminX", u"ni", u"secret", u"账号中含有敏感字符，请重新输入！"},
        {u"abcdef", u"ni", u"admin1", u"密码中含有敏感字符，请重新输入！"},
        {u"abcdef", u"客服", u"secret", u"昵称中含有敏感字符，请重新输入！"},
        {u"abcdef", u"ni", u"secret", u""},
        {a15, u"一二三四五六七八九十", u"abcdefghijklmnop", u""},
        {u"abcde\U0001F600", u"ni", u"secret", u""}, // 7 units
    };
    // The filter answers true when text may be used, so any text containing "admin" or 客服 is
    // refused: "adminX" fails as an account and "admin1" as a password.
    auto filter = [](const std::u16string& text) {
        return text.find(u"admin") == std::u16string::npos && text.find(u"客服") == std::u16string::npos;
    };
    for (const Case& c : cases) {
        // The three fields go in as account, nickname, password; on failure all three are printed
        // as UTF-8 so the failing case can be found.
        EXPECT_EQ(checkRegistration({c.account, c.nickname, c.password}, filter), c.message)
            << toUtf8String(c.account) << " / " << toUtf8String(c.nickname) << " / " << toUtf8String(c.password);
    }
}

// Builds rows shaped like the name table: a first row that repeats the four column names, then one
// map per data row, with cell i keyed by header[i]. A row shorter than four leaves its later
// columns absent, and rows({}) yields the header row alone.
ValueVector rows(const std::vector<std::vector<std::string>>& data)
{
    ValueVector out;
    const std::vector<std::string> header = {"Prefix", "LastName", "BoyName", "GirlName"};
    ValueMap head;
    for (const auto& h : header) head[h] = Value(h);
    out.push_back(Value(head));
    for (const auto& row : data) {
        ValueMap map;
        for (size_t i = 0; i < row.size(); ++i) map[header[i]] = Value(row[i]);
        out.push_back(Value(map));
    }
    return out;
}

// Empty cells are skipped column by column, so each list holds only its own non-empty cells in row
// order.
TEST(NameLibraryRules, ListsAreIndependentAndAllFourAreNeeded)
{
    NameLibrary names;
    ASSERT_TRUE(names.loadRows(rows({{"小", "李", "子轩", "雨桐"}, {"", "王", "", ""}, {"阿", "", "浩然", ""}})));
    EXPECT_EQ(names.prefixes(), (std::vector<std::string>{"小", "阿"}));
    EXPECT_EQ(names.lastNames(), (std::vector<std::string>{"李", "王"}));
    EXPECT_EQ(names.boyNames(), (std::vector<std::string>{"子轩", "浩然"}));
    EXPECT_EQ(names.girlNames(), (std::vector<std::string>{"雨桐"}));

    // Draws in order prefix, last name, given name.
    std::vector<int> draws = {1, 0, 1};
    size_t next = 0;
    // The draws cycle 1, 0, 1 as prefix, last name and given name. For gender 1 that picks 阿, 李
    // and boys' name 浩然; gender 0 takes its given name from the girls' list, whose only entry is
    // 雨桐.
    auto random = [&] { return draws[next++ % draws.size()]; };
    EXPECT_EQ(names.makeNickname(1, random), "阿李浩然");
    // Restarting the counter gives the second nickname the same prefix and last-name draws as the
    // first.
    next = 0;
    EXPECT_EQ(names.makeNickname(0, random), "阿李雨桐");

    // A header alone keeps the lists; an empty girls' column fails for everyone.
    EXPECT_FALSE(names.loadRows(rows({})));
    // The failed header-only load left the earlier lists in place, so the library still reports
    // itself complete.
    EXPECT_TRUE(names.isComplete());
    EXPECT_FALSE(names.loadRows(rows({{"小", "李", "子轩", ""}})));
    // After a load with an empty girls' column, makeNickname gives an empty name even for gender
    // 1.
    EXPECT_EQ(names.makeNickname(1, random), "");
}

// Loads the word filter and waits for it, so the toast cases for filtered words meet the real
// filter; then shows the form and steps one frame.
class RegisterFormTest : public EntryTest {
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        ResourceManager* resources = ResourceManager::getInstance();
        resources->loadWordFilter();
        ASSERT_TRUE(qptest::settle([&] { return resources->isLoaded(); }));
        form = RegisterLayer::create();
        showInScene(form);
        form->show(true);
        engine->step();
    }
    // Fills the three boxes and sends the register button's ENDED touch to onSubmit, the same path
    // a tap takes. Its argument order (account, password, nickname) differs from the check
    // table's.
    void submit(const char* account, const char* password, const char* nickname)
    {
        form->getAccountBox()->setText(account);
        form->getPasswordBox()->setText(password);
        form->getNicknameBox()->setText(nickname);
        form->onSubmit(form->getRegisterButton(), Widget::TouchEventType::ENDED);
    }

    RegisterLayer* form = nullptr;
};

// The first show draws a nickname with gender 1, so it must be some prefix, last name and boys'
// name joined without separators.
TEST_F(RegisterFormTest, TheFirstShowGivesARandomNicknameFromTheTableAndEnablesTheButtons)
{
    const std::string nickname = form->getNicknameBox()->getText();
    ASSERT_FALSE(nickname.empty());
    bool composed = false;
    const NameLibrary& names = form->getNameLibrary();
    for (const auto& p : names.prefixes())
        for (const auto& l : names.lastNames())
            for (const auto& g : names.boyNames()) composed |= nickname == p + l + g;
    EXPECT_TRUE(composed) << nickname;
    EXPECT_TRUE(entrytest::isEnabled(form->getRegisterButton()));
    EXPECT_TRUE(entrytest::isEnabled(form->getBackButton()));
    EXPECT_EQ(form->getPasswordBox()->getInputFlag(), EditBox::InputFlag::PASSWORD);
    EXPECT_EQ(form->getAccountBox()->getMaxLength(), 15);
    EXPECT_EQ(form->getPasswordBox()->getMaxLength(), 15);
    EXPECT_EQ(form->getNicknameBox()->getMaxLength(), 10);

    // Hiding the form turns both of its buttons off.
    form->show(false);
    EXPECT_FALSE(entrytest::isEnabled(form->getRegisterButton()));
    EXPECT_FALSE(entrytest::isEnabled(form->getBackButton()));
}

TEST_F(RegisterFormTest, TheGenderPicksTheAvatarRangeAndTheGivenNames)
{
    EXPECT_EQ(form->getGender(), 1);
    // The face id is read after each toggle, twenty rounds over: ticked (gender 0) must land in
    // 6..11 and unticked (gender 1) in 0..5.
    for (int i = 0; i < 20; ++i) {
        form->onGenderCheckBox(form->getGenderCheckBox(), CheckBox::EventType::SELECTED);
        EXPECT_EQ(form->getGender(), 0);
        EXPECT_GE(form->getFaceId(), 6);
        EXPECT_LE(form->getFaceId(), 11);
        form->onGenderCheckBox(form->getGenderCheckBox(), CheckBox::EventType::UNSELECTED);
        EXPECT_EQ(form->getGender(), 1);
        EXPECT_GE(form->getFaceId(), 0);
        EXPECT_LE(form->getFaceId(), 5);
    }
    const std::string kept = form->getNicknameBox()->getText();
    form->onGenderCheckBox(form->getGenderCheckBox(), CheckBox::EventType::SELECTED);
    EXPECT_EQ(form->getNicknameBox()->getText(), kept) << "ticking keeps the nickname";

    // The random button sits on the onSubmit path; with gender 0 ticked, the new nickname must end
    // with a girls' name.
    form->onSubmit(form->getRandomButton(), Widget::TouchEventType::ENDED);
    const std::string girl = form->getNicknameBox()->getText();
    bool endsWithGirlsName = false;
    for (const auto& g : form->getNameLibrary().girlNames()) {
        // The size test comes first so that girl.size() - g.size() cannot wrap below zero.
        endsWithGirlsName |= girl.size() >= g.size() && girl.compare(girl.size() - g.size(), g.size(), g) == 0;
    }
    EXPECT_TRUE(endsWithGirlsName) << girl;
}

TEST_F(RegisterFormTest, EachInvalidInputShowsItsToastAndSendsNothing)
{
    struct Case {
        const char *account, *password, *nickname, *toast;
    } cases[] = {
        {"abc", "secret", "昵称", "账号长度6~15位！"},
        {"abcdef", "secret", "昵", "昵称长度2~10个字！"},
        {"abcdef", "secre", "昵称", "密码长度至少6位！"},
        {"abcd ef", "secret", "昵称", "账号不能包含空格！"},
        {"abcdef", "secret", "昵 称", "昵称不能包含空格！"},
        {"admin12", "secret", "昵称", "账号中含有敏感字符，请重新输入！"},
        {"abcdef", "secret", "客服", "昵称中含有敏感字符，请重新输入！"},
    };
    // Toasts are cleared before each case, so exactly one toast, the expected one, must appear.
    // The registration input keeps an empty account and the register button stays enabled.
    for (const Case& c : cases) {
        entrytest::removeToasts(form);
        submit(c.account, c.password, c.nickname);
        EXPECT_EQ(entrytest::toastTexts(form), std::vector<std::string>{c.toast}) << c.account;
        EXPECT_TRUE(form->getRegisterInput().account.empty());
        EXPECT_TRUE(entrytest::isEnabled(form->getRegisterButton()));
    }
}

TEST_F(RegisterFormTest, AValidFormFillsTheRegistrationAndDisablesItsButtons)
{
    // Ticking selects gender 0, which the filled registration must carry along with the form's
    // current face id.
    form->onGenderCheckBox(form->getGenderCheckBox(), CheckBox::EventType::SELECTED);
    submit("player01", "secret", "小李");
    EXPECT_TRUE(entrytest::toastTexts(form).empty());
    const RegisterInput input = form->getRegisterInput();
    EXPECT_EQ(input.account, u"player01");
    EXPECT_EQ(input.password, u"secret");
    EXPECT_EQ(input.nickname, u"小李");
    EXPECT_EQ(input.gender, 0);
    EXPECT_EQ(input.faceId, uint16_t(form->getFaceId()));
    EXPECT_FALSE(entrytest::isEnabled(form->getRegisterButton()));
    EXPECT_FALSE(entrytest::isEnabled(form->getBackButton()));
    EXPECT_EQ(form->getAccountText(), "player01");
}

} // namespace
