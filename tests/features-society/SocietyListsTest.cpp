// The eight society lists on the headless engine with the built pictures:
// which background each row takes, what the member list's operations do to
// its rows, what each row shows for its record, the panel's replies feeding
// the lists, and every list on screen.

#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "features/society/SocietyListControls.h"
#include "features/society/SocietyPanel.h"
#include "tests/server/PlazaBehaviours.h"
#include "tests/server/SocietyBehaviours.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

// kOwnId and kOwnSociety become the signed-in user's id and society in SetUp. Rows carrying either
// value are the ones the tests expect a list to treat as its own.
constexpr uint32_t kOwnId = 77;
constexpr uint32_t kOwnSociety = 4242;
// backgroundOf compares a row's button frame against these three frame names. It reports one of
// them, or a fixed phrase when none matches.
const char* const kStripe1 = "scale9_button1.png";
const char* const kStripe2 = "scale9_button2.png";
const char* const kOwnRow = "scale9_button6.png";
// Text colours the member rows are checked against. A board label made when a row is added is
// kBrown, and one made by an update is kLightBrown.
const Color4B kBrown(108, 49, 10, 255);
const Color4B kLightBrown(141, 93, 44, 255);

// Writes text into a fixed field of a record, given the field's byte offset and its length in
// units, by way of storeFieldText. The builders below use it for every text field except the
// member date.
template <typename Record>
void setText(Record& record, size_t offset, size_t units, const std::u16string& text)
{
    storeFieldText(record, offset, units, text);
}

// Builds a roster record whose other fields are derived from the id, so checks can predict them.
// For id 111 the face is 111 % 12 = 3, contribution 1110, honour 333 and dan 111 % 9 + 1 = 4.
tagSocietyMemberItem member(uint32_t id, const std::u16string& name, uint8_t role = 0, uint8_t board = 0,
                            const std::u16string& date = u"2024-01-15 10:00", uint8_t vip = 0)
{
    // Value-initialised, so every field and text tail not written below is zero.
    tagSocietyMemberItem m{};
    m.userId = id;
    m.faceId = uint16_t(id % 12);
    m.vipLevel = vip;
    setText(m, offsetof(tagSocietyMemberItem, nickname), 11, name);
    m.role = role;
    m.matchBoard = board;
    m.contribution = int32_t(id * 10);
    m.honour = int32_t(id * 3);
    m.dan = uint8_t(id % 9 + 1);
    // The date field holds eleven units; a longer date fills it without a terminator.
    for (size_t i = 0; i < date.size() && i < 11; ++i)
        std::memcpy(reinterpret_cast<uint8_t*>(&m) + offsetof(tagSocietyMemberItem, lastLogon) + 2 * i, &date[i], 2);
    // With the default date of 16 units, only the first 11 are stored, giving "2024-01-15 " with
    // its trailing space. That whole stored date is what clearOnlineMarks shows again later.
    return m;
}

// Builds a fund-ledger record whose operator, reason and time are fixed. Only the kind, the change
// and the object name vary between cases.
tagSocietyFundItem fund(uint8_t kind, int32_t change, const std::u16string& object = u"张三")
{
    tagSocietyFundItem f{};
    f.kind = kind;
    setText(f, offsetof(tagSocietyFundItem, operatorName), 11, u"李四");
    setText(f, offsetof(tagSocietyFundItem, objectName), 11, object);
    f.change = change;
    setText(f, offsetof(tagSocietyFundItem, reason), 32, u"棋社升级");
    setText(f, offsetof(tagSocietyFundItem, time), 20, u"2024-03-02 18:45:00");
    return f;
}

// Builds a join application. Its stored time is the text the on-screen check expects to see in
// full.
tagSocietyApplyItem application(uint32_t id, const std::u16string& name)
{
    tagSocietyApplyItem a{};
    a.userId = id;
    setText(a, offsetof(tagSocietyApplyItem, nickname), 11, name);
    a.dan = 4;
    setText(a, offsetof(tagSocietyApplyItem, time), 34, u"2024-03-02 18:45");
    return a;
}

// Builds an exchange-list record with both society names empty by default. The rows then show
// blanks until updateSocietyName, or the panel's name reply, fills them.
tagSocietyExchangeListItemEx exchange(uint32_t id, uint32_t a, uint32_t b, uint8_t status = 0, uint8_t day = 4,
                                      int32_t logoA = 3, int32_t logoB = 12, const std::u16string& nameA = u"",
                                      const std::u16string& nameB = u"")
{
    tagSocietyExchangeListItemEx e{};
    e.exchangeId = id;
    e.sideA = a;
    e.sideB = b;
    e.status = status;
    e.day = day;
    e.logoA = logoA;
    e.logoB = logoB;
    setText(e, offsetof(tagSocietyExchangeListItemEx, nameA), 11, nameA);
    setText(e, offsetof(tagSocietyExchangeListItemEx, nameB), 11, nameB);
    return e;
}

// Builds a ranking record whose logo equals its rank and whose cups are 100 - rank; rank 3, for
// example, gives 97. listing is 1 because the panel drops records whose listing is 0.
tagSocietyRankItem ranking(uint16_t rank, uint32_t society, uint32_t institute = 0,
                           const std::u16string& name = u"黑白社")
{
    tagSocietyRankItem r{};
    r.rank = rank;
    r.societyId = society;
    setText(r, offsetof(tagSocietyRankItem, name), 11, name);
    r.logo = rank;
    r.listing = 1;
    r.cups = int32_t(100 - rank);
    r.institute = institute;
    return r;
}

// Builds a recruit record with fixed cups, member count and recruit text. The on-screen check
// looks for the count 35 and the recruit text.
tagSocietyRecruitItem recruit(uint32_t society, const std::u16string& name)
{
    tagSocietyRecruitItem r{};
    r.societyId = society;
    setText(r, offsetof(tagSocietyRecruitItem, name), 11, name);
    r.logo = society;
    r.cups = 12;
    r.memberCount = 35;
    setText(r, offsetof(tagSocietyRecruitItem, recruitText), 31, u"欢迎爱好五子棋的朋友加入");
    return r;
}

