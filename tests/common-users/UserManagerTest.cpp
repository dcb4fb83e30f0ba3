// The room's and the tables' user managers, read as the transcripts of what
// their sink hears.

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/CGameUserManager.h"
#include "common/CPlazaUserManager.h"
#include "common/CUserInformation.h"
#include "common/IClientUserItem.h"
#include "common/IUserManagerSink.h"
#include "common/UserItemPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Builds a narrow string by keeping the low byte of each UTF-16 unit; it is readable only for the
// ASCII names these tests use.
std::string utf8Name(const IClientUserItem* item)
{
    std::string name;
    for (char16_t unit : const_cast<IClientUserItem*>(item)->Nickname()) name += char(unit);
    return name;
}

// Writes one line per report, reading the item at the moment it is told.
struct RecordingSink : IUserManagerSink {
    // Lines gathered since the last take, in the order the reports arrived.
    std::vector<std::string> lines;
    void OnUserAdded(IClientUserItem* item) override { lines.push_back("added " + utf8Name(item)); }
    // The name is read during the report, so a removal line shows the user as he was before his
    // item is cleared.
    void OnUserRemoved(IClientUserItem* item) override { lines.push_back("removed " + utf8Name(item)); }
    void OnUserChanged(IClientUserItem* item) override
    {
        // The face version is read at report time, so a line shows the version the manager stored
        // before telling.
        lines.push_back("changed " + utf8Name(item) + " face " + std::to_string(item->CustomFaceVersion()));
    }
    void OnUserRelationChanged(IClientUserItem* item, const uint8_t* old) override
    {
        // The old relation byte as passed in, then the byte the item stores after the change.
        lines.push_back("relation " + utf8Name(item) + " " + std::to_string(*old) + "->" +
                        std::to_string(static_cast<CClientUserItem*>(item)->StoredRelation()));
    }
    void OnUserStatusChanged(IClientUserItem* item, const tagUserOldStatus* old) override
    {
        // Prints the old status's device, table, chair, first watched table, status and action,
        // and the old user value, so a transcript line pins each of them.
        lines.push_back(
            "status " + utf8Name(item) + " was device " + std::to_string(old->status.deviceType) + " table " +
            std::to_string(old->status.tableId) + " chair " + std::to_string(old->status.chairId) + " watching " +
            std::to_string(old->status.watchedTables[0]) + " status " + std::to_string(old->status.userStatus) +
            " action " + std::to_string(old->status.statusAction) + " value " + std::to_string(old->userValue));
    }
    void OnUserScoreChanged(IClientUserItem* item, const tagUserScore* old) override
    {
        lines.push_back("score " + utf8Name(item) + " was dan " + std::to_string(old->dan) + " gold " +
                        std::to_string(old->gold) + " draws " + std::to_string(old->draws));
    }
    // Hands back the lines and leaves the sink empty, so each check sees only what happened since
    // the previous take.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

using Lines = std::vector<std::string>;

// A zeroed record with the id and a nickname cut to 11 units. Table and chair are 0xFFFF when not
// given, and all five watched tables are set to 0xFFFF, which marks no table.
tagUserData userRecord(uint32_t id, const char16_t* nickname, uint16_t table = 0xFFFF, uint16_t chair = 0xFFFF)
{
    tagUserData record;
    std::memset(&record, 0, sizeof record);
    record.userId = id;
    storeFieldText(record, offsetof(tagUserData, nickname), 11, nickname);
    record.tableId = table;
    record.chairId = chair;
    for (int i = 0; i < 5; ++i) record.watchedTables[i] = 0xFFFF;
    return record;
}

// A store holding one companion, counting its nickname refreshes.
struct OneCompanionStore : IUserInformation {
    // The single companion: CompanionAt answers only index 0 and FindCompanion only this userId.
    tagCompanionInfo companion;
    // How many times UpdateCompanion was called.
    int updates = 0;
    bool IsReady() const override { return false; }
    bool SetStoreValue(uint32_t) override { return true; }
    tagCompanionInfo* CompanionAt(uint16_t index) override { return index == 0 ? &companion : nullptr; }
    tagCompanionInfo* FindCompanion(uint32_t id) override { return id == companion.userId ? &companion : nullptr; }
    int UpdateCompanion(IClientUserItem*, uint8_t) override
    {
        ++updates;
        return 0;
    }
};

class RoomUsers : public ::testing::Test {
protected:
    // The sink is set before any user arrives, so every report is recorded.
    void SetUp() override { room.SetSink(&sink); }
    RecordingSink sink;
    CPlazaUserManager room;
};

TEST_F(RoomUsers, AKnownUserIsRefreshedSilently)
{
    const tagUserData first = userRecord(5, u"Ann");
    IClientUserItem* item = room.AddOrUpdateUser(&first);
    ASSERT_NE(item, nullptr);
    // Relation 1 gives the item a sort key of 1000.
    item->SetRelation(1);

    tagUserData again = userRecord(5, u"Anna");
    again.gold = 77;
    // A second record with the same id returns the same item, replaces its data and reports
    // nothing.
    EXPECT_EQ(room.AddOrUpdateUser(&again), item);
    EXPECT_EQ(sink.take(), (Lines{"added Ann"}));
    EXPECT_EQ(item->Nickname(), u"Anna");
    EXPECT_EQ(item->Gold(), 77u);
    EXPECT_EQ(item->SortKey(), 1000) << "the relation stays";
    EXPECT_EQ(room.UserCount(), 1u);
    // A null record adds nothing and returns null.
    EXPECT_EQ(room.AddOrUpdateUser(nullptr), nullptr);
}

TEST_F(RoomUsers, RemovalReportsBeforeClearingAndTheItemIsReused)
{
    const tagUserData ann = userRecord(5, u"Ann");
    const tagUserData bob = userRecord(6, u"Bob");
    IClientUserItem* annItem = room.AddOrUpdateUser(&ann);
    IClientUserItem* bobItem = room.AddOrUpdateUser(&bob);
    annItem->SetRelation(1);
    uint8_t companion[64];
    // 'c' fills every byte so later checks can tell which bytes a reused item cleared.
    std::memset(companion, 'c', sizeof companion);
    annItem->SetCompanionData(companion);

    CPlazaUserManager other;
    // A manager refuses an item it does not hold, even a live one from another list.
    EXPECT_FALSE(other.RemoveUser(annItem)) << "not in that list";
    EXPECT_FALSE(room.RemoveUser(nullptr));
    EXPECT_TRUE(room.RemoveUser(annItem));
    EXPECT_FALSE(room.RemoveUser(annItem)) << "already gone";
    EXPECT_EQ(sink.take(), (Lines{"added Ann", "added Bob", "removed Ann"}));
    // After the report the item is cleared: id 0, and with its relation gone a sort key of 0.
    EXPECT_EQ(annItem->UserId(), 0u);
    EXPECT_EQ(annItem->SortKey(), 0);
    EXPECT_EQ(room.UserAt(0), bobItem) << "the gap is closed";
    EXPECT_EQ(room.UserAt(1), nullptr);

    // The next arrival takes the same object; only the record and the first
    // text unit of the companion data start afresh.
    const tagUserData cid = userRecord(7, u"Cid");
    // The freed item goes back to the pool and is the one handed to the next arrival.
    EXPECT_EQ(room.AddOrUpdateUser(&cid), annItem);
    EXPECT_EQ(annItem->Nickname(), u"Cid");
    // Bytes 0 and 1 form the first char16 unit, which is reset; byte 2 keeps the old 'c'.
    EXPECT_EQ(annItem->CompanionData()[0], 0);
    EXPECT_EQ(annItem->CompanionData()[1], 0);
    EXPECT_EQ(annItem->CompanionData()[2], 'c');
    EXPECT_EQ(room.UserAt(1), annItem) << "appended in order of arrival";
}

TEST_F(RoomUsers, LookupsAreExact)
{
    const tagUserData ann = userRecord(5, u"Ann");
    const tagUserData ann2 = userRecord(8, u"Ann");
    IClientUserItem* first = room.AddOrUpdateUser(&ann);
    room.AddOrUpdateUser(&ann2);
    EXPECT_EQ(room.FindUserById(8)->Nickname(), u"Ann");
    EXPECT_EQ(room.FindUserById(9), nullptr);
    // Two users share "Ann"; the one that arrived first is found.
    EXPECT_EQ(room.FindUserByNickname(u"Ann"), first) << "the first match";
    EXPECT_EQ(room.FindUserByNickname(u"ann"), nullptr) << "case counts";
    EXPECT_EQ(room.FindUserByNickname(u"An"), nullptr);
}

TEST_F(RoomUsers, UpdatesReportTheOldValues)
{
    // Table 3, chair 1, with device, score and status values set so the reports below show what
    // was there before each update.
    tagUserData ann = userRecord(5, u"Ann", 3, 1);
    ann.deviceType = 3;
    ann.dan = 2;
    ann.gold = 10;
    ann.draws = 4;
    ann.watchedTables[0] = 9;
    ann.userStatus = 2;
    ann.statusAction = 1;
    ann.userValue = 99;
    IClientUserItem* item = room.AddOrUpdateUser(&ann);
    // Discards the added line so only update reports are compared.
    sink.take();

    tagUserScore score;
    std::memset(&score, 0, sizeof score);
    score.dan = 3;
    score.gold = 20;
    score.draws = 5;
    // The score update reports the old dan, gold and draws, then the item holds the new ones.
    EXPECT_TRUE(room.UpdateUserScore(item, &score));
    EXPECT_EQ(item->Gold(), 20u);

    tagUserStatus status;
    std::memset(&status, 0, sizeof status);
    status.deviceType = 1;
    status.tableId = 4;
    status.chairId = 2;
    status.watchedTables[0] = 11;
    status.userStatus = 4;
    status.statusAction = 3;
    EXPECT_TRUE(room.UpdateUserStatus(item, &status));
    // The status message's device type 1 is not applied.
    EXPECT_EQ(item->DeviceType(), 3) << "the record keeps its device type";
    EXPECT_EQ(item->TableId(), 4);
    EXPECT_EQ(item->WatchedTables()[0], 11) << "the room follows the watched lists";

    // The room's message carries the 31-byte form; its first 27 bytes apply.
    tagUserOldStatus longForm;
    std::memset(&longForm, 0, sizeof longForm);
    // The same status as before except table 6, plus a user value the update must not apply.
    longForm.status = status;
    longForm.status.tableId = 6;
    longForm.userValue = 1234;
    EXPECT_TRUE(room.UpdateUserStatus(item, &longForm));
    EXPECT_EQ(item->TableId(), 6);
    EXPECT_EQ(item->UserValue(), 99u) << "the user value is not part of a status update";

    const uint8_t friendByte = 1;
    EXPECT_TRUE(room.UpdateUserRelation(item, &friendByte));
    // The version is stored before the report, so the changed line shows 12.
    EXPECT_TRUE(room.UpdateUserFaceVersion(item, 12));

    // The second status line shows the first update's values as the old state of the long-form
    // one; value 99 appears in both because the user value never changes.
    EXPECT_EQ(sink.take(),
              (Lines{
                  "score Ann was dan 2 gold 10 draws 4",
                  "status Ann was device 3 table 3 chair 1 watching 9 status 2 action 1 value 99",
                  "status Ann was device 3 table 4 chair 2 watching 11 status 4 action 3 value 99",
                  "relation Ann 0->1",
                  "changed Ann face 12",
              }));
    // A null item is refused without a report.
    EXPECT_FALSE(room.UpdateUserScore(nullptr, &score));
    EXPECT_TRUE(sink.take().empty());
}

TEST_F(RoomUsers, CompanionStoreGivesRelationAndData)
{
    // The store knows user 5 with relation 2, companion data of 'd' and the nickname "A".
    OneCompanionStore store;
    store.companion.userId = 5;
    store.companion.relation = 2;
    std::memset(store.companion.companionData, 'd', 64);
    store.companion.nickname[0] = u'A';
    room.SetCompanionStore(&store);

    const tagUserData ann = userRecord(5, u"Ann");
    IClientUserItem* item = room.AddOrUpdateUser(&ann);
    // Relation 2 adds nothing to the sort key.
    EXPECT_EQ(item->SortKey(), 0) << "an ignored user sorts as none";
    // The store's relation becomes the item's stored byte on arrival.
    EXPECT_EQ(static_cast<CClientUserItem*>(item)->StoredRelation(), 2);
    EXPECT_EQ(item->CompanionData()[63], 'd');
    // The store's nickname "A" differs from the record's "Ann", so UpdateCompanion is called once
    // to refresh it.
    EXPECT_EQ(store.updates, 1) << "the store's nickname differs";

    // The store now holds id 6 under the same nickname as Bob's record.
    store.companion.userId = 6;
    storeBoundedText(store.companion.nickname, 11, u"Bob");
    const tagUserData bob = userRecord(6, u"Bob");
    room.AddOrUpdateUser(&bob);
    EXPECT_EQ(store.updates, 1) << "same nickname";

    // The program's own store stays empty: relation 0.
    CUserInformation empty;
    // Constructing a CUserInformation sets the static instance to it.
    EXPECT_EQ(CUserInformation::instance, &empty);
    EXPECT_EQ(empty.FindCompanion(5), nullptr);
    EXPECT_EQ(empty.CompanionAt(0), nullptr);
    CPlazaUserManager plain;
    plain.SetCompanionStore(&empty);
    // An empty store has no companion for 5, so the stored relation stays 0.
    EXPECT_EQ(static_cast<CClientUserItem*>(plain.AddOrUpdateUser(&ann))->StoredRelation(), 0);
}

// Finding a user by id costs the same in a room of 1,000 users as in one of
// 70,000, the last arrival and an absent id included; positions past 65,535
// are addressed like the first.
TEST(RoomUsersAtScale, AUserIsFoundWithoutGoingThroughTheList)
{
    CPlazaUserManager room;
    // Looks up five ids: 1, the middle one, the newest, one past it and 0. Only those from 1 to
    // newest must be found, and each call must count as one lookup. Returns the average number of
    // comparisons over the five.
    const auto comparisonsPerLookup = [&room](uint32_t newest) {
        const UserLookupCount before = room.lookupCount();
        const uint32_t ids[] = {1, newest / 2, newest, newest + 1, 0};
        for (uint32_t id : ids) EXPECT_EQ(room.FindUserById(id) != nullptr, id >= 1 && id <= newest) << id;
        const UserLookupCount after = room.lookupCount();
        EXPECT_EQ(after.lookups - before.lookups, std::size(ids));
        return double(after.comparisons - before.comparisons) / double(std::size(ids));
    };
    uint32_t id = 0;
    // Ids 1 to 1000, one arrival each.
    while (id < 1000) {
        const tagUserData user = userRecord(++id, u"U");
        room.AddOrUpdateUser(&user);
    }
    // Each AddOrUpdateUser looks its id up once before adding.
    EXPECT_EQ(room.lookupCount().lookups, 1000u) << "one lookup per arrival";
    const double small = comparisonsPerLookup(id);
    // The same room grows to 70,000 users.
    while (id < 70000) {
        const tagUserData user = userRecord(++id, u"U");
        room.AddOrUpdateUser(&user);
    }
    const double large = comparisonsPerLookup(id);
    // At most two comparisons per lookup at both sizes, so the cost does not grow with the room.
    EXPECT_LE(small, 2.0);
    EXPECT_LE(large, 2.0);
    EXPECT_EQ(room.UserCount(), 70000u);
    // 65536 is past what 16 bits hold; the 65,537th arrival sits there.
    ASSERT_NE(room.UserAt(65536), nullptr);
    EXPECT_EQ(room.UserAt(65536)->UserId(), 65537u) << "in order of arrival";
    EXPECT_EQ(room.UserAt(69999)->UserId(), 70000u);
    EXPECT_EQ(room.UserAt(70000), nullptr);
}

// The lookup by id always names the user the list holds under that id,
// however users come, are refreshed, leave and come back, and after the
// room is left; in the room and at a table with its chairs and onlookers.
// Rooms and tables emptying one user at a time, in three orders: each user
// leaving is found with one lookup whatever the size, the others keep their
// order (read by position halfway), and closing the gaps moves each entry a
// bounded number of times, where shifting the tail moved half the room per
// user.
TEST(RoomUsersAtScale, UsersLeaveWithoutGoingThroughOrShiftingTheList)
{
    // One order of leaving: idAt maps steps 0 to users - 1 onto the ids 1 to users.
    struct Order {
        const char* name;
        uint32_t (*idAt)(uint32_t step, uint32_t users); // ids 1 .. users
    };
    // For 1000 users, the third order removes 1, 3, ..., 999 in steps 0 to 499, then 2, 4, ...,
    // 1000.
    const Order orders[] = {
        {"in order of arrival", [](uint32_t step, uint32_t) { return step + 1; }},
        {"newest first", [](uint32_t step, uint32_t users) { return users - step; }},
        {"every other, then the rest",
         [](uint32_t step, uint32_t users) { return step < users / 2 ? 2 * step + 1 : 2 * (step - users / 2) + 2; }},
    };
    // The ids left after `removed` steps, in order of arrival.
    const auto remaining = [](const Order& order, uint32_t users, uint32_t removed) {
        // Indexed by id; slot 0 stays unused.
        std::vector<bool> gone(users + 1, false);
        for (uint32_t step = 0; step < removed; ++step) gone[order.idAt(step, users)] = true;
        std::vector<uint32_t> ids;
        for (uint32_t id = 1; id <= users; ++id)
            if (!gone[id]) ids.push_back(id);
        return ids;
    };
    for (const uint32_t users : {1000u, 30000u}) {
        for (const Order& order : orders) {
            SCOPED_TRACE(std::to_string(users) + " users leaving " + order.name);
            CPlazaUserManager room;
            CGameUserManager table;
            // Users from userRecord have table 0xFFFF, so none sits at table 3 and each is listed
            // as an onlooker.
            table.SetTableId(3);
            for (uint32_t id = 1; id <= users; ++id) {
                const tagUserData user = userRecord(id, u"U");
                room.AddOrUpdateUser(&user);
                table.AddOrUpdateUser(&user, 0, nullptr); // an onlooker: table 0xFFFF
            }
            ASSERT_EQ(table.OnlookerCount(), users);
            // Counters taken after the arrivals, so only the leaving is measured.
            const UserLookupCount roomBefore = room.lookupCount(), tableBefore = table.lookupCount();
            for (uint32_t step = 0; step < users; ++step) {
                const uint32_t id = order.idAt(step, users);
                IClientUserItem* leaving = room.FindUserById(id);
                ASSERT_NE(leaving, nullptr) << id;
                ASSERT_TRUE(room.RemoveUser(leaving));
                // The second removal must fail; it is counted among the lookups checked below.
                ASSERT_FALSE(room.RemoveUser(leaving)) << "gone already";
                ASSERT_TRUE(table.RemoveUser(table.FindUserById(id)));
                // Positions are compared with the expected survivors only once, after users / 2
                // have left: for 1000 users, after 500.
                if (step + 1 != users / 2) continue;
                const std::vector<uint32_t> left = remaining(order, users, step + 1);
                ASSERT_EQ(room.UserCount(), left.size());
                ASSERT_EQ(table.OnlookerCount(), left.size());
                for (size_t at = 0; at < left.size(); ++at) {
                    ASSERT_EQ(room.UserAt(uint32_t(at))->UserId(), left[at]) << at;
                    ASSERT_EQ(table.OnlookerAt(uint16_t(at))->UserId(), left[at]) << at;
                }
                EXPECT_EQ(room.UserAt(uint32_t(left.size())), nullptr);
            }
            EXPECT_EQ(room.UserCount(), 0u);
            EXPECT_EQ(room.UserAt(0), nullptr);
            EXPECT_EQ(table.OnlookerCount(), 0u);
            // The same bounds hold for the room and the table, each against its own counters.
            for (const auto& [before, after] :
                 {std::pair{roomBefore, room.lookupCount()}, std::pair{tableBefore, table.lookupCount()}}) {
                // Per user: the lookup by id, the removal by identity (and
                // in the room the second removal that finds nothing).
                EXPECT_LE(after.lookups - before.lookups, 3u * users);
                // On average at most four comparisons per user leaving.
                EXPECT_LE(double(after.comparisons - before.comparisons) / users, 4.0);
                // Entries moved to close gaps: at most three per user in total.
                EXPECT_LE(after.moved - before.moved, 3u * users);
            }
        }
    }
}

TEST(UsersById, FollowTheListsThroughEveryChange)
{
    CPlazaUserManager room;
    CGameUserManager table;
    table.SetTableId(3);
    const uint8_t companion[64] = {};
    // Linear scans of the room list, and of chairs 0 to 3 then the onlookers. The lookups by id
    // must return the same item as these for each id.
    const auto roomScan = [&room](uint32_t id) -> IClientUserItem* {
        for (uint32_t i = 0; i < room.UserCount(); ++i)
            if (room.UserAt(i)->UserId() == id) return room.UserAt(i);
        return nullptr;
    };
    const auto tableScan = [&table](uint32_t id) -> IClientUserItem* {
        for (uint16_t chair = 0; chair < 4; ++chair)
            if (table.ChairUser(chair) && table.ChairUser(chair)->UserId() == id) return table.ChairUser(chair);
        for (uint16_t i = 0; i < table.OnlookerCount(); ++i)
            if (table.OnlookerAt(i)->UserId() == id) return table.OnlookerAt(i);
        return nullptr;
    };
    const auto agree = [&](const char* step) {
        // Ids 0 to 40 cover every id used, plus 0, which no user has.
        for (uint32_t id = 0; id <= 40; ++id) {
            EXPECT_EQ(room.FindUserById(id), roomScan(id)) << step << ": room, user " << id;
            EXPECT_EQ(table.FindUserById(id), tableScan(id)) << step << ": table, user " << id;
        }
    };
    uint32_t seed = 7;
    // A linear congruential generator from seed 7, so each run takes the same steps. Shifting off
    // the low 8 bits avoids their short periods.
    const auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    for (int round = 0; round < 3; ++round) {
        for (int step = 0; step < 300; ++step) {
            // Ids 1 to 40, chairs 0 to 5 and table 3 or 5. Chairs 4 and 5 are refused at table 3,
            // and table 5 makes an onlooker. Two steps in three add or refresh, and one removes.
            const uint32_t id = 1 + next(40);
            const uint16_t chair = uint16_t(next(6));
            const tagUserData user = userRecord(id, u"U", next(2) ? 3 : 5, chair);
            switch (next(3)) {
            case 0:
            case 1:
                room.AddOrUpdateUser(&user);
                table.AddOrUpdateUser(&user, 0, companion);
                break;
            // An absent id gives null, which both managers refuse without change.
            default: room.RemoveUser(room.FindUserById(id)); table.RemoveUser(table.FindUserById(id));
            }
        }
        agree("after the changes");
        // After the first round both lists are emptied without reports, and the later rounds start
        // from empty lists.
        if (round == 0) {
            room.RemoveAllSilently();
            table.ClearUsers();
            EXPECT_EQ(room.FindUserById(1), nullptr);
            agree("after leaving");
        }
    }
}

TEST(RoomUsersWithoutSink, WorkSilentlyAndGiveItemsBackOnDestruction)
{
    // The room pool is shared by every room manager, so the test takes the count before and
    // compares with at least.
    const int idle = UserItemPool::roomPool().idleCount();
    {
        CPlazaUserManager room;
        const tagUserData ann = userRecord(1, u"Ann");
        const tagUserData bob = userRecord(2, u"Bob");
        IClientUserItem* item = room.AddOrUpdateUser(&ann);
        room.AddOrUpdateUser(&bob);
        EXPECT_TRUE(room.UpdateUserFaceVersion(item, 3));
        EXPECT_TRUE(room.RemoveUser(item));
    }
    // Ann's item goes back on removal and Bob's when the manager is destroyed, so at least two
    // items are idle.
    EXPECT_GE(UserItemPool::roomPool().idleCount(), std::max(idle, 2));
}

class TableUsers : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.SetSink(&sink);
        // Only records naming table 3 with a valid chair are seated; others become onlookers.
        table.SetTableId(3);
    }
    RecordingSink sink;
    CGameUserManager table;
    // 64 zero bytes of companion data, passed with each add.
    const uint8_t companion[64] = {};
};

