// One user item: level, rates, sort keys, table questions, place names,
// relation and companion data.

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/IUserRelationLookup.h"
#include "common/UserLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace {

// Levels start at experience 50 n (n - 1): 0, 100, 300, 600, 1000 and so on. 49600 = 50 x 32 x 31
// starts level 32, and 0xFFFFFFFF falls in level 9268 because 50 x 9268 x 9267 = 4,294,327,800
// lies below it.
TEST(UserLevel, FollowsTheExperienceSteps)
{
    const struct {
        uint32_t experience;
        uint32_t level;
    } cases[] = {
        {0, 1},   {99, 1},  {100, 2},  {299, 2},    {300, 3},    {599, 3},
        {600, 4}, {999, 4}, {1000, 5}, {49599, 31}, {49600, 32}, {0xFFFFFFFFu, 9268},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(levelFromExperience(c.experience), c.level) << c.experience;
    }
}

TEST(UserLevel, MatchesTheClosedFormBelowTheFloatLimit)
{
    // Largest n with 50 n (n - 1) <= e, at and around every level start.
    for (uint64_t n = 1; 50 * n * (n - 1) < 13132799; ++n) {
        const uint32_t start = uint32_t(50 * n * (n - 1));
        EXPECT_EQ(levelFromExperience(start), n) << start;
        if (start > 0) {
            EXPECT_EQ(levelFromExperience(start - 1), n - 1) << start - 1;
        }
    }
}

TEST(UserItem, LevelFiguresForLevelBars)
{
    CClientUserItem item;
    // 650 lies between 600 and 1000, so level 4.
    item.UserData()->experience = 650;
    EXPECT_EQ(item.Level(), 4u);
    const struct {
        uint16_t level;
        uint32_t span, base;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 100, 100}, {4, 300, 600}, {5, 400, 1000}};
    for (const auto& c : cases) {
        EXPECT_EQ(item.LevelExperienceSpan(c.level), c.span) << c.level;
        EXPECT_EQ(item.LevelExperienceBase(c.level), c.base) << c.level;
    }
}

// Rates are percentages of wins + losses + draws: 1, 1 and 2 give 4 games and 25, 25 and 50.
TEST(UserItem, RatesAndTotals)
{
    const struct {
        uint32_t wins, losses, draws;
        uint32_t total;
        float win, loss, draw;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0},
        {1, 1, 2, 4, 25, 25, 50},
        {3, 0, 0, 3, 100, 0, 0},
        // 32-bit wrap-around of the total: no games, no rates.
        {0x80000000u, 0x80000000u, 0, 0, 0, 0, 0},
        // Large counts do not overflow on the way to a percentage.
        {100000000, 100000000, 0, 200000000, 50, 50, 0},
    };
    for (const auto& c : cases) {
        CClientUserItem item;
        item.UserData()->wins = c.wins;
        item.UserData()->losses = c.losses;
        item.UserData()->draws = c.draws;
        EXPECT_EQ(item.TotalGames(), c.total);
        EXPECT_FLOAT_EQ(item.WinRate(), c.win);
        EXPECT_FLOAT_EQ(item.LossRate(), c.loss);
        EXPECT_FLOAT_EQ(item.DrawRate(), c.draw);
    }
}

// The key adds 10000 per privilege rank, 1000 for relation 1 and 100 per member level; relation 2
// adds nothing. So 1, 3 and 2 give 20000 + 1000 + 300 = 21300.
TEST(UserItem, SortKeys)
{
    const struct {
        uint8_t relation, member, privilege;
        int32_t key;
    } cases[] = {
        {0, 0, 0, 0}, {1, 2, 0, 1200}, {0, 0, 1, 10000}, {2, 3, 0, 300}, {1, 3, 2, 21300},
    };
    for (const auto& c : cases) {
        CClientUserItem item;
        // SetRelation sets the stored byte, which is what the sort key reads.
        item.SetRelation(c.relation);
        item.UserData()->memberLevel = c.member;
        item.UserData()->privilegeRank = c.privilege;
        EXPECT_EQ(item.SortKey(), c.key) << int(c.relation) << "/" << int(c.member) << "/" << int(c.privilege);
    }
}

TEST(UserItem, TableQuestions)
{
    CClientUserItem item;
    tagUserData* record = item.UserData();
    record->tableId = 0xFFFF;
    // 0xFFFF marks no table, so asking about it gives false even when the record holds it.
    EXPECT_FALSE(item.IsAtTable(0xFFFF)) << "no table is never a table";
    record->tableId = 7;
    EXPECT_TRUE(item.IsAtTable(7));
    EXPECT_FALSE(item.IsAtTable(8));

    // Table 7 is both his own table and in his watched list, yet counts only as the table he sits
    // at.
    record->watchedTables[2] = 7;
    record->watchedTables[4] = 9;
    EXPECT_FALSE(item.IsWatchingTable(7)) << "a user does not watch his own table";
    EXPECT_TRUE(item.IsWatchingTable(9));
    EXPECT_FALSE(item.IsWatchingTable(10));
    EXPECT_EQ(item.WatchedTables()[4], 9);
}