// Builds a search result with fixed cups and a member count of 21. That count is one of the texts
// the on-screen check expects to be drawn.
tagSocietySearchItem search(uint32_t society, const std::u16string& name)
{
    tagSocietySearchItem s{};
    s.societyId = society;
    setText(s, offsetof(tagSocietySearchItem, name), 11, name);
    s.logo = society;
    s.cups = 7;
    s.memberCount = 21;
    return s;
}

// Builds a challenge application with a weekly activity of 860. The on-screen check expects that
// number to be drawn beside its caption.
tagSocietyChallengeApplicationItem challenger(uint16_t position, uint32_t institute = 0,
                                              const std::u16string& name = u"落子社")
{
    tagSocietyChallengeApplicationItem c{};
    c.position = position;
    c.institute = institute;
    setText(c, offsetof(tagSocietyChallengeApplicationItem, name), 11, name);
    c.weeklyActivity = 860;
    return c;
}

// Returns null for a negative or out-of-range row instead of indexing. The negative check comes
// first, so the int comparison with the size never sees a negative value.
ui::Widget* rowOf(ListControlBase* list, int row)
{
    return row >= 0 && row < int(list->getItems().size()) ? list->getItems().at(size_t(row)) : nullptr;
}

// Returns null both when the row does not exist and when the named child is missing or is not a
// Label. Checks against nullptr therefore cover all three cases.
Label* labelOf(ListControlBase* list, int row, const char* name)
{
    ui::Widget* widget = rowOf(list, row);
    return widget ? dynamic_cast<Label*>(widget->getChildByName(name)) : nullptr;
}

// The label of that text in the row, or null.
Label* labelWithText(ListControlBase* list, int row, const std::string& text)
{
    if (ui::Widget* widget = rowOf(list, row)) {
        for (Node* child : widget->getChildren()) {
            auto* label = dynamic_cast<Label*>(child);
            if (label && label->getString() == text) return label;
        }
    }
    return nullptr;
}

// Frames are compared by pointer. A sprite matches a name only when it shows the very frame object
// the cache holds under that name.
SpriteFrame* frameNamed(const std::string& name)
{
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// Reads the normal-state renderer of the row's child named "Button". It returns "no button" when
// that child is not a Button, and "another frame" when the frame is none of the three known ones.
std::string backgroundOf(ListControlBase* list, int row)
{
    auto* button = dynamic_cast<ui::Button*>(rowOf(list, row)->getChildByName("Button"));
    if (!button) return "no button";
    SpriteFrame* shown = button->getRendererNormal()->getSpriteFrame();
    for (const char* name : {kStripe1, kStripe2, kOwnRow})
        if (shown && frameNamed(name) == shown) return name;
    return "another frame";
}

// Gives one background name per row in row order, so a whole list's striping can be compared as
// one vector.
std::vector<std::string> backgrounds(ListControlBase* list)
{
    std::vector<std::string> names;
    for (int i = 0; i < int(list->getItems().size()); ++i) names.push_back(backgroundOf(list, i));
    return names;
}

// The frames of the row's plain sprites, in child order.
std::vector<std::string> spriteFrames(ListControlBase* list, int row, const std::vector<std::string>& candidates)
{
    std::vector<std::string> shown;
    for (Node* child : rowOf(list, row)->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (!sprite) continue;
        for (const std::string& name : candidates)
            if (sprite->getSpriteFrame() == frameNamed(name)) shown.push_back(name);
    }
    return shown;
}

// Counts every Sprite child, whatever its frame. The exchange check uses it to tell whether logos
// were added.
int spriteCount(ListControlBase* list, int row)
{
    int count = 0;
    for (Node* child : rowOf(list, row)->getChildren()) count += dynamic_cast<Sprite*>(child) != nullptr;
    return count;
}

// Each test runs with a scratch data folder, the built resources with the society atlas loaded, a
// substituted global user and a fresh scene shown by the engine.
class SocietyListsTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        // The scratch folder must exist before its path becomes APPDATA and the engine's writable
        // path. Both are set before the harness's own SetUp runs.
        ASSERT_TRUE(scratch.ok());
        ::setenv("APPDATA", scratch.path().c_str(), 1);
        FileUtils::getInstance()->setWritablePath(scratch.path() + "/");
        qptest::EngineTest::SetUp();
        // The loop loads only the atlas whose name is "society". Row backgrounds, medals and
        // avatar frames are then looked up by name in the sprite frame cache.
        ASSERT_TRUE(restest::useBuiltResources());
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            if (std::string(ResourceManager::getAtlasName(set)) == "society")
                ResourceManager::getInstance()->loadAtlas(set);
        // The global user pointer is swapped for the fixture's object and put back in TearDown.
        // The lists therefore see kOwnId and kOwnSociety, and no other test sees this user.
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        user.user().userId = kOwnId;
        user.user().societyId = kOwnSociety;
        // Lists are added to this shown scene, so the engine's frames lay them out and draw them.
        scene = Scene::create();
        engine->show(scene);
    }
    void TearDown() override
    {
        // The global user is restored before the harness tears down, reversing the order SetUp
        // used.
        CGlobalUserInfo::instance = previousUser;
        qptest::EngineTest::TearDown();
        ::unsetenv("APPDATA");
    }

    // Every list is 750 by 410 at (40, 100) unless a width is given. The exchange list is built
    // 720 wide and the challenge list 500 wide.
    template <typename List>
    List* makeList(float width = 750, float height = 410)
    {
        List* list = List::create();
        list->setContentSize(Size(width, height));
        list->setPosition(Vec2(40, 100));
        scene->addChild(list);
        return list;
    }

    // Built with the fixture, so SetUp can check that the folder exists before using its path.
    qptest::ScratchFolder scratch{"qp-society-lists"};
    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    Scene* scene = nullptr;
};

// ---- backgrounds ----

struct BackgroundCase {
    // list names the case in the failure trace, own marks which records are built as the own row,
    // and expected gives each row's background name in order.
    const char* list;
    std::vector<bool> own;
    std::vector<std::string> expected;
};

