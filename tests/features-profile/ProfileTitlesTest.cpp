// Titles: which worn title shows, the walk over the catalogue, the mark
// file of seen titles in the test's own folder, the titles-tab badge, the
// remaining days and where wearing a title is sent.

#include "ProfileFixture.h"
#include "tests/support/PlantedLink.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/ItemManager.h"
#include "common/PathHelpers.h"
#include "engine/2d/Label.h"
#include "features/profile/TitleListControl.h"
#include "features/profile/TitleRules.h"
#include "widgets/BlinkNode.h"

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <map>

using namespace profiletest;

namespace {

// Builds a title bitmask in which each id sets bit id, so {2, 9} gives 0x204. Ids must stay within
// 0..31, because shifting 1u by 32 or more is undefined.
uint32_t bits(std::initializer_list<int> ids)
{
    uint32_t set = 0;
    for (int id : ids) set |= 1u << id;
    return set;
}

// Keeps the walk's order, so expectations can compare plain vectors of ids.
std::vector<int> idsOf(const std::vector<tagTitleInfo>& titles)
{
    std::vector<int> ids;
    for (const tagTitleInfo& title : titles) ids.push_back(title.id);
    return ids;
}

// A catalogue of permanent titles 1..N except the missing ones; 16 and up limited.
struct FakeTitles {
    // Keyed by title id. The map gives each entry a stable address, which the finder hands out for
    // as long as this object lives.
    std::map<uint16_t, tagUniqueItemInfo> entries;
    // Fills ids 1..last and skips any id listed in missing. subType 2 marks ids 16 and up, 1 marks
    // the rest, and subId repeats the id.
    FakeTitles(int last, std::initializer_list<int> missing)
    {
        for (int id = 1; id <= last; ++id) {
            if (std::find(missing.begin(), missing.end(), id) != missing.end()) continue;
            tagUniqueItemInfo& entry = entries[uint16_t(id)];
            entry.subType = id >= 16 ? 2 : 1;
            entry.subId = uint16_t(id);
        }
    }
    // The lambda captures this, so it must not outlive the FakeTitles. An id with no entry yields
    // nullptr, which is how the walk meets a missing title.
    std::function<const tagUniqueItemInfo*(uint16_t)> finder() const
    {
        return [this](uint16_t id) -> const tagUniqueItemInfo* {
            auto found = entries.find(id);
            return found == entries.end() ? nullptr : &found->second;
        };
    }
};

} // namespace

TEST(TitleRulesTest, TheWalkSkipsFifteenAndStopsAtTheFirstMissingTitle)
{
    // With 7 absent and bits 2 and 9 owned, 2 is obtained and 1 and 3..6 are missing. Nothing from
    // 7 on is listed, so 9 is never reached.
    const FakeTitles withoutSeven(30, {7});
    const TitleWalk walk = walkTitles(bits({2, 9}), withoutSeven.finder());
    EXPECT_EQ(idsOf(walk.obtained), (std::vector<int>{2}));
    EXPECT_EQ(idsOf(walk.missing), (std::vector<int>{1, 3, 4, 5, 6}));

    // Fifteen is never looked at, even when owned and catalogued.
    const FakeTitles all(30, {});
    // With the full 1..30 catalogue and only bit 15 owned, nothing is obtained and 29 ids are
    // missing: every id from 1 to 30 except 15.
    const TitleWalk onlyFifteen = walkTitles(bits({15}), all.finder());
    EXPECT_TRUE(onlyFifteen.obtained.empty());
    EXPECT_EQ(onlyFifteen.missing.size(), 29u);
    // Owning only 15 gives the same info text as owning titles but wearing none (as with owned 4
    // and 6 in the panel test below), not the text used for owning nothing.
    EXPECT_EQ(wornTitleTexts(bits({15}), 0, true).infoText, "未佩戴称号");

    // Limited-time titles owned are the ones whose days are asked.
    const TitleWalk limited = walkTitles(bits({3, 16, 30}), all.finder());
    EXPECT_EQ(limited.limitedObtained, (std::vector<uint8_t>{16, 30}));
}

