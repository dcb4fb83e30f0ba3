// The room's events and the table's user records: the window's own user,
// its users with their entries, departures and dropped connections.

#include "tests/screens-table/TableFixture.h"

#include "common/IClientUserItem.h"

#include <gtest/gtest.h>

namespace tabletest {
namespace {

// Builds the fixed head of a user record: its id, table, chair and status. Tests then adjust the
// other fields as needed.
UserFields user(uint32_t id, uint16_t table, uint16_t chair, uint8_t status)
{
    UserFields fields;
    fields.userId = id;
    fields.table = table;
    fields.chair = chair;
    fields.status = status;
    return fields;
}

// Seats this fixture's window at table 4, so records whose table is 4 are the ones shown at its
// chairs.
class Users : public ::testing::Test {
protected:
    FakeRoom room;
    Window window{room, 4};
};

TEST_F(Users, RoomEventsAndTheirSizes)
{
    // The table info is refused one byte short of its size and one byte over it.
    EXPECT_FALSE(window.room(3, 102, Bytes(99, 0)));
    EXPECT_FALSE(window.room(3, 102, Bytes(101, 0)));
    EXPECT_TRUE(window.room(3, 102, tableInfo(kOwnId, 0x10, 0x1)));
    EXPECT_EQ(window.model.ownUserId(), kOwnId);
    EXPECT_EQ(window.model.userRights(), 0x10u);
    EXPECT_EQ(window.model.roomOptions(), 1u);
    EXPECT_EQ(+window.model.tableInfo().serverId, 9);

    EXPECT_FALSE(window.room(3, 107, Bytes{1, 2, 3}));
    EXPECT_EQ(window.model.userRights(), 0x10u);
    // The rights are read little-endian from the first four bytes: 04 03 02 01 gives 0x01020304.
    // The fifth byte does not change them.
    EXPECT_TRUE(window.room(3, 107, Bytes{4, 3, 2, 1, 9}));
    EXPECT_EQ(window.model.userRights(), 0x01020304u);

    for (uint16_t sub : {100, 101, 103}) EXPECT_TRUE(window.room(3, sub, Bytes(5, 0))) << sub;
    // Refused, but only a main-1 refusal closes a window.
    for (uint16_t sub : {105, 106}) EXPECT_FALSE(window.room(3, sub, Bytes(8, 0))) << sub;
    EXPECT_TRUE(room.closed.empty());
    EXPECT_EQ(window.view.refusals, (Lines{"3/102 (99)", "3/102 (101)", "3/107 (3)", "3/105 (8)", "3/106 (8)"}));
}

// The own user is the record whose id matches the table info, not whichever record comes first.
TEST_F(Users, TheOwnUserIsTheRecordWithTheTableInfosId)
{
    ASSERT_TRUE(window.room(3, 102, tableInfo(kOwnId, 0, 5)));
    ASSERT_TRUE(window.room(4, 100, userRecord(user(77, 4, 1, 2))));
    EXPECT_EQ(window.model.ownUser(), nullptr);
    ASSERT_TRUE(window.room(4, 100, userRecord(user(kOwnId, 4, 0, 2))));
    ASSERT_NE(window.model.ownUser(), nullptr);
    EXPECT_EQ(window.model.ownUser()->UserId(), kOwnId);
    // The view hears the own id, 501, with the room options that the table info carried, here 5.
    EXPECT_TRUE(window.view.has("owner 501 5"));
    // An update of the same user keeps the same item.
    IClientUserItem* own = window.model.ownUser();
    // A second record with the same id updates the stored item in place, keeping the same pointer
    // and taking status 3.
    ASSERT_TRUE(window.room(4, 100, userRecord(user(kOwnId, 4, 0, 3))));
    EXPECT_EQ(window.model.ownUser(), own);
    EXPECT_EQ(own->UserStatus(), 3);
}

// Item types 10, 11, 12 and 20 fill the nickname, society, signature and companion data. Each item
// is kept only if it fits its field.
TEST_F(Users, RecordItemsAreTakenWithinTheirFields)
{
    struct Case {
        const char* what;
        Bytes items;
        std::u16string nickname;
        std::u16string society;
    };
    // Eleven UTF-16 units take 22 bytes, which fills the 11-unit nickname field with no room for a
    // NUL.
    const std::u16string eleven = u"ABCDEFGHIJK";
    const std::vector<Case> cases = {
        {"texts with NUL", item(10, utf16(u"棋手")) + item(11, utf16(u"会")), u"棋手", u"会"},
        // 22 bytes fill the 11-unit field without a NUL: stored terminated.
        {"22-byte nickname", item(10, utf16(eleven, false)) + item(11, utf16(u"S")), eleven.substr(0, 10), u"S"},
        {"23-byte item skipped", item(10, utf16(eleven, false) + Bytes{0}) + item(11, utf16(u"S")), u"", u"S"},
        {"overrun ends the walk", item(11, utf16(u"S")) + item(10, utf16(u"N"), 40), u"", u"S"},
        {"type 0 ends the walk", item(0, Bytes{1, 2}) + item(10, utf16(u"N")), u"", u""},
        {"unknown types ignored", item(99, Bytes(6, 1)) + item(10, utf16(u"N")), u"N", u""},
        {"no items", {}, u"", u""},
    };
    ASSERT_TRUE(window.room(3, 102, tableInfo(kOwnId)));
    uint32_t id = 900;
    for (const Case& c : cases) {
        // Each case adds a fresh onlooker, with ids from 901 and no table or chair, so no result
        // carries over between cases.
        ASSERT_TRUE(window.room(4, 100, userRecord(user(++id, 0xFFFF, 0xFFFF, 1), c.items))) << c.what;
        IClientUserItem* added = window.model.userManager().FindUserById(id);
        ASSERT_NE(added, nullptr) << c.what;
        EXPECT_EQ(added->Nickname(), c.nickname) << c.what;
        EXPECT_EQ(added->SocietyName(), c.society) << c.what;
        // The last unit of the nickname is always 0, whatever item supplied the name.
        EXPECT_EQ(added->UserData()->nickname[10], 0) << c.what;
    }

    // The signature and the companion data come along; the record's
    // watched chairs are none.
    Bytes companion(64, 0);
    // Markers at the first and last byte show that all 64 companion bytes are copied.
    companion[0] = 0xAB;
    companion[63] = 0xCD;
    ASSERT_TRUE(window.room(4, 100, userRecord(user(990, 4, 3, 2), item(12, utf16(u"签名")) + item(20, companion))));
    IClientUserItem* full = window.model.userManager().FindUserById(990);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->Signature(), u"签名");
    EXPECT_EQ(+full->CompanionData()[0], 0xAB);
    EXPECT_EQ(+full->CompanionData()[63], 0xCD);
    EXPECT_EQ(full->WatchedChairs()[0], 0xFFFF);
    // The user at table 4, chair 3 is found through its chair.
    EXPECT_EQ(window.model.userManager().ChairUser(3), full);

