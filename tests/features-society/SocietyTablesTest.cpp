// The society level table, the building page's level display and upgrade
// check computed from it, the exchange rules filter, and the row menus'
// item sets and role steps: the logic behind the building page and the
// member and application menus, without drawing.

#include "features/society/SocietyTables.h"
#include "features/society/SocietyMenuRules.h"

#include "common/KeySettings.h"
#include "common/XXTEA.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using cocos2d::Value;
using cocos2d::ValueMap;
using cocos2d::ValueVector;

namespace {

// Checks the society level table's loading from an enciphered CSV, the building page's level
// display and upgrade check computed from that table, the exchange rules filter, and the member
// and application row menus with their role steps. levelRow gives every row distinct numbers, so a
// test can tell which row a result came from. levelCsv and writeEnciphered turn those rows into a
// file. The fixture's SetUp must install the key and add the scratch folder to the search path
// before any load, and TearDown undoes both so later tests start clean.
const std::string kLevelDataKey = "0123456789abcdef";

// Row index k is level k + 1 with numbers that tell the rows apart.
tagSocietyLevelData levelRow(int k)
{
    tagSocietyLevelData row;
    row.SocietyLevel = uint8_t(k + 1);
    // Each column grows at its own rate, e.g. k = 19 gives level 20, 115 members, 21 managers, 29
    // ranked, 20000 honour, 40 members needed and 2000 fund.
    row.MaxMember = uint16_t(20 + 5 * k);
    row.MaxManager = uint16_t(2 + k);
    row.EffectiveMember = uint16_t(10 + k);
    row.NeedHonor = uint32_t(1000 * (k + 1));
    row.NeedMember = uint16_t(2 * (k + 1));
    row.CostFund = uint32_t(100 * (k + 1));
    return row;
}

std::string levelCsv(int rows)
{
    // The header names the columns in the struct's order, and rows end in CRLF; zero rows leave
    // only this header.
    std::string text = "SocietyLevel,MaxMember,MaxManager,EffectiveMember,NeedHonor,NeedMember,CostFund\r\n";
    for (int k = 0; k < rows; ++k) {
        const tagSocietyLevelData r = levelRow(k);
        text += std::to_string(+r.SocietyLevel) + "," + std::to_string(r.MaxMember) + "," +
            std::to_string(r.MaxManager) + "," + std::to_string(r.EffectiveMember) + "," + std::to_string(r.NeedHonor) +
            "," + std::to_string(r.NeedMember) + "," + std::to_string(r.CostFund) + "\r\n";
    }
    return text;
}

void writeEnciphered(const std::string& path, const std::string& plain)
{
    size_t length = 0;
    // xxteaEncrypt allocates the cipher and reports its size through length, so it is written by
    // that length and released with std::free.
    unsigned char* cipher =
        xxteaEncrypt(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), kLevelDataKey, &length);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(cipher), std::streamsize(length));
    std::free(cipher);
}

class SocietyLevelFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        // The loader deciphers with the key read from this setting, which must match the key
        // writeEnciphered used.
        KeySettings::getInstance()->loadFromText("DataFileKey=" + kLevelDataKey);
        cocos2d::FileUtils::getInstance()->addSearchPath(folder.path(), true);
    }
    void TearDown() override
    {
        // Destroying the FileUtils instance drops the scratch search path, so later tests find no
        // level file there.
        cocos2d::FileUtils::destroyInstance();
        KeySettings::getInstance()->loadFromText("");
    }
    qptest::ScratchFolder folder{"qp-society-levels"};
};

TEST_F(SocietyLevelFile, TwentyRowsLoadInOrderAndAShortOrMissingFileLeavesTheTable)
{
    writeEnciphered(folder / "levels20.csv", levelCsv(20));
    SocietyLevelTable table;
    ASSERT_TRUE(loadSocietyLevelFile("levels20.csv", table));
    // The 20th row checks every column against levelRow(19), so a shifted or dropped column would
    // show.
    ASSERT_EQ(table.GetSize(), 20);
    EXPECT_TRUE(isUsableLevelTable(table));
    const tagSocietyLevelData& last = table.GetData()[19];
    EXPECT_EQ(+last.SocietyLevel, 20);
    EXPECT_EQ(+last.MaxMember, 115);
    EXPECT_EQ(+last.MaxManager, 21);
    EXPECT_EQ(+last.EffectiveMember, 29);
    EXPECT_EQ(+last.NeedHonor, 20000u);
    EXPECT_EQ(+last.NeedMember, 40);
    EXPECT_EQ(+last.CostFund, 2000u);

    writeEnciphered(folder / "header_only.csv", levelCsv(0));
    // A header with no rows counts as a failed load, the same as a missing file.
    EXPECT_FALSE(loadSocietyLevelFile("header_only.csv", table));
    EXPECT_FALSE(loadSocietyLevelFile("no_such_levels.csv", table));
    // Both failed loads above are checked against the 20 rows loaded first, which must still be
    // there.
    EXPECT_EQ(table.GetSize(), 20) << "a failed load keeps the rows it had";

    for (int rows : {19, 21}) {
        writeEnciphered(folder / "levels.csv", levelCsv(rows));
        ASSERT_TRUE(loadSocietyLevelFile("levels.csv", table)) << rows;
        EXPECT_EQ(table.GetSize(), rows);
        // These sizes load, since loading only counts rows, but only a table of exactly 20 rows is
        // usable.
        EXPECT_FALSE(isUsableLevelTable(table)) << rows;
    }
}