TEST(UserItem, NewItemsStartEmpty)
{
    CClientUserItem item;
    EXPECT_EQ(item.UserId(), 0u);
    EXPECT_EQ(item.TableId(), 0);
    // A new item watches no table (0xFFFF in all five slots) and has chair 0 in each watched slot.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(item.WatchedTables()[i], 0xFFFF);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(item.WatchedChairs()[i], 0);
    EXPECT_EQ(item.StoredRelation(), 0);
    for (size_t i = 0; i < IClientUserItem::kCompanionDataSize; ++i) EXPECT_EQ(item.CompanionData()[i], 0);
    EXPECT_EQ(item.Nickname(), u"");
}

// Country and province come from the one index. Index 0 gives a two-space province, and these
// cases show empty text for every country from 76 and every province from 34.
TEST(UserItem, PlaceNames)
{
    CClientUserItem item;
    const struct {
        uint8_t index;
        const char16_t* country;
        const char16_t* province;
    } cases[] = {
        {0, u"中国", u"  "}, {13, u"美国", u"湖北"}, {34, u"西班牙", u""}, {35, u"葡萄牙", u""},
        {75, u"其他", u""},  {76, u"", u""},         {77, u"", u""},       {255, u"", u""},
    };
    for (const auto& c : cases) {
        item.UserData()->countryIndex = c.index;
        item.UserData()->provinceIndex = c.index;
        EXPECT_EQ(std::u16string(item.CountryName()), c.country) << int(c.index);
        EXPECT_EQ(std::u16string(item.ProvinceName()), c.province) << int(c.index);
    }
}

// Relation lists held in sets. setRelationLookup is static, so each test that sets it puts nullptr
// back for the tests after it.
struct FakeRelations : IUserRelationLookup {
    std::set<uint32_t> friends, blacklist;
    bool isFriend(uint32_t id) const override { return friends.count(id) > 0; }
    bool isBlacklisted(uint32_t id) const override { return blacklist.count(id) > 0; }
};

TEST(UserItem, LiveRelationComesFromTheProfileListsNotTheStoredByte)
{
    CClientUserItem item;
    item.UserData()->userId = 42;
    item.SetRelation(1);
    // With no lookup set, the live relation is 0 whatever byte is stored.
    EXPECT_EQ(item.Relation(), 0) << "no profile lists yet";

    FakeRelations lists;
    CClientUserItem::setRelationLookup(&lists);
    lists.blacklist.insert(42);
    EXPECT_EQ(item.Relation(), 2);
    lists.friends.insert(42);
    // When both lists hold the id, the friend list decides.
    EXPECT_EQ(item.Relation(), 1) << "the friend list is asked first";
    // The stored byte set earlier is untouched by the live answer.
    EXPECT_EQ(item.StoredRelation(), 1);
    CClientUserItem::setRelationLookup(nullptr);
}

TEST(UserItem, CompanionDataCopiesSixtyFourBytes)
{
    CClientUserItem item;
    uint8_t data[64];
    for (int i = 0; i < 64; ++i) data[i] = uint8_t(i + 1);
    item.SetCompanionData(data);
    EXPECT_EQ(0, std::memcmp(item.CompanionData(), data, 64));
    item.SetCompanionData(nullptr);
    EXPECT_EQ(0, std::memcmp(item.CompanionData(), data, 64)) << "null changes nothing";
}

TEST(UserItem, TextsAreBoundedCopies)
{
    CClientUserItem item;
    tagUserData* record = item.UserData();
    // Nickname and signature fill every unit of their fields with no terminator. The copies must
    // come back exactly 11 and 32 units long, even with faceId and privilegeRank set to non-zero
    // values.
    for (int i = 0; i < 11; ++i) record->nickname[i] = u'n';
    record->faceId = u'!';
    for (int i = 0; i < 32; ++i) record->signature[i] = u's';
    record->privilegeRank = 'X';
    storeFieldText(*record, offsetof(tagUserData, societyName), 11, u"棋社");
    EXPECT_EQ(item.Nickname(), std::u16string(11, u'n'));
    EXPECT_EQ(item.Signature(), std::u16string(32, u's'));
    EXPECT_EQ(item.SocietyName(), u"棋社");
}

} // namespace
