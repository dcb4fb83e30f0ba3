// The login form on the generated resources: its two views, remembered
// accounts (newest first, at most eight, dense slots), the mask that stands
// for a remembered password, validation and the logon buttons, forgetting
// an account, and the logo inside the visible area at every window preset.

#include "EntryFixture.h"

#include "common/TextHelpers.h"
#include "engine/2d/Menu.h"
#include "engine/ui/UIEditBox.h"
#include "screens/login/AccountRecords.h"
#include "screens/login/LoginLayer.h"
#include "screens/login/PasswordRecoveryPanel.h"
#include "tests/support/ScreenAssertions.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupMessage.h"

#include <SDL.h>

using namespace cocos2d;
using namespace cocos2d::ui;
using entrytest::EntryTest;

namespace {

const std::u16string kDigestA = u"5EBE2294ECD0E0F08EAB7690D2A6EE69";
const std::u16string kDigestB = u"0123456789ABCDEF0123456789ABCDEF";

AccountsRecordItem record(const std::string& account, const std::u16string& digest)
{
    // A remembered password is stored as the scrambled form of its digest, which is the same form
    // AccountRecords::store and the slot keys hold.
    return {account, AccountRecords::scrambleDigest(digest)};
}

class LoginFormTest : public EntryTest {
protected:
    // Builds a new form, shows it in its own scene, opens it and steps one frame, so its view and
    // logo position are settled before checks.
    LoginLayer* buildForm()
    {
        form = LoginLayer::create();
        showInScene(form);
        form->show(true);
        engine->step();
        return form;
    }
    // Calls the button handler directly with a touch end, bypassing hit testing, so the result
    // depends only on the form's state.
    void press(Button* button) { form->onButton(button, Widget::TouchEventType::ENDED); }
    void type(EditBox* box, const std::string& text) { box->setText(text.c_str()); }
    // Searches only direct children and returns the first one of the type, or nullptr.
    template <class T>
    T* childOf(Node* node)
    {
        for (Node* child : node->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
    float logoY() const { return form->getLogo()->getPositionY(); }
    // The logo's height is checked against the design-space middle: +180 in the full view and +100
    // in the quick view.
    float half() const { return float(designHeight) / 2; }

    LoginLayer* form = nullptr;
};

TEST_F(LoginFormTest, WithoutRememberedAccountsTheFullViewOpensEmpty)
{
    buildForm();
    EXPECT_TRUE(entrytest::isShown(form->getAccountBox()));
    EXPECT_FALSE(entrytest::isShown(form->getQuickLoginButton()));
    EXPECT_STREQ(form->getAccountBox()->getText(), "");
    EXPECT_STREQ(form->getPasswordBox()->getText(), "");
    EXPECT_FLOAT_EQ(logoY(), half() + 180);
    EXPECT_EQ(form->getPasswordBox()->getInputFlag(), EditBox::InputFlag::PASSWORD);
    EXPECT_EQ(form->getAccountBox()->getMaxLength(), 15);
    EXPECT_EQ(form->getPasswordBox()->getMaxLength(), 32);
    // Until the login service has accepted the version.
    for (Button* b : {form->getQuickLoginButton(), form->getLoginButton(), form->getRegisterButton()}) {
        EXPECT_FALSE(entrytest::isEnabled(b));
    }
    form->setLogonButtonsEnabled(true);
    for (Button* b : {form->getQuickLoginButton(), form->getLoginButton(), form->getRegisterButton()}) {
        EXPECT_TRUE(entrytest::isEnabled(b));
    }
}

TEST_F(LoginFormTest, TheNewestRememberedAccountOpensTheQuickViewWithTheMaskNotThePassword)
{
    // Records are stored newest first, so the first one drives the quick view.
    AccountRecords::store({record("newest", kDigestA), record("older", kDigestB)});
    buildForm();
    EXPECT_TRUE(entrytest::isShown(form->getQuickLoginButton()));
    EXPECT_FALSE(entrytest::isShown(form->getAccountBox()));
    EXPECT_FLOAT_EQ(logoY(), half() + 100);
    EXPECT_STREQ(form->getAccountBox()->getText(), "newest");
    // The password box shows the fixed mask rather than any form of the stored digest.
    EXPECT_STREQ(form->getPasswordBox()->getText(), LoginLayer::kRememberedMask);
    EXPECT_TRUE(form->isShowingRememberedPassword());
    engine->step(3);
    engine->screenshot("entry_login_quick_view");
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));