TEST_F(TableUsers, SeatsPlayersAndListsOnlookers)
{
    // Table 3 chairs 0 and 3; Cid at table 5 (an onlooker here); Dan at chair 4; and Eve at table
    // 3 with no chair.
    const tagUserData ann = userRecord(1, u"Ann", 3, 0);
    const tagUserData bob = userRecord(2, u"Bob", 3, 3);
    const tagUserData cid = userRecord(3, u"Cid", 5, 1);
    const tagUserData dan = userRecord(4, u"Dan", 3, 4);
    const tagUserData eve = userRecord(5, u"Eve", 3, 0xFFFF);
    // The second argument is the relation; Ann's 1 gives her a sort key of 1000.
    IClientUserItem* annItem = table.AddOrUpdateUser(&ann, 1, companion);
    IClientUserItem* bobItem = table.AddOrUpdateUser(&bob, 0, companion);
    IClientUserItem* cidItem = table.AddOrUpdateUser(&cid, 2, companion);
    // Refused adds return null and report nothing, as the transcript below shows.
    EXPECT_EQ(table.AddOrUpdateUser(&dan, 0, companion), nullptr) << "no chair 4";
    EXPECT_EQ(table.AddOrUpdateUser(&eve, 0, companion), nullptr) << "no chair 0xFFFF";
    // Re-adding Ann with relation 0 keeps the relation from her first add.
    EXPECT_EQ(table.AddOrUpdateUser(&ann, 0, companion), annItem) << "known: refreshed";
    EXPECT_EQ(sink.take(), (Lines{"added Ann", "added Bob", "added Cid"}));

    EXPECT_EQ(table.ChairUser(0), annItem);
    EXPECT_EQ(table.ChairUser(1), nullptr);
    EXPECT_EQ(table.ChairUser(3), bobItem);
    EXPECT_EQ(table.ChairUser(4), nullptr);
    EXPECT_EQ(table.OnlookerAt(0), cidItem);
    EXPECT_EQ(table.OnlookerAt(1), nullptr);
    EXPECT_EQ(table.OnlookerCount(), 1u);
    EXPECT_EQ(annItem->SortKey(), 1000) << "the relation given on the first add";
    EXPECT_EQ(table.FindUserById(3), cidItem);
    EXPECT_EQ(table.FindUserByNickname(u"Bob"), bobItem);
    EXPECT_EQ(table.FindUserByNickname(u"BOB"), nullptr);
}