TEST(TitleRulesTest, AWornTitleShowsOnlyWhenItIsInRangeAndOwned)
{
    // Each row holds the owned mask, the worn id and the id expected to show, where 0 means none.
    // Worn 5 with only 4 and 6 owned shows 0. Worn 0, 31, 32 and 37 show 0 even with every bit
    // set. 16 and 30 show when owned.
    const struct {
        uint32_t owned;
        uint8_t worn;
        uint8_t shown;
    } cases[] = {
        {bits({5}), 5, 5},   {bits({4, 6}), 5, 0}, {0xFFFFFFFF, 0, 0},   {0xFFFFFFFF, 31, 0},
        {0xFFFFFFFF, 32, 0}, {0xFFFFFFFF, 37, 0},  {bits({16}), 16, 16}, {bits({30}), 30, 30},
    };
    // Unary plus makes the uint8_t values print as numbers rather than characters, and the
    // streamed note names the failing row.
    for (const auto& row : cases)
        EXPECT_EQ(+shownWornTitle(row.owned, row.worn), +row.shown) << int(row.worn) << " of " << row.owned;

    // Owning nothing has its own info text and never a hint.
    EXPECT_EQ(wornTitleTexts(0, 0, true).infoText, "未获得称号");
    EXPECT_EQ(wornTitleTexts(0, 0, true).hint, "");
    // The hint needs something owned and true as the third argument; with false it is empty.
    // Wearing an owned title leaves the info text empty.
    EXPECT_EQ(wornTitleTexts(bits({3}), 0, true).hint, "您可以选择佩戴已获得的称号");
    EXPECT_EQ(wornTitleTexts(bits({3}), 0, false).hint, "");
    EXPECT_EQ(wornTitleTexts(bits({3}), 3, true).infoText, "");
}

// APPDATA points at a fresh scratch folder for each test, so titleMarkPath resolves inside it;
// TearDown removes the variable again.
class TitleMarkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.ok());
        ::setenv("APPDATA", scratch.path().c_str(), 1);
    }
    void TearDown() override { ::unsetenv("APPDATA"); }
    // Writes raw bytes as the mark file. The parent folders are created first because the scratch
    // folder starts empty.
    void writeFile(uint32_t userId, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(titleMarkPath(userId)).parent_path());
        std::ofstream(titleMarkPath(userId), std::ios::binary) << bytes;
    }
    qptest::ScratchFolder scratch{"qp-title-mark"};
};

TEST_F(TitleMarkTest, OnlyAFourByteFileReadsAsTheSeenTitles)
{
    // Before any file exists, the mark loads as 0.
    EXPECT_EQ(loadTitleMark(42), 0) << "missing";
    // Only exactly four bytes decode, read little-endian, so 01 02 03 04 gives 0x04030201. Empty,
    // three-byte and five-byte files all read as 0.
    const struct {
        std::string bytes;
        int32_t value;
    } cases[] = {
        {"", 0},
        {std::string("\x01\x02\x03", 3), 0},
        {std::string("\x01\x02\x03\x04", 4), 0x04030201},
        {std::string("\x01\x02\x03\x04\x05", 5), 0},
    };
    for (const auto& row : cases) {
        // Every row overwrites the same file, so each load sees only that row's bytes.
        writeFile(42, row.bytes);
        EXPECT_EQ(loadTitleMark(42), row.value) << row.bytes.size() << " bytes";
    }
}

TEST_F(TitleMarkTest, SavingWritesFourBytesInTheUserFolderAndNeverForUserZero)
{
    // User id 0 is refused and leaves no file behind.
    EXPECT_FALSE(saveTitleMark(0, 0x1234));
    EXPECT_FALSE(std::filesystem::exists(titleMarkPath(0)));

    // A value with the top bit set round-trips as the same negative int32_t, and the file is
    // exactly four bytes.
    ASSERT_TRUE(saveTitleMark(77, int32_t(0x80000006)));
    EXPECT_EQ(titleMarkPath(77), getUserDataPath() + "userdata/gametitle_77.dat");
    EXPECT_EQ(std::filesystem::file_size(titleMarkPath(77)), 4u);
    EXPECT_EQ(loadTitleMark(77), int32_t(0x80000006));
    // No .tmp sibling remains after the save.
    EXPECT_FALSE(std::filesystem::exists(titleMarkPath(77) + ".tmp"));
}

TEST_F(TitleMarkTest, SavingFollowsNoLinkAndKeepsTheMarkPrivate)
{
    // A link is planted at the mark's .tmp path, pointing at a file in the scratch folder. The
    // save must still succeed, leave that target unchanged and give the mark mode 0600.
    qptest::PlantedLink link(titleMarkPath(77) + ".tmp", scratch / "victim");
    ASSERT_TRUE(link.planted());
    ASSERT_TRUE(saveTitleMark(77, 6));
    EXPECT_TRUE(link.victimUntouched());
    EXPECT_EQ(loadTitleMark(77), 6);
    EXPECT_EQ(qptest::permissionsOf(titleMarkPath(77)), 0600u);
}