    press(form->getSwitchAccountButton());
    EXPECT_TRUE(entrytest::isShown(form->getAccountBox()));
    EXPECT_FALSE(entrytest::isShown(form->getQuickLoginButton()));
    EXPECT_FLOAT_EQ(logoY(), half() + 180);
}

TEST_F(LoginFormTest, AFullViewAskedForBeforeTheBuildIsShownOnTheFirstShow)
{
    AccountRecords::store({record("someone", kDigestA)});
    form = LoginLayer::create();
    EXPECT_FALSE(form->isFormBuilt());
    // The form is not built until its first show. A restore requested before that show must open
    // the full view, even though a remembered account would otherwise select the quick view.
    form->setRestorePending();
    showInScene(form);
    form->show(true);
    EXPECT_TRUE(form->isFormBuilt());
    EXPECT_TRUE(entrytest::isShown(form->getAccountBox()));
    EXPECT_FALSE(entrytest::isShown(form->getQuickLoginButton()));
    EXPECT_FLOAT_EQ(logoY(), half() + 180);
}

TEST_F(LoginFormTest, RememberedSlotsAreReadDenselyUpToEight)
{
    auto* store = UserDefault::getInstance();
    // Writes nine slots, 0..8, so the eight-record limit is what keeps the ninth one out.
    for (int i = 0; i < 9; ++i) {
        store->setStringForKey(("AccountsRecord" + std::to_string(i)).c_str(), "player" + std::to_string(i));
        store->setStringForKey(("PasswordRecord" + std::to_string(i)).c_str(),
                               AccountRecords::scrambleDigest(kDigestA));
    }
    buildForm();
    ASSERT_EQ(form->getAccountRecords().size(), 8u);
    press(form->getAccountListButton());
    PopupMenu* menu = childOf<PopupMenu>(form);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getButtonMenu()->getChildrenCount(), 8);
    // The account list opens as a child of the form at z 90, above the form's own widgets.
    EXPECT_EQ(menu->getLocalZOrder(), 90);
    menu->removeFromParent();

    // A gap at slot 2 hides every account after it.
    store->setStringForKey("AccountsRecord2", "");
    // Rebuilding reads the slots again. Reading stops at the first empty account, so slots 3..8
    // are ignored while they still hold data.
    form->removeFromParent();
    buildForm();
    ASSERT_EQ(form->getAccountRecords().size(), 2u);
    EXPECT_EQ(form->getAccountRecords()[1].account, "player1");
}

TEST_F(LoginFormTest, ChoosingARememberedAccountShowsItsMask)
{
    AccountRecords::store({record("alpha", kDigestA), record("beta", kDigestB)});
    buildForm();
    form->chooseRememberedAccount("beta");
    EXPECT_STREQ(form->getAccountBox()->getText(), "beta");
    EXPECT_STREQ(form->getPasswordBox()->getText(), LoginLayer::kRememberedMask);
    // An account that is not remembered leaves both boxes as they were.
    form->chooseRememberedAccount("nobody");
    EXPECT_STREQ(form->getAccountBox()->getText(), "beta");
}

TEST_F(LoginFormTest, TheLoginButtonChecksLengthsInUnits)
{
    buildForm();
    struct Case {
        const char* account;
        const char* password;
        bool sent;
    } cases[] = {
        {"", "", false},     {"a", "abc", false},      {"ab", "ab", false},
        {"ab", "abc", true}, {"张三", "密码呢", true}, {"张", "abcdef", false},
    };
    for (const Case& c : cases) {
        // Clears earlier toasts and re-enables the buttons, because a sent logon disables them and
        // a refused one leaves a toast behind.
        entrytest::removeToasts(form);
        form->setLogonButtonsEnabled(true);
        type(form->getAccountBox(), c.account);
        type(form->getPasswordBox(), c.password);
        press(form->getLoginButton());
        if (c.sent) {
            EXPECT_TRUE(entrytest::toastTexts(form).empty()) << c.account;
            EXPECT_EQ(form->getLogonInput().account, toWideString(c.account));
            EXPECT_EQ(form->getLogonInput().password, toWideString(c.password));
            EXPECT_TRUE(form->getLogonInput().rememberedDigest.empty());
            EXPECT_FALSE(entrytest::isEnabled(form->getLoginButton())) << "disabled at once";
            EXPECT_FALSE(entrytest::isEnabled(form->getQuickLoginButton()));
            EXPECT_FALSE(entrytest::isEnabled(form->getRegisterButton()));
        } else {
            EXPECT_EQ(entrytest::toastTexts(form), std::vector<std::string>{"请输入完整的账号密码！"}) << c.account;
            EXPECT_TRUE(entrytest::isEnabled(form->getLoginButton()));
        }
    }
}