TEST_F(TableUsers, RemovalChecksWhereTheUserIs)
{
    const tagUserData ann = userRecord(1, u"Ann", 3, 0);
    const tagUserData cid = userRecord(3, u"Cid", 5, 1);
    IClientUserItem* annItem = table.AddOrUpdateUser(&ann, 0, companion);
    IClientUserItem* cidItem = table.AddOrUpdateUser(&cid, 0, companion);
    sink.take();

    // Ann's record now names chair 2, which does not hold her.
    annItem->UserData()->chairId = 2;
    // Removal goes by the chair in the record. Chair 2 does not hold her, so nothing is removed or
    // reported.
    EXPECT_FALSE(table.RemoveUser(annItem));
    annItem->UserData()->chairId = 0;
    EXPECT_FALSE(table.RemoveUser(nullptr));
    EXPECT_TRUE(table.RemoveUser(annItem));
    EXPECT_TRUE(table.RemoveUser(cidItem));
    // Cid is no longer listed, so a second removal fails.
    EXPECT_FALSE(table.RemoveUser(cidItem));
    EXPECT_EQ(sink.take(), (Lines{"removed Ann", "removed Cid"}));
    EXPECT_EQ(table.ChairUser(0), nullptr);
    EXPECT_EQ(table.OnlookerCount(), 0u);
    EXPECT_EQ(annItem->UserId(), 0u);
}