    // The head alone is 47 bytes; 46 is refused.
    EXPECT_FALSE(window.room(4, 100, Bytes(46, 0)));
    // A record with no items is accepted.
    EXPECT_TRUE(window.room(4, 100, userRecord(user(991, 0xFFFF, 0xFFFF, 1))));
    // A chair beyond the table is not seated anywhere.
    EXPECT_TRUE(window.room(4, 100, userRecord(user(992, 4, 4, 2))));
    // Such a record is still answered true, but the user is not stored at all.
    EXPECT_EQ(window.model.userManager().FindUserById(992), nullptr);
}

// The own user's status 1 record, with no table, resets the game: state 4, no turn chair, rule 0.
// It also drops every user, even one at another table.
TEST_F(Users, TheOwnUserLeavingDropsTheGameAndTheUsers)
{
    window.open({user(kOwnId, 4, 0, 2), user(77, 4, 1, 2), user(78, 9, 0, 2)});
    window.model._gameState = 1;
    window.model._turnChair = 1;
    window.model._rules.rule = 31;
    EXPECT_TRUE(window.room(4, 102, statusRecord(kOwnId, 0xFFFF, 0xFFFF, 1)));
    EXPECT_EQ(+window.model.gameState(), 4);
    EXPECT_EQ(+window.model.turnChair(), 0xFFFF);
    EXPECT_EQ(+window.model.rules().rule, 0);
    EXPECT_EQ(window.model.ownUser(), nullptr);
    EXPECT_EQ(window.model.userManager().FindUserById(77), nullptr);
    EXPECT_EQ(window.model.userManager().OnlookerCount(), 0u);
    EXPECT_EQ(window.model.getMyChairId(), 0xFFFF);
    EXPECT_TRUE(room.closed.empty()); // the room closes it
}

// A status record must be exactly 36 bytes, since 35 and 37 are refused; its optional last field
// is the watch action.
TEST_F(Users, StatusRecordsRemoveUpdateOrLeave)
{
    window.open({user(kOwnId, 4, 0, 2), user(77, 9, 0, 2), user(78, 9, 1, 2), user(79, 4, 1, 2)});
    CGameUserManager& users = window.model.userManager();
    window.view.calls.clear();

    // Watch action 7 removes, 6 updates.
    EXPECT_TRUE(window.room(4, 102, statusRecord(77, 9, 0, 2, 7)));
    EXPECT_EQ(users.FindUserById(77), nullptr);
    EXPECT_TRUE(window.room(4, 102, statusRecord(78, 12, 1, 3, 6)));
    ASSERT_NE(users.FindUserById(78), nullptr);
    EXPECT_EQ(users.FindUserById(78)->TableId(), 12);
    // Another user at status 1 leaves; status 3 is an update.
    EXPECT_TRUE(window.room(4, 102, statusRecord(79, 4, 1, 3)));
    EXPECT_EQ(users.FindUserById(79)->UserStatus(), 3);
    EXPECT_TRUE(window.room(4, 102, statusRecord(79, 0xFFFF, 0xFFFF, 1)));
    EXPECT_EQ(users.FindUserById(79), nullptr);
    // Unknown ids are ignored; wrong sizes refused.
    EXPECT_TRUE(window.room(4, 102, statusRecord(4242, 4, 0, 0)));
    EXPECT_FALSE(window.room(4, 102, Bytes(35, 0)));
    EXPECT_FALSE(window.room(4, 102, Bytes(37, 0)));
    // Updates show as "row"; a removal shows as "row-" followed by "left".
    EXPECT_EQ(window.view.calls, (Lines{"row- 77", "left 77", "row 78", "row 79", "row- 79", "left 79", "panels"}));
    EXPECT_NE(window.model.ownUser(), nullptr);
}

// Score records are 64 bytes and relation records 8, both starting with the user id. A face record
// is an id and a version. Any other size is refused.
TEST_F(Users, ScoreRelationAndFaceRecords)
{
    window.open({user(kOwnId, 4, 0, 2), user(77, 4, 1, 2)});
    window.view.calls.clear();
    Bytes score;
    put32(score, 77);
    score.resize(64, 0);
    Bytes relation;
    put32(relation, 77);
    relation.push_back(2);
    relation.resize(8, 0);
    Bytes face;
    put32(face, 77);
    put32(face, 31);
    EXPECT_TRUE(window.room(4, 101, score));
    EXPECT_TRUE(window.room(4, 103, relation));
    EXPECT_TRUE(window.room(4, 104, face));
    EXPECT_EQ(window.model.userManager().FindUserById(77)->CustomFaceVersion(), 31u);
    // The three records give two row-and-panels pairs between them, and the face record sets the
    // version to 31.
    EXPECT_EQ(window.view.calls, (Lines{"row 77", "panels", "row 77", "panels"}));

    for (const auto& [sub, size] : std::vector<std::pair<uint16_t, size_t>>{{101, 63}, {101, 65}, {103, 7}, {104, 9}})
        EXPECT_FALSE(window.room(4, sub, Bytes(size, 0))) << sub << " " << size;
    EXPECT_FALSE(window.room(4, 99, Bytes(8, 0)));
    Bytes stranger;
    put32(stranger, 4242);
    put32(stranger, 1);
    // A face record for an unknown id is still accepted.
    EXPECT_TRUE(window.room(4, 104, stranger));
}

TEST_F(Users, EntriesAreToldOnlyAfterTheAnnouncement)
{
    // The users fed at opening give no entry lines.
    window.open({user(kOwnId, 4, 0, 2), user(77, 4, 1, 2), user(78, 9, 0, 2)});
    // Users fed while opening give only "owner", "row+" and "panels" lines, with no "entered".
    EXPECT_EQ(window.view.calls, (Lines{"owner 501 0", "row+ 501", "panels", "row+ 77", "panels", "row+ 78"}));
    window.view.calls.clear();

    // After opening, only an ordinary user is announced. Rank 5 and id 0x0FFFFFFF give no lines at
    // all.
    ASSERT_TRUE(window.room(4, 100, userRecord(user(80, 9, 1, 2))));
    UserFields manager = user(81, 9, 1, 2);
    manager.rank = 5; // not listed, not told
    ASSERT_TRUE(window.room(4, 100, userRecord(manager)));
    UserFields hidden = user(0x0FFFFFFF, 9, 1, 2);
    ASSERT_TRUE(window.room(4, 100, userRecord(hidden)));
    EXPECT_EQ(window.view.calls, (Lines{"row+ 80", "entered 80"}));
}

TEST_F(Users, PairingRoomsTellNoEntriesOrDepartures)
{
    // With room kind 2, arrivals and removals give only row lines, never "entered" or "left".
    room.kind = 2;
    window.open({user(kOwnId, 4, 0, 2)});
    window.view.calls.clear();
    ASSERT_TRUE(window.room(4, 100, userRecord(user(80, 9, 1, 2))));
    ASSERT_TRUE(window.room(4, 102, statusRecord(80, 9, 1, 2, 7)));
    EXPECT_EQ(window.view.calls, (Lines{"row+ 80", "row- 80"}));
}

TEST_F(Users, ADroppedPlayerCountsDownFromTwoNinetyEight)
{
    window.open({user(kOwnId, 4, 0, 2), user(77, 4, 3, 4)});
    window.view.calls.clear();
    window.clock.seconds = 4321;

    // Status 5 for the player at chair 3 marks side 1 as dropped and starts it at 298 seconds.
    // Side 0 stays at 300, and the clock's current 4321 is kept.
    EXPECT_TRUE(window.room(4, 102, statusRecord(77, 4, 3, 5)));
    EXPECT_EQ(+window.model.clocks().reconnectFlag(1), 1);
    EXPECT_EQ(window.model.clocks().reconnectSeconds(1), 298u);
    EXPECT_EQ(+window.model.clocks().reconnectFlag(0), 0);
    EXPECT_EQ(window.model.clocks().reconnectSeconds(0), 300u);
    EXPECT_EQ(window.model.clocks().lastWallClock(), 4321u);

    // Status 4 after a drop clears the flag, puts side 1 back to 300 and tells "back".
    EXPECT_TRUE(window.room(4, 102, statusRecord(77, 4, 3, 4)));
    EXPECT_EQ(+window.model.clocks().reconnectFlag(1), 0);
    EXPECT_EQ(window.model.clocks().reconnectSeconds(1), 300u);
    EXPECT_EQ(window.view.calls, (Lines{"row 77", "offline 77", "panels", "row 77", "back 77", "panels"}));

    // Status 4 without a drop before it is no return; a dropped onlooker
    // has no side.
    window.view.calls.clear();
    // Status 4 with no drop before it is a plain row update.
    EXPECT_TRUE(window.room(4, 102, statusRecord(77, 4, 3, 4)));
    EXPECT_EQ(window.view.calls, (Lines{"row 77"}));
    ASSERT_TRUE(window.room(4, 100, userRecord(user(78, 9, 0, 2))));
    // A dropped onlooker, with no chair, sets neither side's flag.
    EXPECT_TRUE(window.room(4, 102, statusRecord(78, 9, 0xFFFF, 5)));
    EXPECT_EQ(+window.model.clocks().reconnectFlag(1), 0);
    EXPECT_EQ(+window.model.clocks().reconnectFlag(0), 0);
}

} // namespace
} // namespace tabletest