TEST_F(LoginFormTest, ARememberedAccountLogsOnWithItsDigestUntilThePlayerTypes)
{
    AccountRecords::store({record("alpha", kDigestA)});
    buildForm();
    // Pressing login with the mask showing sends the remembered digest and an empty password, not
    // the mask text.
    press(form->getLoginButton());
    EXPECT_EQ(form->getLogonInput().account, u"alpha");
    EXPECT_EQ(form->getLogonInput().rememberedDigest, kDigestA);
    EXPECT_TRUE(form->getLogonInput().password.empty());

    // Starting to type a password drops the mask; the typed one is sent.
    form->editBoxEditingDidBegin(form->getPasswordBox());
    EXPECT_STREQ(form->getPasswordBox()->getText(), "");
    type(form->getPasswordBox(), "typed");
    press(form->getLoginButton());
    EXPECT_EQ(form->getLogonInput().password, u"typed");
    EXPECT_TRUE(form->getLogonInput().rememberedDigest.empty());

    // Changing the account drops the mask as well.
    form->chooseRememberedAccount("alpha");
    // Editing the account, even to a remembered name plus one letter, clears the mask, so the old
    // digest cannot be sent for another account.
    form->editBoxTextChanged(form->getAccountBox(), "alphab");
    EXPECT_FALSE(form->isShowingRememberedPassword());
    EXPECT_STREQ(form->getPasswordBox()->getText(), "");
}

TEST_F(LoginFormTest, QuickLoginSendsTheNewestAccountOrFallsBackToTheFullView)
{
    AccountRecords::store({record("newest", kDigestB), record("older", kDigestA)});
    buildForm();
    form->setLogonButtonsEnabled(true);
    // Quick login always takes record 0, the newest, together with its digest.
    press(form->getQuickLoginButton());
    EXPECT_EQ(form->getLogonInput().account, u"newest");
    EXPECT_EQ(form->getLogonInput().rememberedDigest, kDigestB);
    EXPECT_FALSE(entrytest::isEnabled(form->getQuickLoginButton()));

    // A record whose password cannot be recovered: full view, nothing sent,
    // the logo where the full view keeps it (on screen).
    UserDefault::getInstance()->setStringForKey("PasswordRecord0", "not scrambled");
    form->removeFromParent();
    buildForm();
    form->setLogonButtonsEnabled(true);
    press(form->getQuickLoginButton());
    EXPECT_TRUE(entrytest::isShown(form->getAccountBox()));
    EXPECT_TRUE(form->getLogonInput().account.empty());
    EXPECT_FLOAT_EQ(logoY(), half() + 180);
    EXPECT_TRUE(entrytest::toastTexts(form).empty());
}

TEST_F(LoginFormTest, ForgettingRemovesTheFirstMatchAndRewritesTheSlots)
{
    // "a" is remembered twice. Forgetting removes only the first, and the slots are rewritten
    // without gaps, so four records become b, a, c and slot 3 is emptied.
    AccountRecords::store({record("a", kDigestA), record("b", kDigestB), record("a", kDigestB), record("c", kDigestA)});
    buildForm();
    form->chooseRememberedAccount("a");
    press(form->getForgetAccountButton());
    std::vector<std::string> accounts;
    for (const auto& r : AccountRecords::load()) accounts.push_back(r.account);
    EXPECT_EQ(accounts, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("AccountsRecord3"), "");
    EXPECT_STREQ(form->getAccountBox()->getText(), "");
    EXPECT_STREQ(form->getPasswordBox()->getText(), "");

    // Forgetting an account that is not remembered leaves the records untouched but still clears
    // the account box.
    type(form->getAccountBox(), "stranger");
    press(form->getForgetAccountButton());
    EXPECT_EQ(AccountRecords::load().size(), 3u);
    EXPECT_STREQ(form->getAccountBox()->getText(), "");
}

TEST_F(LoginFormTest, QuitAsksAndForgotPasswordOpensTheRecoveryPanel)
{
    buildForm();
    ASSERT_NE(form->getRecoveryPanel(), nullptr);
    EXPECT_FALSE(form->getRecoveryPanel()->isVisible());
    press(form->getForgotPasswordButton());
    EXPECT_TRUE(form->getRecoveryPanel()->isVisible());

    press(form->getQuitButton());
    // The quit question is a direct child of the form at z 90, like the account list.
    PopupMessage* question = childOf<PopupMessage>(form);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getLocalZOrder(), 90);
    // Steps ten frames before reading pixels, so the popup is drawn when its labels are judged.
    engine->step(10);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_TRUE(qptest::textDrawn(*engine, question->getTitleLabel()));
    EXPECT_TRUE(qptest::textDrawn(*engine, question->getContentLabel()));
}