// make builds record i, flagged own or not. The list must show exactly one row per record, then,
// after clearItems, a single non-own row must start again at kStripe1.
template <typename List, typename Record>
void checkBackgrounds(List* list, const BackgroundCase& c, const std::function<Record(bool own, int i)>& make)
{
    SCOPED_TRACE(c.list);
    for (size_t i = 0; i < c.own.size(); ++i) list->addItem(make(c.own[i], int(i)));
    EXPECT_EQ(backgrounds(list), c.expected);
    EXPECT_EQ(list->getItemCount(), int(c.own.size()));
    // After a clear the stripes start again.
    list->clearItems();
    list->addItem(make(false, 9));
    EXPECT_EQ(backgrounds(list), std::vector<std::string>{kStripe1});
}

// The lists differ in how an own row affects the plain stripes. The member list's own row uses up
// the first stripe, the exchange list's own row uses none, and the ranking's own row uses up the
// second, so the next row repeats kStripe1.
TEST_F(SocietyListsTest, EachListStripesItsRowsByItsOwnRule)
{
    // Plain alternation for three rows: 1, 2, 1.
    const std::vector<std::string> stripes = {kStripe1, kStripe2, kStripe1};
    const std::vector<bool> others = {false, false, false};
    checkBackgrounds<SocietyMemberListControl, tagSocietyMemberItem>(
        makeList<SocietyMemberListControl>(),
        {"member: the own row advances the stripes", {true, false, false}, {kOwnRow, kStripe2, kStripe1}},
        [](bool own, int i) { return member(own ? kOwnId : 100 + i, u"棋友"); });
    // The own case names kOwnSociety as side B, so a match of the own society counts whichever
    // side it is on.
    checkBackgrounds<SocietyExchangeListControl, tagSocietyExchangeListItemEx>(
        makeList<SocietyExchangeListControl>(720),
        {"exchange: a match of the own society does not advance them",
         {false, true, false},
         {kStripe1, kOwnRow, kStripe2}},
        [](bool own, int i) { return own ? exchange(1, 9, kOwnSociety) : exchange(2 + i, 9, 10 + i); });
    checkBackgrounds<SocietyRankListControl, tagSocietyRankItem>(
        makeList<SocietyRankListControl>(),
        {"ranking: the own society advances them", {false, true, false}, {kStripe1, kOwnRow, kStripe1}},
        [](bool own, int i) { return ranking(uint16_t(i + 1), own ? kOwnSociety : 10 + i); });
    // Challenge applications never alternate: every row takes kStripe1.
    checkBackgrounds<ChallengeApplicationListControl, tagSocietyChallengeApplicationItem>(
        makeList<ChallengeApplicationListControl>(500),
        {"challenge applications", others, {kStripe1, kStripe1, kStripe1}},
        [](bool, int i) { return challenger(uint16_t(i)); });
    checkBackgrounds<SocietyFundListControl, tagSocietyFundItem>(
        makeList<SocietyFundListControl>(), {"fund", others, stripes}, [](bool, int i) { return fund(0, i); });
    checkBackgrounds<SocietyApplyListControl, tagSocietyApplyItem>(
        makeList<SocietyApplyListControl>(), {"applications", others, stripes},
        [](bool, int i) { return application(uint32_t(i), u"新人"); });
    // Recruit and search lists have an own-society record first, yet still stripe it like any
    // other row.
    checkBackgrounds<SocietyRecruitListControl, tagSocietyRecruitItem>(
        makeList<SocietyRecruitListControl>(),
        {"recruit: the own society is striped too", {true, false, false}, stripes},
        [](bool own, int i) { return recruit(own ? kOwnSociety : uint32_t(i), u"招新"); });
    checkBackgrounds<SocietySearchListControl, tagSocietySearchItem>(
        makeList<SocietySearchListControl>(), {"search", {true, false, false}, stripes},
        [](bool own, int i) { return search(own ? kOwnSociety : uint32_t(i), u"搜到"); });
}

// ---- the member list ----

TEST_F(SocietyListsTest, UpdatingTakesTheFirstRowOfAnIdAndAddsOrHidesItsBoard)
{
    // Two rows share id 88, so the checks below can show that an update reaches only the first of
    // them.
    auto* list = makeList<SocietyMemberListControl>();
    list->addItem(member(88, u"甲"));
    list->addItem(member(88, u"甲二"));
    // Board 2 given at add time builds a label at x 560 in kBrown; board 0 builds none.
    list->addItem(member(99, u"乙", 0, 2));
    EXPECT_EQ(labelOf(list, 0, "MatchPlayer"), nullptr) << "board 0 has no label";
    Label* built = labelOf(list, 2, "MatchPlayer");
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getString(), "第2台");
    EXPECT_FLOAT_EQ(built->getPositionX(), 560);
    EXPECT_EQ(built->getTextColor(), kBrown);

    // The update changes the name, role, board, contribution and VIP level at once, so each
    // field's effect on the row can be checked.
    tagSocietyMemberItem changed = member(88, u"甲改", 1, 3);
    changed.contribution = 500;
    changed.vipLevel = 2;
    list->updateItem(changed);
    EXPECT_EQ(list->findItem(88), list->getItem(0));
    // Every byte of the stored record must equal the passed record, text tails and VIP level
    // included.
    EXPECT_EQ(std::memcmp(list->getItem(0), &changed, sizeof changed), 0) << "the whole record is taken";
    EXPECT_EQ(labelOf(list, 0, "NickName")->getString(), "甲改");
    EXPECT_EQ(labelOf(list, 0, "SocietyRight")->getString(), "精英");
    EXPECT_EQ(labelOf(list, 0, "SocietyRight")->getTextColor(), Color4B::BLUE);
    EXPECT_EQ(labelOf(list, 0, "Contribution")->getString(), "500");
    Label* board = labelOf(list, 0, "MatchPlayer");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getString(), "第3台");
    EXPECT_FLOAT_EQ(board->getPositionX(), 520) << "a board given by an update sits at x 520";
    EXPECT_EQ(board->getTextColor(), kLightBrown);
    // The stored VIP level is now 2, yet the row keeps the plain avatar frame it was built with.
    EXPECT_EQ(spriteFrames(list, 0, {"avatar_frame.png", "avatar_frame_vip2.png"}),
              std::vector<std::string>{"avatar_frame.png"})
        << "the frame is not refreshed";
    EXPECT_EQ(labelOf(list, 1, "NickName")->getString(), "甲二") << "the second row of the id stays";
    EXPECT_EQ(labelOf(list, 1, "MatchPlayer"), nullptr);

    // Board 0 in a later update hides the existing label and blanks its text instead of removing
    // it. That is why the pointer taken above is still usable.
    changed.matchBoard = 0;
    list->updateItem(changed);
    EXPECT_FALSE(board->isVisible());
    EXPECT_EQ(board->getString(), "");

    // An id without a row changes nothing.
    list->updateItem(member(1234, u"外人", 5, 1));
    EXPECT_EQ(list->getItemCount(), 3);
    EXPECT_EQ(list->findItem(1234), nullptr);
}