SocietyLevelTable levelTable(int rows)
{
    SocietyLevelTable table;
    // Builds the table in memory, so the display and check tests need no file or key.
    for (int k = 0; k < rows; ++k) table.Add(levelRow(k));
    return table;
}

tagSocietyInfo societyAt(int level, uint32_t honour, uint16_t members, uint32_t fund)
{
    // Zero-initialised, so fields the tests do not set start at zero.
    tagSocietyInfo info{};
    info.societyId = 4242;
    info.level = uint8_t(level);
    info.honour = honour;
    info.memberCount = members;
    info.fund = fund;
    return info;
}

TEST(SocietyUpgradeDisplayTest, LevelsAgainstTheTable)
{
    SocietyLevelTable table = levelTable(20);
    // These two edits give the "a need of 0" and "a percentage past int" cases their rows.
    table.GetData()[5].NeedMember = 0; // level 6 needs no members
    table.GetData()[6].NeedHonor = 1; // level 7 needs one point of honour
    struct Case {
        const char* what;
        tagSocietyInfo info;
        std::u16string title, to, honour, members, fund;
        int percents[3];
        uint16_t limits[4]; // max member from, to; ranked from, to
    };
    // A society at level L reads its needs from row index L, the next level. For example, level 1
    // reads row 1: 500/2000 honour is 25%, 3/4 members is 75% and 100/200 fund is 50%. The limits
    // go from row 0 (20 members, 10 ranked) to row 1 (25, 11). Level 20 has no next row, so it
    // shows "-", 100% and equal limits.
    const Case cases[] = {
        {"level 1 against row 1",
         societyAt(1, 500, 3, 100),
         u"升 级",
         u"2",
         u"500/2000",
         u"3/4",
         u"100/200",
         {25, 75, 50},
         {20, 25, 10, 11}},
        {"level 19 against row 19",
         societyAt(19, 20000, 40, 1999),
         u"升 级",
         u"20",
         u"20000/20000",
         u"40/40",
         u"1999/2000",
         {100, 100, 99},
         {110, 115, 28, 29}},
        {"level 20 is the top",
         societyAt(20, 300, 30, 9000),
         u"满 级",
         u"-",
         u"300/-",
         u"30/-",
         u"9000/-",
         {100, 100, 100},
         {115, 115, 29, 29}},
        {"honour above the need",
         societyAt(1, 5000, 0, 0),
         u"升 级",
         u"2",
         u"5000/2000",
         u"0/4",
         u"0/200",
         {250, 0, 0},
         {20, 25, 10, 11}},
        {"a need of 0",
         societyAt(5, 0, 7, 0),
         u"升 级",
         u"6",
         u"0/6000",
         u"7/0",
         u"0/600",
         {0, 100, 0},
         {40, 45, 14, 15}},
        {"a percentage past int",
         societyAt(6, UINT32_MAX, 0, 0),
         u"升 级",
         u"7",
         u"4294967295/1",
         u"0/14",
         u"0/700",
         {INT_MAX, 0, 0},
         {45, 50, 15, 16}},
    };
    for (const Case& c : cases) {
        SocietyUpgradeDisplay shown;
        // Each case must produce a display; only the out-of-range levels and table sizes below
        // refuse.
        ASSERT_TRUE(societyUpgradeDisplay(c.info, table, shown)) << c.what;
        EXPECT_EQ(shown.upgradeTitle, c.title) << c.what;
        const std::string from = std::to_string(+c.info.level);
        // levelFrom is the society's own level in decimal, so it is built here rather than listed
        // per case.
        EXPECT_EQ(shown.levelFrom, std::u16string(from.begin(), from.end())) << c.what;
        EXPECT_EQ(shown.levelTo, c.to) << c.what;
        EXPECT_EQ(shown.honorText, c.honour) << c.what;
        EXPECT_EQ(shown.memberText, c.members) << c.what;
        EXPECT_EQ(shown.fundText, c.fund) << c.what;
        EXPECT_EQ(shown.honorPercent, c.percents[0]) << c.what;
        EXPECT_EQ(shown.memberPercent, c.percents[1]) << c.what;
        EXPECT_EQ(shown.fundPercent, c.percents[2]) << c.what;
        EXPECT_EQ(shown.maxMemberFrom, c.limits[0]) << c.what;
        EXPECT_EQ(shown.maxMemberTo, c.limits[1]) << c.what;
        EXPECT_EQ(shown.rankCountFrom, c.limits[2]) << c.what;
        EXPECT_EQ(shown.rankCountTo, c.limits[3]) << c.what;
    }

    // No row outside 0..19 is read: such levels, and tables of another size, show nothing.
    SocietyUpgradeDisplay untouched;
    // Level 0 and anything past 20 have no row to read, and a table of any size but 20 is refused
    // even at a valid level.
    for (int level : {0, 21, 255})
        EXPECT_FALSE(societyUpgradeDisplay(societyAt(level, 1, 1, 1), table, untouched)) << level;
    for (int rows : {0, 19, 21})
        EXPECT_FALSE(societyUpgradeDisplay(societyAt(3, 1, 1, 1), levelTable(rows), untouched)) << rows;
}