class LoginLogoAtEveryPreset : public LoginFormTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(LoginLogoAtEveryPreset, TheLogoStaysInsideTheVisibleDesignArea)
{
    const auto [width, height] = GetParam();
    // Restarts the engine at the preset window size, which also resets the design height the
    // bounds below use.
    startEngine(width, height);
    for (bool remembered : {false, true}) {
        AccountRecords::store(remembered ? std::vector<AccountsRecordItem>{record("someone", kDigestA)}
                                         : std::vector<AccountsRecordItem>{});
        // Removes the previous loop's form so that only one form draws at a time.
        if (form) form->removeFromParent();
        buildForm();
        if (remembered) {
            // Quick view, then the failed quick login that falls back to the full view.
            UserDefault::getInstance()->setStringForKey("PasswordRecord0", "x");
        }
        for (int view = 0; view < (remembered ? 2 : 1); ++view) {
            if (view == 1) press(form->getQuickLoginButton());
            const Rect box = form->getLogo()->getBoundingBox();
            // The logo's whole bounding box must lie within 0..kDesignWidth by 0..designHeight at
            // every preset and in every view.
            EXPECT_GE(box.getMinY(), 0) << width << "x" << height << " view " << view;
            EXPECT_LE(box.getMaxY(), float(designHeight)) << width << "x" << height << " view " << view;
            EXPECT_GE(box.getMinX(), 0);
            EXPECT_LE(box.getMaxX(), float(kDesignWidth));
        }
    }
}

// Covers 4:3, 16:9 and 16:9-wide windows as well as a wider 4:3 size.
INSTANTIATE_TEST_SUITE_P(WindowPresets, LoginLogoAtEveryPreset,
                         ::testing::Values(std::make_pair(800, 600), std::make_pair(1280, 720),
                                           std::make_pair(1200, 900), std::make_pair(1600, 900)));

} // namespace

// Desktop keys in the full form, typed into boxes clicked where they are
// drawn: Tab moves to the next box and Shift+Tab back, Enter submits as the
// login button does (and not while the button is disabled).
TEST_F(LoginFormTest, TabMovesBetweenTheBoxesAndEnterLogsOn)
{
    buildForm();
    EditBox* account = form->getAccountBox();
    EditBox* password = form->getPasswordBox();
    // Clicks the box's centre converted to world space, so the click goes through the same hit
    // testing a player's click would.
    auto clickOn = [&](EditBox* box) {
        const Size size = box->getContentSize();
        engine->click(box->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    };
    auto shiftTab = [&] {
        engine->keyDown(SDLK_LSHIFT);
        engine->tapKey(SDLK_TAB);
        engine->keyUp(SDLK_LSHIFT);
    };

    clickOn(account);
    engine->typeText("play");
    engine->tapKey(SDLK_TAB);
    EXPECT_TRUE(password->isEditing());
    EXPECT_FALSE(account->isEditing());
    engine->typeText("secret");
    shiftTab();
    EXPECT_TRUE(account->isEditing());
    // Typing resumes at the end of the earlier text, so "play" followed by "er" gives "player".
    engine->typeText("er");
    engine->tapKey(SDLK_TAB);
    engine->tapKey(SDLK_TAB); // from the last box round to the first
    EXPECT_TRUE(account->isEditing());
    shiftTab(); // and back round to the last
    EXPECT_TRUE(password->isEditing());
    EXPECT_STREQ(account->getText(), "player");
    EXPECT_STREQ(password->getText(), "secret");
    engine->step();
    // The password box displays one mask character per typed character, here six for "secret".
    EXPECT_EQ(password->getDisplayedText(), "******");

    // The buttons are still disabled (the version check has not passed): Enter does nothing.
    form->setLogonButtonsEnabled(false);
    // With the buttons disabled, Enter neither sends a logon nor shows the validation toast.
    engine->tapKey(SDLK_RETURN);
    EXPECT_TRUE(form->getLogonInput().account.empty());
    EXPECT_TRUE(entrytest::toastTexts(form).empty());

    form->setLogonButtonsEnabled(true);
    clickOn(password);
    engine->tapKey(SDLK_RETURN);
    EXPECT_EQ(form->getLogonInput().account, u"player");
    EXPECT_EQ(form->getLogonInput().password, u"secret");
    EXPECT_FALSE(entrytest::isEnabled(form->getLoginButton())) << "sent, as by the button";

    // Keypad Enter in the account box with the password missing: the button's toast.
    form->setLogonButtonsEnabled(true);
    // With the password emptied, keypad Enter must go through the same validation as the button
    // and show the same toast.
    password->setText("");
    clickOn(account);
    engine->tapKey(SDLK_KP_ENTER);
    EXPECT_EQ(entrytest::toastTexts(form), std::vector<std::string>{"请输入完整的账号密码！"});
}