TEST_F(SocietyListsTest, RemovingTakesOnlyTheStoredRecordAndLeavesNoSelection)
{
    auto* list = makeList<SocietyMemberListControl>();
    for (uint32_t id : {88u, 99u, 111u}) list->addItem(member(id, u"棋友"));
    // removeItem matches by address. A stack copy with identical bytes, or another record with the
    // same id, leaves all three rows in place.
    const tagSocietyMemberItem copy = *list->getItem(1);
    list->removeItem(&copy);
    tagSocietyMemberItem otherList = member(99, u"棋友");
    list->removeItem(&otherList);
    EXPECT_EQ(list->getItemCount(), 3) << "a copy is not the stored record";
    EXPECT_EQ(list->getItems().size(), 3u);

    // With row 1 selected, removing it leaves no selection rather than moving the selection to a
    // neighbour.
    list->selectRow(1);
    list->removeItem(list->getItem(1));
    EXPECT_EQ(list->getItemCount(), 2);
    EXPECT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getSelectedRow(), ListControlBase::kNoSelection);
    // The unary plus hands the macro a plain value of the field rather than a reference to it.
    EXPECT_EQ(+list->getItem(1)->userId, 111u) << "the later row moves up";
    // Honour 111 × 3 = 333 shows that row 1's widget now belongs to the record that moved up.
    EXPECT_EQ(labelOf(list, 1, "Honor")->getString(), "333") << "and its row with it";
    EXPECT_EQ(list->findItem(99), nullptr);
}

TEST_F(SocietyListsTest, OnlineMarksEveryRowOfTheIdAndClearingRestoresTheWholeDate)
{
    auto* list = makeList<SocietyMemberListControl>();
    list->addItem(member(88, u"甲"));
    list->addItem(member(88, u"甲二"));
    list->addItem(member(99, u"乙"));
    // No row has id 1234, so every row keeps its date cut to "2024-01-15" in kBrown.
    list->setOnline(1234);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(labelOf(list, row, "LastLogonDate")->getString(), "2024-01-15") << "an unlisted id marks nothing";
        EXPECT_EQ(labelOf(list, row, "LastLogonDate")->getTextColor(), kBrown);
    }

    // Unlike updateItem, setOnline marks every row of the id: here rows 0 and 1, both id 88.
    list->setOnline(88);
    for (int row : {0, 1}) {
        EXPECT_EQ(labelOf(list, row, "LastLogonDate")->getString(), "在线") << row;
        EXPECT_EQ(labelOf(list, row, "LastLogonDate")->getTextColor(), Color4B::BLUE) << row;
    }
    EXPECT_EQ(labelOf(list, 2, "LastLogonDate")->getString(), "2024-01-15");

    // An update shows the date again, still blue until the marks are cleared.
    list->updateItem(member(88, u"甲", 0, 0, u"2024-02-01 09:30"));
    EXPECT_EQ(labelOf(list, 0, "LastLogonDate")->getString(), "2024-02-01");
    EXPECT_EQ(labelOf(list, 0, "LastLogonDate")->getTextColor(), Color4B::BLUE);

    // Clearing shows each row's whole stored date, 11 units with its trailing space, rather than
    // the cut date, and turns the text back to kBrown. That includes row 1, which was marked but
    // never updated.
    list->clearOnlineMarks();
    const char* whole[] = {"2024-02-01 ", "2024-01-15 ", "2024-01-15 "};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(labelOf(list, row, "LastLogonDate")->getString(), whole[row]) << row;
        EXPECT_EQ(labelOf(list, row, "LastLogonDate")->getTextColor(), kBrown) << row;
    }
}

TEST_F(SocietyListsTest, MemberRowsShowRoleFrameAndACutDate)
{
    // Roles 5, 4 and 1 each get their own title and colour, while 2, 3, 6 and 0 share the
    // light-brown one. VIP 1 gets the first VIP frame, VIP 2 and 7 the second, and 0 the plain
    // one. The expected dates fit a cut at ten UTF-8 bytes that never splits a character: "二〇二" is
    // 9 bytes because a fourth character would make 12.
    const struct {
        uint8_t role;
        uint8_t vip;
        std::u16string date;
        std::string roleText;
        Color4B roleColour;
        std::string frame;
        std::string dateShown;
    } cases[] = {
        {5, 0, u"2024-01-15 10:00", "社长", Color4B::RED, "avatar_frame.png", "2024-01-15"},
        {4, 1, u"2024-01-15", "副社长", Color4B::MAGENTA, "avatar_frame_vip1.png", "2024-01-15"},
        {1, 2, u"昨天", "精英", Color4B::BLUE, "avatar_frame_vip2.png", "昨天"},
        {2, 7, u"二〇二四年一月", "成员", kLightBrown, "avatar_frame_vip2.png", "二〇二"},
        {3, 0, u"24年1月15日", "成员", kLightBrown, "avatar_frame.png", "24年1月1"},
        {6, 0, u"", "成员", kLightBrown, "avatar_frame.png", ""},
        {0, 0, u"", "成员", kLightBrown, "avatar_frame.png", ""},
    };
    auto* list = makeList<SocietyMemberListControl>();
    int row = 0;
    for (const auto& c : cases) {
        // Ids start at 200, so no row is kOwnId. The rows are checked one at a time, each right
        // after it is added.
        list->addItem(member(uint32_t(200 + row), u"棋友", c.role, 0, c.date, c.vip));
        SCOPED_TRACE(c.roleText + " vip " + std::to_string(c.vip));
        EXPECT_EQ(labelOf(list, row, "SocietyRight")->getString(), c.roleText);
        EXPECT_EQ(labelOf(list, row, "SocietyRight")->getTextColor(), c.roleColour);
        EXPECT_EQ(spriteFrames(list, row, {"avatar_frame.png", "avatar_frame_vip1.png", "avatar_frame_vip2.png"}),
                  std::vector<std::string>{c.frame});
        EXPECT_EQ(labelOf(list, row, "LastLogonDate")->getString(), c.dateShown);
        ++row;
    }
}