TEST(SocietyUpgradeCheckTest, RightsTableAndNeedsInOrder)
{
    using Outcome = SocietyUpgradeCheck::Outcome;
    // Level 3 reads row index 3: 4000 honour, 8 members and 400 fund, which ready meets exactly.
    const tagSocietyInfo ready = societyAt(3, 4000, 8, 400); // row 3 needs 4000, 8, 400
    struct Case {
        uint8_t role;
        tagSocietyInfo info;
        bool cached;
        int rows;
        Outcome outcome;
        std::u16string text;
    };
    // The rights refusal comes first. A table of the wrong size gives nothing with no text. Then
    // come the top level, honour, members and fund, in that order: 3999 honour is refused for
    // honour even with 0 members, and 7 members for members even with 0 fund. With no cached
    // society (nullptr), the check goes straight to the confirmation.
    const Case cases[] = {
        {1, ready, true, 20, Outcome::refuse, u"社长和副社长才有此权限！"},
        {5, ready, true, 19, Outcome::nothing, u""},
        {4, ready, true, 21, Outcome::nothing, u""},
        {5, societyAt(20, 0, 0, 0), true, 20, Outcome::refuse, u"棋社已达到满级！"},
        {5, societyAt(3, 3999, 0, 0), true, 20, Outcome::refuse, u"升级所需的荣誉值不足！"},
        {5, societyAt(3, 4000, 7, 0), true, 20, Outcome::refuse, u"升级所需的成员数不足！"},
        {5, societyAt(3, 4000, 8, 399), true, 20, Outcome::refuse, u"升级所需的基金不足！"},
        {4, ready, true, 20, Outcome::confirm, u"你确定要升级棋社吗？"},
        {5, ready, false, 20, Outcome::confirm, u"你确定要升级棋社吗？"},
        {5, societyAt(0, 0, 0, 0), true, 20, Outcome::refuse, u"升级所需的荣誉值不足！"},
        // Level 19 rises to the 20th row: 20000 honour, 40 members, 2000 fund.
        {5, societyAt(19, 20000, 40, 2000), true, 20, Outcome::confirm, u"你确定要升级棋社吗？"},
        {5, societyAt(19, 19999, 40, 2000), true, 20, Outcome::refuse, u"升级所需的荣誉值不足！"},
        {5, societyAt(19, 20000, 40, 1999), true, 20, Outcome::refuse, u"升级所需的基金不足！"},
    };
    for (const Case& c : cases) {
        // levelTable is rebuilt per case so the row count can vary.
        const SocietyUpgradeCheck check = societyUpgradeCheck(c.role, c.cached ? &c.info : nullptr, levelTable(c.rows));
        EXPECT_EQ(check.outcome, c.outcome) << c.role << " level " << +c.info.level << " rows " << c.rows;
        EXPECT_EQ(check.text, c.text) << c.role << " level " << +c.info.level;
    }
}

