// The user context menus as tag lists: the room's and the table window's
// entries by seat, status, refuse flags, society, relation, member level,
// management rank and room kind.

#include "common/UserMenus.h"

#include <gtest/gtest.h>

using namespace usermenus;

namespace {

using Tags = std::vector<int>;

// Builds a player with table 0xFFFF and status 1 unless given; the fixed nickname 乙 is the one the
// leave text u"请乙离开" in TableMenuEntries embeds.
MenuPlayer player(uint32_t id, uint16_t table = 0xFFFF, uint8_t status = 1)
{
    MenuPlayer p;
    p.userId = id;
    p.tableId = table;
    p.status = status;
    p.nickname = u"乙";
    return p;
}

} // namespace

TEST(UserMenusTest, RoomMenuEntries)
{
    struct Case {
        const char* name;
        MenuPlayer other;
        MenuPlayer own;
        uint16_t kind;
        Tags tags;
    };
    // Used as both the other and the own player, so it tests the own entry: seated at table 5 with
    // status 2 and society 9, it gets 3001 and 3003 beside the lone 3000 of a standing own entry.
    MenuPlayer ownSeated = player(1, 5, 2);
    ownSeated.societyId = 9;
    MenuPlayer refuser = player(2);
    refuser.refuseFlags = 2;
    // Copied from refuser so only the relation differs: refuse flag 2 drops 3002 for a stranger,
    // while relation 1 keeps 3002 and drops 3100 as in the plain friend case.
    MenuPlayer refusingFriend = refuser;
    refusingFriend.relation = 1;
    // Relation 2 drops both 3100 and 3102 from the stranger's list.
    MenuPlayer blacklisted = player(2);
    blacklisted.relation = 2;
    // Refuse flag 1 removes 3005, which otherwise appears when the other player stands and the own
    // player sits with status 2; own status 5 suppresses it too.
    MenuPlayer noInvites = player(2);
    noInvites.refuseFlags = 1;
    // Statuses 4 and 5 give the same list; status 2 puts 3004 where they have 3003, and neither
    // shows when the own player has status 4. In kind 3 a seated other adds a trailing 3003, while
    // kinds 1 and 2 drop 3002 and every table entry.
    const Case cases[] = {
        {"own entry, standing", player(1), player(1), 3, {3000}},
        {"own entry, seated with a society", ownSeated, ownSeated, 3, {3000, 3001, 3003}},
        {"stranger standing", player(2), player(1), 3, {3000, 3002, 3006, 3007, 3100, 3102}},
        {"friend",
         [] {
             MenuPlayer p = player(2);
             p.relation = 1;
             return p;
         }(),
         player(1),
         3,
         {3000, 3002, 3006, 3007, 3102}},
        {"blacklisted", blacklisted, player(1), 3, {3000, 3002, 3006, 3007}},
        {"refuses whispers", refuser, player(1), 3, {3000, 3006, 3007, 3100, 3102}},
        {"refuses whispers, from a friend", refusingFriend, player(1), 3, {3000, 3002, 3006, 3007, 3102}},
        {"playing", player(2, 0, 4), player(1), 3, {3000, 3002, 3003, 3006, 3007, 3100, 3102, 3003}},
        {"dropped", player(2, 0, 5), player(1), 3, {3000, 3002, 3003, 3006, 3007, 3100, 3102, 3003}},
        {"seated, waiting", player(2, 0, 2), player(1), 3, {3000, 3002, 3004, 3006, 3007, 3100, 3102, 3003}},
        {"seated, own playing", player(2, 0, 3), player(1, 4, 4), 3, {3000, 3002, 3006, 3007, 3100, 3102, 3003}},
        {"invite from the own table", player(2), player(1, 4, 2), 3, {3000, 3002, 3005, 3006, 3007, 3100, 3102}},
        {"invite refused by his flag", noInvites, player(1, 4, 2), 3, {3000, 3002, 3006, 3007, 3100, 3102}},
        {"invite, own dropped", player(2), player(1, 4, 5), 3, {3000, 3002, 3006, 3007, 3100, 3102}},
        {"arena", player(2, 0, 2), player(1, 4, 2), 1, {3000, 3006, 3007, 3100, 3102}},
        {"wealth hall", player(2, 0, 4), player(1, 4, 2), 2, {3000, 3006, 3007, 3100, 3102}},
        {"own entry, seated, arena", player(1, 5, 2), player(1, 5, 2), 1, {3000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the room flags; 0 gives the normal menus, while 0x80 empties them
        // below.
        EXPECT_EQ(tagsOf(roomMenu(c.other, c.own, c.kind, 0)), c.tags);
    }
    // The table entry names table id 0 as table 1.
    const auto menu = roomMenu(player(2, 0, 4), player(1), 3, 0);
    // This is the playing case, so back() is the trailing 3003 entry and index 2 is the first 3003
    // entry.
    EXPECT_TRUE(menu.back().text == u"正在[ 1 ]号桌对弈");
    EXPECT_TRUE(menu[2].text == u"旁观对局");
    // Anonymous rooms: no menu.
    EXPECT_TRUE(roomMenu(player(2), player(1), 3, 0x80).empty());
}

TEST(UserMenusTest, TableMenuEntries)
{
    struct Case {
        const char* name;
        MenuPlayer other;
        MenuPlayer own;
        bool ownSeatedHere;
        uint8_t gameStatus;
        Tags tags;
        std::u16string leaveText;
    };
    // Both helpers take the player by value, so each case gets a modified copy and player() itself
    // is unchanged.
    auto withMember = [](MenuPlayer p, uint8_t level) {
        p.memberLevel = level;
        return p;
    };
    auto withRank = [](MenuPlayer p, uint8_t rank) {
        p.managementRank = rank;
        return p;
    };
    // Equals the stranger list of the room menu; cases that add no entry reuse it.
    const Tags base = {3000, 3002, 3006, 3007, 3100, 3102};
    // 3008 comes last and appears for management rank 1 without a seat here, or for member level 2
    // or more when seated here with the other's level below 2 (own 3 against his 2 fails, against
    // his 1 passes); the other's status 4 removes it either way.
    const Case cases[] = {
        {"looker-on", player(2, 3, 2), player(1), false, 1, base, u""},
        {"seated, game status 1",
         player(2, 3, 2),
         player(1, 3, 2),
         true,
         1,
         {3000, 3002, 3006, 3007, 3100, 3102, 3009},
         u""},
        {"seated, game status 2",
         player(2, 3, 2),
         player(1, 3, 2),
         true,
         2,
         {3000, 3002, 3006, 3007, 3100, 3102, 3009},
         u""},
        {"seated, game status 0", player(2, 3, 2), player(1, 3, 2), true, 0, base, u""},
        {"manager",
         player(2, 3, 2),
         withRank(player(1), 1),
         false,
         0,
         {3000, 3002, 3006, 3007, 3100, 3102, 3008},
         u"请离开本桌"},
        {"manager, he plays here", player(2, 3, 4), withRank(player(1), 1), false, 0, base, u""},
        {"gold member seated",
         player(2, 3, 2),
         withMember(player(1, 3, 2), 2),
         true,
         0,
         {3000, 3002, 3006, 3007, 3100, 3102, 3008},
         u"请乙离开"},
        {"gold member watching", player(2, 3, 2), withMember(player(1, 3, 2), 2), false, 0, base, u""},
        {"member level 1", player(2, 3, 2), withMember(player(1, 3, 2), 1), true, 0, base, u""},
        {"his level equal", withMember(player(2, 3, 2), 2), withMember(player(1, 3, 2), 3), true, 0, base, u""},
        {"his level lower but not below 2",
         withMember(player(2, 3, 2), 1),
         withMember(player(1, 3, 2), 3),
         true,
         0,
         {3000, 3002, 3006, 3007, 3100, 3102, 3008},
         u"请乙离开"},
        {"he plays at the own table", player(2, 3, 4), withMember(player(1, 3, 2), 2), true, 0, base, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // As in roomMenu, 0 is the room flags and 3 the room kind; 3009 appears only when seated
        // here with game status 1 or 2.
        const auto menu = tableMenu(c.other, c.own, 0, 3, c.ownSeatedHere, c.gameStatus);
        EXPECT_EQ(tagsOf(menu), c.tags);
        // Cases without 3008 leave leaveText empty, so back() is checked only where the leave
        // entry exists.
        if (!c.leaveText.empty()) {
            EXPECT_TRUE(menu.back().text == c.leaveText);
        }
    }
    // No menu on oneself or in anonymous rooms.
    EXPECT_TRUE(tableMenu(player(1), player(1), 0, 3, true, 1).empty());
    EXPECT_TRUE(tableMenu(player(2), player(1), 0x80, 3, true, 1).empty());
}