TEST_F(SocietyListsTest, AnArrivedFaceChangesOnlyThatMembersAvatar)
{
    // A tiny PNG is saved as user 88's custom face, version 3. The texture built from it is 2
    // pixels wide, which is how the check tells it from the stock picture.
    const auto png = PlazaBehaviours::tinyPng();
    ASSERT_TRUE(ResourceManager::getInstance()->saveCustomFace(88, 3, uint32_t(png.size()), png.data()));
    auto* list = makeList<SocietyMemberListControl>();
    list->addItem(member(88, u"甲"));
    list->addItem(member(99, u"乙"));
    auto avatar = [&](int row) { return dynamic_cast<Sprite*>(rowOf(list, row)->getChildByName("Avatar")); };
    ASSERT_NE(avatar(0), nullptr);
    // Before the update, the avatar shows the stock frame for face 88 % 12 = 4.
    EXPECT_EQ(avatar(0)->getSpriteFrame(), frameNamed(ResourceManager::getAvatarImageName(88 % 12)));
    Texture2D* stock = avatar(1)->getTexture();

    // Only row 0 belongs to user 88. Row 1 must keep its stock frame for face 99 % 12 = 3.
    list->updateAvatar(88, 3);
    EXPECT_NE(avatar(0)->getTexture(), stock) << "the uploaded face shows";
    EXPECT_EQ(avatar(0)->getTexture()->getPixelsWide(), 2);
    EXPECT_EQ(avatar(1)->getSpriteFrame(), frameNamed(ResourceManager::getAvatarImageName(99 % 12)));

    // A face that is not cached leaves the stock picture.
    list->updateAvatar(99, 5);
    // Version 5 of user 99's face was never saved, so row 1 keeps its stock frame.
    EXPECT_EQ(avatar(1)->getSpriteFrame(), frameNamed(ResourceManager::getAvatarImageName(99 % 12)));
}

// The chat stream: rows 2 and 5 are the same sender's; only row 2 takes the face.
TEST_F(SocietyListsTest, AnArrivedFaceChangesOnlyTheFirstChatRowOfItsSender)
{
    const auto png = PlazaBehaviours::tinyPng();
    ASSERT_TRUE(ResourceManager::getInstance()->saveCustomFace(88, 3, uint32_t(png.size()), png.data()));
    auto* list = makeList<SocietyEventListControl>();
    // The senders are 99, 88, 99, 99, 88, so user 88 owns rows 1 and 4.
    for (uint32_t sender : {99u, 88u, 99u, 99u, 88u}) {
        tagRTSocietyEventInfo event{};
        event.sender.userId = sender;
        event.sender.faceId = uint16_t(sender % 12);
        // addItem is called with false as its second argument and must report success for each
        // event.
        ASSERT_TRUE(list->addItem(event, false));
    }
    auto avatar = [&](int row) { return dynamic_cast<Sprite*>(rowOf(list, row)->getChildByName("Avatar")); };
    ASSERT_NE(avatar(4), nullptr);
    // Stock frame for face 88 % 12 = 4, which both of user 88's rows show before the face arrives.
    SpriteFrame* stock = frameNamed(ResourceManager::getAvatarImageName(88 % 12));
    ASSERT_EQ(avatar(1)->getSpriteFrame(), stock);

    list->updateAvatar(88, 3);
    EXPECT_EQ(avatar(1)->getTexture()->getPixelsWide(), 2) << "the uploaded face shows";
    // The record itself stores version 3, not only the sprite, so the record keeps the face that
    // was applied.
    EXPECT_EQ(+list->getItem(1)->sender.customFaceVersion, 3u) << "and is kept for the history";
    EXPECT_EQ(avatar(4)->getSpriteFrame(), stock) << "his later row keeps its picture";
    EXPECT_EQ(+list->getItem(4)->sender.customFaceVersion, 0u);
}

// ---- the other lists' rows ----

TEST_F(SocietyListsTest, FundRowsShowTheKindTheChangeAndTheDay)
{
    // Green is the expected colour for a change of zero or more; only the negative change is red.
    const Color4B green(7, 148, 0, 255);
    const struct {
        uint8_t kind;
        int32_t change;
        std::string type, object, changeText;
        Color4B colour;
    } cases[] = {
        {0, 1000, "捐献", "棋社", "+1000", green},
        {1, -500, "使用", "张三", "-500", Color4B::RED},
        {2, 0, "系统", "棋社", "", green},
        {9, 250, "", "", "+250", Color4B(0, 0, 0, 0)},
    };
    auto* list = makeList<SocietyFundListControl>();
    int row = 0;
    for (const auto& c : cases) {
        list->addItem(fund(c.kind, c.change));
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        EXPECT_EQ(labelOf(list, row, "Type")->getString(), c.type);
        EXPECT_EQ(labelOf(list, row, "Object")->getString(), c.object);
        EXPECT_EQ(labelOf(list, row, "Operator")->getString(), "李四");
        EXPECT_EQ(labelOf(list, row, "deltaFund")->getString(), c.changeText);
        EXPECT_EQ(labelOf(list, row, "deltaFund")->getTextColor(), c.colour);
        EXPECT_EQ(labelOf(list, row, "reason")->getString(), "棋社升级");
        // The stored time "2024-03-02 18:45:00" is cut to its date on every row.
        EXPECT_EQ(labelOf(list, row, "time")->getString(), "2024-03-02");
        ++row;
    }
}