// The panel with the built catalogue (titles 1..30 without 15; 16..20 and
// 23..30 limited, 21 and 22 live).
class ProfileTitlesTest : public ProfileTest {
protected:
    void SetUp() override
    {
        // Order matters here. Resources come before the unique items load, and the catalogue
        // replaces ItemManager::instance before the panel is rebuilt, so the panel reads these
        // titles. TearDown restores the previous instance.
        ProfileTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        ASSERT_TRUE(catalogue.loadUniqueItems());
        previousCatalogue = ItemManager::instance;
        ItemManager::instance = &catalogue;
        rebuildPanel();
    }
    void TearDown() override
    {
        ItemManager::instance = previousCatalogue;
        ProfileTest::TearDown();
    }
    // Sets the own user's owned mask and worn id, then reloads the panel as the own profile (true,
    // with no other user's data).
    void showOwn(uint32_t owned, uint8_t worn)
    {
        user.user().titleBits = owned;
        user.user().wornTitle = worn;
        panel->setUserData(true, nullptr);
    }
    // Returns the title byte body[4] of each sent request whose main command is 3, whose
    // sub-command matches and whose body is five bytes, in sending order.
    std::vector<uint8_t> subsSent(uint16_t sub) const
    {
        std::vector<uint8_t> titles;
        for (const ProfileRequest& request : plaza.sent)
            if (request.mainCommand == 3 && request.subCommand == sub && request.body.size() == 5)
                titles.push_back(request.body[4]);
        return titles;
    }

    // Lives for the whole test, so the pointer installed in ItemManager::instance stays valid
    // until TearDown.
    ItemManager catalogue;
    ItemManager* previousCatalogue = nullptr;
};

TEST_F(ProfileTitlesTest, TheOwnProfileListsItsTitlesAndAsksTheDaysOfLimitedOnes)
{
    showOwn(bits({1, 16, 21, 23}), 16);
    // 4 obtained and 25 missing: the 29 catalogued titles minus the 4 owned.
    EXPECT_EQ(panel->widgets().obtainedTitles->getItemCount(), 4);
    EXPECT_EQ(panel->widgets().missingTitles->getItemCount(), 25);
    // Kind 2 only: 21 is a live ranking.
    EXPECT_EQ(subsSent(351), (std::vector<uint8_t>{16, 23}));
    // Each days request body starts with the low byte of the own user id.
    ASSERT_EQ(plaza.sent.back().body.size(), 5u);
    EXPECT_EQ(plaza.sent.back().body[0], uint8_t(kOwnId & 0xFF));
    // Worn 16 shines in both places.
    EXPECT_EQ(+panel->getShownWornTitle(), 16);
    // The info box and the titles page each hold exactly one child for the worn title. For worn 16
    // it is a BlinkNode, and both holders are visible.
    for (cocos2d::Node* holder : {panel->widgets().infoWornTitle, panel->widgets().pageWornTitle}) {
        ASSERT_EQ(holder->getChildrenCount(), 1u);
        EXPECT_TRUE(holder->isVisible());
        EXPECT_NE(dynamic_cast<BlinkNode*>(holder->getChildren().at(0)), nullptr);
    }
    // The worn text is empty while a title is shown.
    EXPECT_EQ(panel->getWornTitleText(), "");

    // Days arrive for a listed title and for one not listed.
    const TitleDaysReply days{0, 23, 3};
    // Only the row for 23 gains a RemainDays label; the reply for 2, which has no row, adds none,
    // so exactly one label exists.
    ASSERT_TRUE(userReply(351, bytesOf(days)));
    const TitleDaysReply stray{0, 2, 9};
    ASSERT_TRUE(userReply(351, bytesOf(stray)));
    int remainLabels = 0;
    for (cocos2d::ui::Widget* row : panel->widgets().obtainedTitles->getItems()) {
        if (auto* label = dynamic_cast<cocos2d::Label*>(row->getChildByName("RemainDays"))) {
            ++remainLabels;
            EXPECT_EQ(label->getString(), "剩余3天");
        }
    }
    EXPECT_EQ(remainLabels, 1);
    // A three-byte reply is rejected.
    EXPECT_FALSE(userReply(351, {1, 2, 3}));
}

TEST_F(ProfileTitlesTest, AWornTitleNotOwnedShowsNoneAndAnotherUsersPageAsksNothing)
{
    // Worn 5 is not owned, so nothing shows and the info box hides. The hint still offers wearing
    // because titles are owned.
    showOwn(bits({4, 6}), 5);
    EXPECT_EQ(+panel->getShownWornTitle(), 0);
    EXPECT_FALSE(panel->widgets().infoWornTitle->isVisible());
    EXPECT_EQ(panel->getWornTitleText(), "未佩戴称号");
    EXPECT_EQ(panel->getTitleHint(), "您可以选择佩戴已获得的称号");
    // Worn 3 with bit 3 set: a plain picture, no shine.
    showOwn(bits({3}), 3);
    ASSERT_EQ(panel->widgets().pageWornTitle->getChildrenCount(), 1u);
    EXPECT_EQ(dynamic_cast<BlinkNode*>(panel->widgets().pageWornTitle->getChildren().at(0)), nullptr);

    // Clearing the sent log lets the checks below see only what viewing another user sends.
    plaza.sent.clear();
    tagUserData other{};
    other.userId = 9090;
    other.titleBits = bits({16, 17});
    // Another user's page lists their two titles but sends no days request, shows no hint and
    // ignores the wear menu.
    panel->setUserData(false, &other);
    EXPECT_EQ(panel->widgets().obtainedTitles->getItemCount(), 2);
    EXPECT_TRUE(subsSent(351).empty());
    EXPECT_EQ(panel->getTitleHint(), "");
    // Only the own profile offers the wear menu.
    panel->onTitleSelected(0);
    panel->onTitleMenu(1);
    EXPECT_TRUE(plaza.sent.empty());
}