TEST_F(TableUsers, ClearUsersIsSilentAndItemsComeBack)
{
    const tagUserData ann = userRecord(1, u"Ann", 3, 0);
    const tagUserData cid = userRecord(3, u"Cid", 5, 1);
    table.AddOrUpdateUser(&ann, 0, companion);
    IClientUserItem* cidItem = table.AddOrUpdateUser(&cid, 0, companion);
    sink.take();

    // ClearUsers empties chairs and onlookers without a report.
    table.ClearUsers();
    EXPECT_TRUE(sink.take().empty());
    for (uint16_t chair = 0; chair < 4; ++chair) EXPECT_EQ(table.ChairUser(chair), nullptr);
    EXPECT_EQ(table.OnlookerCount(), 0u);
    EXPECT_EQ(cidItem->Nickname(), u"Cid") << "contents are left as they were";

    // The onlookers went back last, so the next user reuses Cid's item.
    const tagUserData bob = userRecord(2, u"Bob", 3, 1);
    // Bob's record overwrites the reused item's old contents.
    EXPECT_EQ(table.AddOrUpdateUser(&bob, 0, companion), cidItem);
    EXPECT_EQ(cidItem->Nickname(), u"Bob");
}

TEST_F(TableUsers, StatusUpdatesFollowOnlyTheSeat)
{
    tagUserData ann = userRecord(1, u"Ann", 3, 0);
    ann.deviceType = 3;
    ann.watchedTables[0] = 8;
    ann.userStatus = 2;
    ann.userValue = 5;
    IClientUserItem* item = table.AddOrUpdateUser(&ann, 0, companion);
    sink.take();

    tagUserStatus status;
    std::memset(&status, 0, sizeof status);
    status.tableId = 3;
    status.chairId = 1;
    status.watchedTables[0] = 9;
    status.userStatus = 4;
    status.statusAction = 6;
    // At the table the update moves Ann to chair 1 and status 4.
    EXPECT_TRUE(table.UpdateUserStatus(item, &status));
    EXPECT_EQ(item->ChairId(), 1);
    EXPECT_EQ(item->UserStatus(), 4);
    EXPECT_EQ(item->WatchedTables()[0], 8) << "the table does not follow the watched lists";

    tagUserScore score;
    std::memset(&score, 0, sizeof score);
    score.gold = 1;
    EXPECT_TRUE(table.UpdateUserScore(item, &score));
    const uint8_t ignored = 2;
    EXPECT_TRUE(table.UpdateUserRelation(item, &ignored));
    EXPECT_TRUE(table.NotifyUserChanged(item));
    EXPECT_TRUE(table.NotifyUserChanged(item, 21));
    // The relation byte 2 is applied and reported as 0->2. NotifyUserChanged without a version
    // reports face 0, and with 21 reports 21.
    EXPECT_EQ(sink.take(),
              (Lines{
                  "status Ann was device 3 table 3 chair 0 watching 0 status 2 action 0 value 5",
                  "score Ann was dan 0 gold 0 draws 0",
                  "relation Ann 0->2",
                  "changed Ann face 0",
                  "changed Ann face 21",
              }));
}