TEST_F(SocietyListsTest, ExchangeRowsShowStatusDayAndLogos)
{
    const struct {
        uint8_t status, day;
        int32_t logo;
        std::string statusText;
        Color4B colour;
        std::string dayText;
    } cases[] = {
        {0, 4, 3, "邀请中", Color4B::GREEN, "周四比赛"}, {1, 5, 3, "备赛中", Color4B::YELLOW, "周五比赛"},
        {2, 6, 3, "已拒绝", Color4B::WHITE, "周六比赛"}, {3, 4, 3, "比赛日", Color4B::ORANGE, "周四比赛"},
        {4, 4, 3, "已结束", Color4B::WHITE, "周四比赛"}, {7, 2, -1, "", Color4B::WHITE, ""},
    };
    auto* list = makeList<SocietyExchangeListControl>(720);
    int row = 0;
    for (const auto& c : cases) {
        list->addItem(exchange(uint32_t(row), 10, 20, c.status, c.day, c.logo, c.logo, u"甲社", u"乙社"));
        SCOPED_TRACE("status " + std::to_string(c.status));
        EXPECT_EQ(labelOf(list, row, "Status")->getString(), c.statusText);
        // The status colour is checked only when there is status text.
        if (!c.statusText.empty()) {
            EXPECT_EQ(labelOf(list, row, "Status")->getTextColor(), c.colour);
        }
        EXPECT_EQ(labelOf(list, row, "MatchTime")->getString(), c.dayText);
        // The match-day label is red on every row, even when its text is blank.
        EXPECT_EQ(labelOf(list, row, "MatchTime")->getTextColor(), Color4B::RED);
        EXPECT_EQ(labelOf(list, row, "InviteSociety")->getString(), "甲社");
        EXPECT_EQ(labelOf(list, row, "ObjectSociety")->getString(), "乙社");
        EXPECT_EQ(spriteCount(list, row), c.logo == -1 ? 0 : 2) << "logo -1 adds no logo";
        ++row;
    }
}

TEST_F(SocietyListsTest, ANameAnswerReachesEveryRowAndSideThatNamesTheSociety)
{
    auto* list = makeList<SocietyExchangeListControl>(720);
    // Society 10 is side A in row 0, side B in row 1, and both sides in row 2.
    list->addItem(exchange(1, 10, 20));
    list->addItem(exchange(2, 30, 10));
    list->addItem(exchange(3, 10, 10));
    // Id 55 is on no side, so this answer changes nothing.
    list->updateSocietyName(55, u"无关");
    list->updateSocietyName(10, u"甲社");
    const struct {
        int row;
        std::string a, b;
    } shown[] = {{0, "甲社", ""}, {1, "", "甲社"}, {2, "甲社", "甲社"}};
    for (const auto& s : shown) {
        EXPECT_EQ(labelOf(list, s.row, "InviteSociety")->getString(), s.a) << s.row;
        EXPECT_EQ(labelOf(list, s.row, "ObjectSociety")->getString(), s.b) << s.row;
        // The name is also written into the stored record, read back through exchangeNameA and
        // exchangeNameB.
        EXPECT_EQ(toUtf8String(exchangeNameA(*list->getItem(s.row))), s.a) << "the stored item too";
        EXPECT_EQ(toUtf8String(exchangeNameB(*list->getItem(s.row))), s.b);
    }
}

TEST_F(SocietyListsTest, RankingRowsShowMedalsAndTheInstituteInItsColour)
{
    const struct {
        uint16_t rank;
        uint32_t institute;
        std::vector<std::string> medal;
        std::string institutes;
        Color4B colour;
    } cases[] = {
        {1, 0, {"rank_1st.png"}, "", Color4B::WHITE},
        {2, 8, {"rank_2nd.png"}, "岭南棋院", Color4B::WHITE},
        {3, 9, {"rank_3rd.png"}, "白鹿棋院", Color4B::YELLOW},
        {4, 12, {}, "应天棋院", Color4B::YELLOW},
    };
    auto* list = makeList<SocietyRankListControl>();
    int row = 0;
    for (const auto& c : cases) {
        list->addItem(ranking(c.rank, uint32_t(10 + row), c.institute));
        SCOPED_TRACE("rank " + std::to_string(c.rank));
        EXPECT_EQ(labelOf(list, row, "Index")->getString(), std::to_string(c.rank));
        EXPECT_EQ(spriteFrames(list, row, {"rank_1st.png", "rank_2nd.png", "rank_3rd.png"}), c.medal);
        EXPECT_EQ(labelOf(list, row, "SocietyName")->getString(), "黑白社");
        EXPECT_EQ(labelOf(list, row, "Cups")->getString(), std::to_string(100 - c.rank));
        Label* institute = labelOf(list, row, "Institute");
        if (c.institutes.empty()) {
            EXPECT_EQ(institute, nullptr);
            EXPECT_EQ(labelWithText(list, row, "入驻"), nullptr);
        } else {
            ASSERT_NE(institute, nullptr);
            EXPECT_EQ(institute->getString(), c.institutes);
            EXPECT_EQ(institute->getTextColor(), c.colour);
            EXPECT_NE(labelWithText(list, row, "入驻"), nullptr);
        }
        ++row;
    }
}

TEST_F(SocietyListsTest, ChallengePositionsAreTintedByTheirPlace)
{
    const struct {
        uint16_t position;
        Color3B tint;
    } cases[] = {
        {0, Color3B::YELLOW}, {8, Color3B::YELLOW}, {9, Color3B::WHITE}, {24, Color3B::WHITE}, {25, Color3B::GRAY}};
    auto* list = makeList<ChallengeApplicationListControl>(500);
    int row = 0;
    for (const auto& c : cases) {
        // Odd rows get institute 9 and even rows 0. Only the odd rows must show the "获得挑战权" label.
        list->addItem(challenger(c.position, row % 2 ? 9 : 0));
        // The position number is found by its text, since its label's name is not used here, and
        // its tint is read with getColor.
        Label* number = labelWithText(list, row, std::to_string(c.position));
        ASSERT_NE(number, nullptr) << c.position;
        EXPECT_EQ(number->getColor(), c.tint) << c.position;
        EXPECT_EQ(labelWithText(list, row, "获得挑战权") != nullptr, row % 2 == 1) << "only with an institute";
        ++row;
    }
}