TEST_F(ProfileTitlesTest, TheBadgeShowsNewTitlesUntilTheTitlesTabIsOpened)
{
    // The mark is saved as title 1 alone, so owning 1 shows no badge and gaining 2 shows it.
    ASSERT_TRUE(saveTitleMark(kOwnId, int32_t(bits({1}))));
    showOwn(bits({1}), 0);
    EXPECT_FALSE(panel->isTitlesBadgeShown());
    showOwn(bits({1, 2}), 0);
    EXPECT_TRUE(panel->isTitlesBadgeShown());

    // The worn-title box opens the page but leaves the titles unseen.
    panel->openTitlesFromWornBox();
    // The page opens, but the mark still holds only title 1.
    EXPECT_EQ(panel->getSelectedTab(), UserInfoPanel::Tab::titles);
    EXPECT_TRUE(panel->isTitlesBadgeShown());
    EXPECT_EQ(loadTitleMark(kOwnId), int32_t(bits({1})));

    // Selecting the tab saves the current owned mask as seen and hides the badge.
    panel->selectTab(UserInfoPanel::Tab::titles);
    EXPECT_FALSE(panel->isTitlesBadgeShown());
    EXPECT_EQ(loadTitleMark(kOwnId), int32_t(bits({1, 2})));

    // Another user's page never shows it.
    ASSERT_TRUE(saveTitleMark(kOwnId, 0));
    tagUserData other{};
    other.userId = 9090;
    other.titleBits = bits({1});
    // With the mark reset to 0, the other user's title 1 would look new, yet no badge shows.
    panel->setUserData(false, &other);
    EXPECT_FALSE(panel->isTitlesBadgeShown());
}

TEST_F(ProfileTitlesTest, WearingGoesToTheRoomWhileItIsShownAndToThePlazaOtherwise)
{
    // With titles 1 and 7 owned, row 1 is title 7.
    showOwn(bits({1, 7}), 0);
    plaza.sent.clear();
    panel->onTitleSelected(1);
    // Menu item 1 wears the selected title with sub-command 350. Item 2 sends the same first four
    // bytes with title 0. Item 3 sends nothing.
    panel->onTitleMenu(1);
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].subCommand, 350);
    EXPECT_EQ(plaza.sent[0].body, (std::vector<uint8_t>{0x89, 0x13, 0, 0, 7}));
    panel->onTitleMenu(2);
    EXPECT_EQ(plaza.sent.back().body, (std::vector<uint8_t>{0x89, 0x13, 0, 0, 0}));
    panel->onTitleMenu(3);
    EXPECT_EQ(plaza.sent.size(), 2u);
    // No row under the touch: nothing.
    panel->onTitleSelected(40);
    panel->onTitleMenu(1);
    EXPECT_EQ(plaza.sent.back().body[4], 7);

    plaza.sent.clear();
    // While the room is shown, wearing skips the plaza and goes to the room as main command 3,
    // sub-command 105. The body is the room's own user id little-endian, so 0x0A0B0C0D becomes 0D
    // 0C 0B 0A, followed by the title.
    plaza.roomShown = true;
    plaza.roomOwn.userId = 0x0A0B0C0D;
    panel->onTitleMenu(1);
    EXPECT_TRUE(plaza.sent.empty());
    ASSERT_EQ(plaza.roomSent.size(), 1u);
    EXPECT_EQ(plaza.roomSent[0].mainCommand, 3);
    EXPECT_EQ(plaza.roomSent[0].subCommand, 105);
    EXPECT_EQ(plaza.roomSent[0].body, (std::vector<uint8_t>{0x0D, 0x0C, 0x0B, 0x0A, 7}));
}

// Not a title, but the same catalogue: a received present's row shows its item.
TEST_F(ProfileTitlesTest, APresentsItemOpensTheDetailOfItsCatalogueEntry)
{
    // Item 61 makes one detail request with 0x0503003D, whose low 16 bits are 61. Unknown id 9999
    // adds no request.
    panel->onShowItem(61);
    EXPECT_EQ(plaza.itemInfos, (std::vector<uint32_t>{0x0503003D}));
    panel->onShowItem(9999);
    EXPECT_EQ(plaza.itemInfos.size(), 1u);
}