TEST_F(TableUsers, ANewUserInAnOccupiedChairRemovesTheOldOneProperly)
{
    const tagUserData ann = userRecord(1, u"Ann", 3, 2);
    const tagUserData bob = userRecord(2, u"Bob", 3, 2);
    table.AddOrUpdateUser(&ann, 0, companion);
    IClientUserItem* bobItem = table.AddOrUpdateUser(&bob, 0, companion);
    // The displaced user's removal is reported before the newcomer's arrival.
    EXPECT_EQ(sink.take(), (Lines{"added Ann", "removed Ann", "added Bob"}));
    EXPECT_EQ(table.ChairUser(2), bobItem);
    // Ann's id no longer finds anyone once Bob holds her chair.
    EXPECT_EQ(table.FindUserById(1), nullptr);
}

// A sink that lets the next user in while it hears of a leaver, as a window
// does when the room forwards the next record from inside the report.
struct AddingOnRemovalSink : RecordingSink {
    // Called from the first removal report only; added keeps the item it returned and stops
    // further calls.
    std::function<IClientUserItem*()> addNext;
    IClientUserItem* added = nullptr;
    void OnUserRemoved(IClientUserItem* item) override
    {
        // The base records the line first, so the transcript shows the removal before the arrival
        // made inside it.
        RecordingSink::OnUserRemoved(item);
        if (!added) added = addNext();
    }
};