// ---- the panel's replies ----

template <typename Record>
std::vector<uint8_t> bytesOf(const std::vector<Record>& records)
{
    // A reply body here is just the records' raw bytes laid end to end, with nothing before or
    // between them.
    std::vector<uint8_t> bytes;
    for (const Record& record : records) {
        const auto* begin = reinterpret_cast<const uint8_t*>(&record);
        bytes.insert(bytes.end(), begin, begin + sizeof record);
    }
    return bytes;
}

// The own society's chat line on the generated art: the box's hint, in the
// engine's grey, and the send button's title read.
TEST_F(SocietyListsTest, TheChatBoxHintAndTheSendTitleAreLegible)
{
    SocietyPanel* panel = SocietyPanel::create();
    scene->addChild(panel);
    // The own-society page is shown before the reply arrives. The reply for sub-command 500 then
    // fills it, and 30 frames run before the send line is checked.
    panel->showPage(SocietyPanel::kOwnSocietyPage);
    const Bytes own = SocietyBehaviours::mySociety(kOwnSociety, u"黑白社", 1);
    ASSERT_TRUE(panel->onSocietyMessage(500, own.data(), uint16_t(own.size())));
    engine->step(30);
    ui::Button* send = panel->pageWidgets().sendButton;
    ASSERT_NE(send, nullptr);
    ASSERT_TRUE(qptest::isShown(send));
    // The hint label is found by its text among the send button's siblings.
    Label* hint = qptest::findLabel(send->getParent(), "输入聊天");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(qptest::drawnInColour(*engine, hint, Color3B(166, 166, 166)));
    // judged counts the labels the legibility check actually examined. Requiring at least two
    // keeps the check from passing by examining none.
    int judged = 0;
    std::string faults;
    for (const qptest::LegibilityFault& fault : qptest::illegibleLabels(*engine, send->getParent(), &judged))
        faults += qptest::describe(fault) + "\n";
    EXPECT_GE(judged, 2);
    EXPECT_EQ(faults, "");
    EXPECT_FALSE(engine->screenshot("society_chat_line").empty());
}

TEST_F(SocietyListsTest, ThePanelsRepliesFillItsLists)
{
    SocietyPanel* panel = SocietyPanel::create();
    scene->addChild(panel);
    panel->show(true);
    // Feeds one reply to the panel with its length narrowed to 16 bits, returning whether the
    // panel took it.
    auto reply = [&](uint16_t sub, const std::vector<uint8_t>& body) {
        return panel->onSocietyMessage(sub, body.data(), uint16_t(body.size()));
    };

    // Listings 7, 0 and 2 give two rows in order: the record with listing 0 is dropped, so row 1
    // is society 12.
    std::vector<tagSocietyRankItem> ranks = {ranking(1, 10), ranking(2, 11), ranking(3, 12)};
    ranks[0].listing = 7;
    ranks[1].listing = 0;
    ranks[2].listing = 2;
    ASSERT_TRUE(reply(502, bytesOf(ranks)));
    ASSERT_EQ(panel->lists().rankList->getItemCount(), 2) << "listing 0 gets no row";
    EXPECT_EQ(+panel->lists().rankList->getItem(1)->societyId, 12u);

    // Through the panel, the roster stripes the same way as the direct member list: the own row
    // first, then kStripe2.
    ASSERT_TRUE(reply(505, bytesOf(std::vector<tagSocietyMemberItem>{member(kOwnId, u"本人", 5), member(88, u"甲")})));
    EXPECT_EQ(backgrounds(panel->lists().memberList), (std::vector<std::string>{kOwnRow, kStripe2}));

    // Society 10's name is known before the exchange record arrives, so side A is named at once.
    // Side 7001 stays blank until its name reply.
    ResourceManager::getInstance()->setSocietyName(10, u"甲社");
    tagSocietyExchangeRecord wire{};
    wire.exchangeId = 5;
    wire.sideA = 10;
    wire.sideB = 7001;
    wire.logoA = -1;
    wire.logoB = -1;
    wire.status = 1;
    // Both logos are -1 on the wire, and the stored item keeps logoB as -1.
    ASSERT_TRUE(reply(570, bytesOf(std::vector<tagSocietyExchangeRecord>{wire})));
    ASSERT_EQ(panel->lists().exchangeList->getItemCount(), 1);
    EXPECT_EQ(labelOf(panel->lists().exchangeList, 0, "InviteSociety")->getString(), "甲社");
    EXPECT_EQ(labelOf(panel->lists().exchangeList, 0, "ObjectSociety")->getString(), "");
    EXPECT_EQ(+panel->lists().exchangeList->getItem(0)->logoB, -1);

    tagSocietyNameRecord name{};
    name.societyId = 7001;
    storeFieldText(name, offsetof(tagSocietyNameRecord, name), 11, u"乙社");
    // The reply for sub-command 509 carries one name record for 7001, which reaches the exchange
    // row's side B.
    ASSERT_TRUE(reply(509, bytesOf(std::vector<tagSocietyNameRecord>{name})));
    EXPECT_EQ(labelOf(panel->lists().exchangeList, 0, "ObjectSociety")->getString(), "乙社");

    ASSERT_TRUE(reply(508, bytesOf(std::vector<tagSocietyFundItem>{fund(0, 10), fund(1, -5)})));
    EXPECT_EQ(panel->lists().fundList->getItemCount(), 2);
    ASSERT_TRUE(reply(564, bytesOf(std::vector<tagSocietyChallengeApplicationItem>{challenger(1)})));
    EXPECT_EQ(panel->lists().challengeApplicationList->getItemCount(), 1);

    // An arrived face reaches the roster through the panel.
    const auto png = PlazaBehaviours::tinyPng();
    ASSERT_TRUE(ResourceManager::getInstance()->saveCustomFace(88, 4, uint32_t(png.size()), png.data()));
    auto* avatar = dynamic_cast<Sprite*>(rowOf(panel->lists().memberList, 1)->getChildByName("Avatar"));
    ASSERT_NE(avatar, nullptr);
    Texture2D* stock = avatar->getTexture();
    // The panel passes the arrival on to the roster row of user 88, row 1, whose texture changes
    // from the stock one.
    ResourceManager::getInstance()->onCustomFaceArrived(88, 4, nullptr);
    EXPECT_NE(avatar->getTexture(), stock);

    // Showing the panel again forgets the own society's lists, not the ranking.
    panel->show(false);
    // Hiding and showing again empties the member, fund and exchange lists, while the ranking
    // keeps its two rows.
    panel->show(true);
    EXPECT_EQ(panel->lists().memberList->getItemCount(), 0);
    EXPECT_EQ(panel->lists().fundList->getItemCount(), 0);
    EXPECT_EQ(panel->lists().exchangeList->getItemCount(), 0);
    EXPECT_EQ(panel->lists().rankList->getItemCount(), 2);
}