TEST(SocietyExchangeRulesTest, RowsOfTypeZeroAreLeftOut)
{
    auto row = [](int type, const char* title) {
        ValueMap map;
        map["Type"] = Value(std::to_string(type));
        map["TitleColor"] = Value("2");
        map["ContentColor"] = Value("0");
        map["Title"] = Value(title);
        map["Content"] = Value("正文");
        map["HyperLink"] = Value("");
        return Value(map);
    };
    // Only the rows of type 1 and 3 give items; type 0 rows, the empty map and the string are left
    // out, and order is kept.
    const ValueVector rows = {Value(ValueMap{}), row(0, "标题"), row(1, "交流赛"),
                              row(0, "又一个"),  row(3, "计分"), Value("not a row")};
    const std::vector<tagTextItem> items = exchangeRuleItems(rows);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(+items[0].type, 1);
    EXPECT_EQ(items[0].title, "交流赛");
    EXPECT_EQ(+items[0].titleColor, 2);
    EXPECT_EQ(items[1].title, "计分");
    EXPECT_EQ(items[1].content, "正文");
}

// Own role x member role x own row or another, each with and without a board.
TEST(SocietyMemberMenuTest, ItemsByOwnRoleMemberRoleRowAndBoard)
{
    // Each tail lists what follows the profile, the board item and, for a nonzero board, the
    // clear-board item.
    constexpr int I = kMenuViewInfo, T = kMenuTransferPresident, O = kMenuTakeOverPresident, P = kMenuPromote,
                  D = kMenuDemote, X = kMenuExpel, S = kMenuSetBoard;
    struct Case {
        uint8_t own, member;
        bool self;
        std::vector<int> tail; // the items after 2008 (and 2007 with a board)
    };
    // A self row gives no tail for own roles 5 and 4. Own role 1 gets only expel, and only against
    // role 0, on its own row or another.
    const Case cases[] = {
        {5, 5, true, {}},   {5, 4, true, {}},      {5, 1, true, {}},      {5, 0, true, {}},
        {5, 5, false, {}},  {5, 4, false, {T, D}}, {5, 1, false, {P, D}}, {5, 0, false, {P, X}},
        {4, 5, true, {}},   {4, 4, true, {}},      {4, 1, true, {}},      {4, 0, true, {}},
        {4, 5, false, {O}}, {4, 4, false, {P, X}}, {4, 1, false, {P, D}}, {4, 0, false, {P, X}},
        {1, 5, false, {}},  {1, 4, false, {}},     {1, 1, false, {}},     {1, 0, false, {X}},
        {1, 1, true, {}},   {1, 0, true, {X}},
    };
    for (const Case& c : cases) {
        for (uint8_t board : {0, 3}) {
            // The profile and set-board items always come first, and clear-board is added only
            // when board is nonzero.
            std::vector<int> expected{I, S};
            if (board != 0) expected.push_back(kMenuClearBoard);
            expected.insert(expected.end(), c.tail.begin(), c.tail.end());
            EXPECT_EQ(memberMenuItems(c.own, c.member, c.self, board), expected)
                << "own " << +c.own << " member " << +c.member << (c.self ? " self" : "") << " board " << +board;
        }
    }
    // A plain member, and roles the game does not give, see the profile only.
    for (uint8_t own : {0, 2, 3, 6})
        for (uint8_t member : {0, 1, 4, 5})
            for (bool self : {false, true})
                EXPECT_EQ(memberMenuItems(own, member, self, 3), std::vector<int>{I}) << +own << " " << +member;

    EXPECT_EQ(societyMenuText(kMenuViewInfo), u"查看信息");
    EXPECT_EQ(societyMenuText(kMenuTakeOverPresident), u"接替社长");
    EXPECT_EQ(societyMenuText(kMenuClearBoard), u"设为非比赛选手");
    // Own role 0 gets no application menu at all; roles 1, 4 and 5 get profile, approve and
    // refuse.
    EXPECT_EQ(applyMenuItems(0), std::vector<int>{});
    for (uint8_t own : {1, 4, 5}) EXPECT_EQ(applyMenuItems(own), (std::vector<int>{I, kMenuApprove, kMenuRefuse}));
}

TEST(SocietyMemberMenuTest, PromoteAndDemoteStepOneRoleAndNothingElse)
{
    struct Case {
        int tag;
        uint8_t from;
        int to;
    };
    // Promotion steps 0 to 1 to 4 and demotion steps back down. Any other start, or a tag that is
    // not promote or demote, gives -1.
    const Case cases[] = {
        {kMenuPromote, 0, 1},  {kMenuPromote, 1, 4}, {kMenuPromote, 4, -1}, {kMenuPromote, 5, -1},
        {kMenuPromote, 2, -1}, {kMenuDemote, 4, 1},  {kMenuDemote, 1, 0},   {kMenuDemote, 0, -1},
        {kMenuDemote, 5, -1},  {kMenuDemote, 3, -1}, {kMenuExpel, 1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(societyRoleAfter(c.tag, c.from), c.to) << c.tag << " " << +c.from;
}

} // namespace