TEST(TableUsersReentered, ALeaversItemIsNotHandedOutWhileHisRemovalIsReported)
{
    // Both ways out of a chair: removed, and displaced by a newcomer.
    for (const bool displaced : {false, true}) {
        SCOPED_TRACE(displaced ? "displaced" : "removed");
        AddingOnRemovalSink sink;
        CGameUserManager table;
        table.SetSink(&sink);
        table.SetTableId(3);
        const tagUserData cid = userRecord(7, u"Cid", 3, 1);
        // Cid's record names chair 1, so during Ann's removal report he goes to a chair other than
        // hers.
        sink.addNext = [&] { return table.AddOrUpdateUser(&cid, 0, nullptr); };
        const tagUserData ann = userRecord(1, u"Ann", 3, 0);
        IClientUserItem* annItem = table.AddOrUpdateUser(&ann, 0, nullptr);
        // Displaced: Bob takes Ann's chair 0, which removes her. Otherwise she is removed
        // directly. Either way her removal report lets Cid in.
        if (displaced) {
            const tagUserData bob = userRecord(2, u"Bob", 3, 0);
            table.AddOrUpdateUser(&bob, 0, nullptr);
        } else {
            table.RemoveUser(annItem);
        }
        ASSERT_NE(sink.added, nullptr);
        // Cid must not receive Ann's item, which is cleared right after her report.
        EXPECT_NE(sink.added, annItem);
        EXPECT_EQ(sink.added->UserId(), 7u) << "the newcomer keeps his record";
        EXPECT_EQ(table.ChairUser(1), sink.added);
        EXPECT_EQ(table.FindUserById(7), sink.added);
        EXPECT_EQ(annItem->UserId(), 0u) << "the leaver is cleared";
    }
}