// ---- on screen ----

TEST_F(SocietyListsTest, EveryListOnScreen)
{
    // fill builds one list after the scene is emptied. Every text in drawn must be found in that
    // list and actually drawn.
    struct Shot {
        const char* name;
        std::function<ListControlBase*()> fill;
        std::vector<std::string> drawn;
    };
    const std::vector<Shot> shots = {
        {"society_list_member",
         [&] {
             auto* list = makeList<SocietyMemberListControl>();
             // The own row as president on board 1 with VIP 2. With 88 set online below, both the
             // online text and the default date of rows 99 and 111 appear on screen.
             list->addItem(member(kOwnId, u"本人", 5, 1, u"2024-03-01 08:00", 2));
             list->addItem(member(88, u"黑白无常", 4, 0, u"2024-02-28 22:10", 1));
             list->addItem(member(99, u"落子无悔", 1, 2));
             list->addItem(member(111, u"新来的", 0));
             list->setOnline(88);
             return list;
         },
         {"本人", "社长", "在线", "第2台", "2024-01-15"}},
        {"society_list_fund",
         [&] {
             auto* list = makeList<SocietyFundListControl>();
             list->addItem(fund(0, 1000));
             list->addItem(fund(1, -500));
             list->addItem(fund(2, 300));
             return list;
         },
         {"捐献", "+1000", "-500", "2024-03-02"}},
        {"society_list_apply",
         [&] {
             auto* list = makeList<SocietyApplyListControl>();
             list->addItem(application(301, u"想入社"));
             list->addItem(application(302, u"路过"));
             return list;
         },
         {"想入社", "2024-03-02 18:45"}},
        {"society_list_exchange",
         [&] {
             auto* list = makeList<SocietyExchangeListControl>(720);
             // The rows vary the logos: both present, side A -1, and side B -1 with an empty
             // side-B name.
             list->addItem(exchange(1, kOwnSociety, 20, 1, 5, 3, 12, u"本社", u"乙社"));
             list->addItem(exchange(2, 30, 40, 4, 6, -1, 7, u"丙社", u"丁社"));
             list->addItem(exchange(3, 50, 60, 0, 4, 8, -1, u"戊社", u""));
             return list;
         },
         {"本社", "周五比赛", "丁社"}},
        {"society_list_ranking",
         [&] {
             auto* list = makeList<SocietyRankListControl>();
             // Rank 1 and the own society have institutes and ranks 3 and 4 none, so the "入驻"
             // label must appear at least once.
             list->addItem(ranking(1, 10, 9, u"天元社"));
             list->addItem(ranking(2, kOwnSociety, 3, u"本社"));
             list->addItem(ranking(3, 12, 0, u"星位社"));
             list->addItem(ranking(4, 13, 0, u"小目社"));
             return list;
         },
         {"天元社", "本社", "小目社", "入驻"}},
        {"society_list_recruit",
         [&] {
             auto* list = makeList<SocietyRecruitListControl>();
             list->addItem(recruit(5, u"五子连珠"));
             list->addItem(recruit(6, u"黑白棋社"));
             return list;
         },
         {"五子连珠", "欢迎爱好五子棋的朋友加入", "35"}},
        {"society_list_search",
         [&] {
             auto* list = makeList<SocietySearchListControl>();
             list->addItem(search(7, u"搜到的社"));
             list->addItem(search(8, u"另一个社"));
             return list;
         },
         {"搜到的社", "21"}},
        {"society_list_challenge_applications",
         [&] {
             auto* list = makeList<ChallengeApplicationListControl>(500);
             // Positions 1, 12 and 30 fall in the three tint bands, and two of the three have an
             // institute.
             list->addItem(challenger(1, 9, u"挑战者"));
             list->addItem(challenger(12, 0, u"候补社"));
             list->addItem(challenger(30, 2, u"末位社"));
             return list;
         },
         {"挑战者", "周活跃度 ", "860", "获得挑战权"}},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        // The scene is emptied before each fill, so only one list is on screen when it is checked
        // and captured.
        scene->removeAllChildren();
        ListControlBase* list = shot.fill();
        // Two frames run so the new list is laid out and drawn before the checks read the screen.
        engine->step(2);
        for (const std::string& text : shot.drawn) {
            Label* label = qptest::findLabel(list, text);
            ASSERT_NE(label, nullptr) << text;
            EXPECT_TRUE(qptest::textDrawn(*engine, label)) << text;
        }
        // The first row's background is what the player sees there, not covered by anything.
        ui::Widget* first = rowOf(list, 0);
        auto* button = first->getChildByName("Button");
        const Size size = first->getContentSize();
        EXPECT_TRUE(
            qptest::visibleOnTopAt(*engine, button, first->convertToWorldSpace(Vec2(size.width - 6, size.height / 2))));
        // Each illegible label is reported as its own failure instead of ending the loop.
        for (const qptest::LegibilityFault& fault : qptest::illegibleLabels(*engine, list))
            ADD_FAILURE() << qptest::describe(fault);
        // The screenshot is taken after the checks, under the shot's name.
        engine->screenshot(shot.name);
    }
}

} // namespace