// The room's users likewise: a user let in while a leaver's removal is
// reported gets an item of his own.
TEST(RoomUsersReentered, ALeaversItemIsNotHandedOutWhileHisRemovalIsReported)
{
    AddingOnRemovalSink sink;
    CPlazaUserManager room;
    room.SetSink(&sink);
    const tagUserData cid = userRecord(7, u"Cid");
    sink.addNext = [&] { return room.AddOrUpdateUser(&cid); };
    const tagUserData ann = userRecord(1, u"Ann");
    IClientUserItem* annItem = room.AddOrUpdateUser(&ann);
    // The removal report runs addNext, which brings Cid in during the removal.
    ASSERT_TRUE(room.RemoveUser(annItem));
    ASSERT_NE(sink.added, nullptr);
    EXPECT_NE(sink.added, annItem);
    EXPECT_EQ(sink.added->UserId(), 7u) << "the newcomer keeps his record";
    EXPECT_EQ(room.FindUserById(7), sink.added);
    EXPECT_EQ(annItem->UserId(), 0u) << "the leaver is cleared";
}

TEST(TableUsersDestruction, IsSilentAndFillsThePool)
{
    RecordingSink sink;
    // The table pool is shared, so the count is taken before and compared with at least.
    const int idle = UserItemPool::tablePool().idleCount();
    {
        CGameUserManager table;
        table.SetSink(&sink);
        table.SetTableId(1);
        const tagUserData ann = userRecord(1, u"Ann", 1, 0);
        // Ann is seated at table 1; Cid's table 2 makes him an onlooker.
        const tagUserData cid = userRecord(3, u"Cid", 2, 0);
        table.AddOrUpdateUser(&ann, 0, nullptr);
        table.AddOrUpdateUser(&cid, 0, nullptr);
        sink.take();
    }
    // Destroying the manager reports nothing, while both items go back to the pool.
    EXPECT_TRUE(sink.take().empty());
    EXPECT_GE(UserItemPool::tablePool().idleCount(), std::max(idle, 2));
}

} // namespace
