// The table-state messages of main 4 from the loopback game server into the
// table list: exact sizes and whole multiples, unknown tables skipped, the
// four-player room's mode, the idle reset, the room's rule block and the
// voice seats, and a room that goes while its tables are resorted.
// Transcripts show what went over the wire.

#include "session/TableState.h"
#include "common/BoundedText.h"
#include "common/TableRuleBlock.h"
#include "engine/base/Scheduler.h"
#include "screens/room/RoomTableListView.h"
#include "tests/screens-room/RoomFixture.h"
#include "tests/screens-room/ShippedRoomScript.h"
#include "tests/server/ServerScript.h"
#include "tests/server/TestServer.h"
#include "tests/support/TestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace roomtest {
// Apart from the other files' helpers of the same names when batched with them.
namespace tablestate {
namespace {

using qptest::operator+;

using Lines = std::vector<std::string>;

template <typename Record>
Bytes bytesOf(std::initializer_list<Record> records, size_t extra = 0)
{
    Bytes bytes;
    for (const Record& record : records) {
        const auto* raw = reinterpret_cast<const uint8_t*>(&record);
        bytes.insert(bytes.end(), raw, raw + sizeof record);
    }
    bytes.resize(bytes.size() + extra, 0);
    return bytes;
}

TableStatus status(uint16_t table, uint8_t mode, uint8_t state, uint16_t users = 0, uint8_t locked = 0)
{
    TableStatus record{};
    record.tableId = table;
    record.mode = mode;
    record.unread = 0xEE;
    record.status = state;
    record.userCount = users;
    record.word7 = 0x01020304;
    record.locked = locked;
    record.word13 = 0x0506;
    return record;
}

TableGameInfo gameInfo(uint16_t table, const std::u16string& black, const std::u16string& white)
{
    TableGameInfo record{};
    record.tableId = table;
    std::memcpy(record.playerNames[0], black.data(), black.size() * 2);
    std::memcpy(record.playerNames[1], white.data(), white.size() * 2);
    record.playerDans[0] = 3;
    record.playerDans[1] = 7;
    record.word107 = 0x0A0B;
    record.byte109 = 9;
    return record;
}

TableSeatInfo seats(uint16_t table, uint8_t fill)
{
    TableSeatInfo record{};
    record.tableId = table;
    std::memset(record.seats, fill, sizeof record.seats);
    return record;
}

class TableStates : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        ASSERT_TRUE(server.isRunning());
    }
    void TearDown() override
    {
        RoomTest::TearDown();
        server.stop();
    }

    // Logged on, in the room, with the room configuration of `kind`.
    void enterRoom(uint16_t kind, uint16_t tables)
    {
        enter(server.port(), kind);
        ASSERT_TRUE(server.waitForMessage(1, 1));
        server.send(1, 100, Bytes(8, 0));
        server.send(2, 101, le({{tables, 2}, {2, 2}, {kind, 2}, {0, 4}}));
        server.send(1, 102);
        ASSERT_TRUE(settle([&] { return room->getStage() == RoomLayer::kStageInRoom; }));
        ASSERT_EQ(room->session().tables().size(), tables);
        // The present query after the logon comes before the transcript starts.
        ASSERT_TRUE(server.waitForMessage(3, 120));
        room->hooks.clear();
        _start = server.transcript().size();
    }
    // Sends and waits until the room has taken the message.
    void send(uint16_t sub, const Bytes& body)
    {
        const size_t before = room->hooks.size();
        server.send(4, sub, body);
        ASSERT_TRUE(settle([&] { return room->hooks.size() > before; }));
    }
    static Bytes le(std::initializer_list<std::pair<uint32_t, int>> fields)
    {
        Bytes bytes;
        for (const auto& [value, size] : fields)
            for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
        return bytes;
    }
    const TableStatusBlock& block(uint16_t table) { return *room->session().tables().getTableState(table); }
    const TableStatusBlock& shown(uint16_t table) { return room->session().tables().findItem(table)->displayedState; }

    Lines newLines() const
    {
        const Lines all = server.transcript();
        return Lines(all.begin() + std::min(_start, all.size()), all.end());
    }

    TestServer server;
    size_t _start = 0;
};

TEST_F(TableStates, SizesDecideAndUnknownTablesAreSkipped)
{
    enterRoom(3, 40);
    send(100, bytesOf({status(2, 6, 1, 3, 1)}));
    send(101, bytesOf({status(3, 2, 1, 5), status(9, 4, 2)}));
    send(101, bytesOf({status(4, 3, 1), status(5, 3, 1)}, 1)); // 35: ignored whole
    send(100, bytesOf({status(40, 6, 1)})); // no table 40
    send(100, bytesOf({status(6, 6, 1)}, 1)); // 18
    send(102, bytesOf({gameInfo(2, u"黑方", u"白方")}));
    send(103, bytesOf({gameInfo(3, u"甲", u"乙"), gameInfo(41, u"丙", u"丁"), gameInfo(9, u"戊", u"己")}));
    send(103, bytesOf({gameInfo(5, u"甲", u"乙")}, 96)); // 193
    send(104, bytesOf({seats(2, 0x21)}));
    send(105, bytesOf({seats(3, 0x31), seats(9, 0x91)}));
    send(104, Bytes(81, 0));

    EXPECT_EQ(newLines(),
              (Lines{"S>C 4/100 (17)", "S>C 4/101 (34)", "S>C 4/101 (35)", "S>C 4/100 (17)", "S>C 4/100 (18)",
                     "S>C 4/102 (97)", "S>C 4/103 (291)", "S>C 4/103 (193)", "S>C 4/104 (82)", "S>C 4/105 (164)",
                     "S>C 4/104 (81)"}));

    // Table 2: every field of the status at its place, names, dans, seats.
    const TableStatusBlock& two = block(2);
    EXPECT_EQ(+two.mode, 6);
    EXPECT_EQ(+two.status, 1);
    EXPECT_EQ(+two.userCount, 3);
    EXPECT_EQ(+two.word7, 0x01020304u);
    EXPECT_EQ(+two.locked, 1);
    EXPECT_EQ(+two.word13, 0x0506);
    EXPECT_EQ(boundedText(two.playerNames[1], 11), u"白方");
    EXPECT_EQ(+two.playerDans[1], 7);
    EXPECT_EQ(+two.word107, 0x0A0B);
    EXPECT_EQ(+two.byte109, 9);
    EXPECT_EQ(+two.seats[4][15], 0x21);
    EXPECT_EQ(std::memcmp(&shown(2), &two, sizeof two), 0);
    EXPECT_EQ(room->session().tables().findTableView(2)->chairCount, 2);

    // The lists reached both known tables.
    EXPECT_EQ(+block(3).mode, 2);
    EXPECT_EQ(+block(3).userCount, 5);
    EXPECT_EQ(+block(9).mode, 4);
    EXPECT_EQ(+block(9).matchOnly, 1); // a match-only table keeps its mark
    EXPECT_EQ(shown(9).matchOnly, 1);
    EXPECT_EQ(boundedText(block(9).playerNames[0], 11), u"戊");
    EXPECT_EQ(+block(9).seats[0][0], 0x91);
    EXPECT_EQ(+block(3).seats[0][0], 0x31);
    // Nothing of the ignored messages arrived.
    for (uint16_t table : {4, 5, 6}) {
        EXPECT_EQ(+block(table).mode, 127) << table;
        EXPECT_EQ(+block(table).playerNames[0][0], 0) << table;
    }
}

TEST_F(TableStates, FourPlayerRoomsForceModeSevenOnlyForSingleRecords)
{
    enterRoom(4, 10);
    EXPECT_EQ(shown(0).mode, 7);
    EXPECT_EQ(+block(0).mode, 127);
    send(100, bytesOf({status(1, 6, 1)}));
    send(101, bytesOf({status(2, 6, 1)}));
    EXPECT_EQ(+block(1).mode, 7);
    EXPECT_EQ(room->session().tables().findTableView(1)->chairCount, 4);
    EXPECT_EQ(+block(2).mode, 6);
    EXPECT_EQ(room->session().tables().findTableView(2)->chairCount, 2);
}

TEST_F(TableStates, AnIdleStatusClearsTheLastGame)
{
    enterRoom(3, 10);
    for (uint16_t table : {1, 2}) {
        send(100, bytesOf({status(table, 6, 3, 2)}));
        send(102, bytesOf({gameInfo(table, u"黑方", u"白方")}));
        send(104, bytesOf({seats(table, 0x55)}));
        ASSERT_EQ(block(table).playerDans[0], 3);
    }
    send(100, bytesOf({status(1, 6, 4)}));
    send(101, bytesOf({status(2, 6, 4, 1)}));
    for (uint16_t table : {1, 2}) {
        const TableStatusBlock& idle = block(table);
        EXPECT_EQ(+idle.status, 4);
        TableStatusBlock zero{};
        EXPECT_EQ(std::memcmp(idle.playerNames, zero.playerNames, sizeof zero.playerNames), 0) << table;
        EXPECT_EQ(std::memcmp(idle.playerDans, zero.playerDans, 4), 0) << table;
        EXPECT_EQ(std::memcmp(idle.seats, zero.seats, sizeof zero.seats), 0) << table;
        EXPECT_EQ(+idle.word107, 0);
        EXPECT_EQ(+idle.byte109, 4);
        EXPECT_EQ(+idle.word13, 0x0506); // the status itself is kept
        EXPECT_EQ(shown(table).byte109, 4);
    }
}

TEST_F(TableStates, TheRuleBlockIsKeptUntilLeavingAndVoiceSeatsGoToTheWindow)
{
    enterRoom(3, 10);
    TableRuleBlock rules{};
    const std::u16string name = u"欢迎光临";
    std::memcpy(rules.tableName, name.data(), name.size() * 2);
    rules.gameMode = 6;
    rules.mainMinutes = 15;
    rules.optionBits = 0x80;
    send(150, bytesOf({rules}, 1)); // 112: ignored
    EXPECT_EQ(+room->session().ruleBlock().gameMode, 0); // packed: by value
    send(150, bytesOf({rules}));
    EXPECT_EQ(std::memcmp(&room->session().ruleBlock(), &rules, sizeof rules), 0);
    EXPECT_EQ(+block(0).mode, 127); // no table changes

    send(160, Bytes(42, 0));
    send(160, le({{5, 2}}) + Bytes(41, 7));
    EXPECT_EQ(room->hooks,
              (Lines{"table 150 (112)", "table 150 (111)", "table 160 (42)", "table 160 (43)", "voice 5"}));

    addOwnUser(1);
    room->leaveRoom();
    EXPECT_EQ(+room->session().ruleBlock().gameMode, 0); // packed: by value
    EXPECT_EQ(+room->session().ruleBlock().mainMinutes, 0); // packed: by value
    EXPECT_EQ(room->session().tables().size(), 0u);
}

// One 17-byte state for the last of 65,535 tables turning it to match mode:
// no row is built off screen (building every row up to it froze the room
// for minutes); the next resort puts it first with only a page of rows.
TEST_F(TableStates, AMatchTableFarDownBuildsNoRowsUntilTheResortPromotesIt)
{
    std::istringstream text("port 0\n"
                            "on 1 1 reply 1 100 00000000 00000000\n"
                            "on 1 1 reply 2 101 ffff 0200 0300 00000000\n"
                            "on 1 1 reply 1 102\n"
                            "on 1 1 reply 4 100 feff030001000200000000000000000000\n");
    ServerScript script;
    std::string error;
    ASSERT_TRUE(script.parse(text, error)) << error;
    script.applyTo(server);

    enter(server.port());
    ASSERT_TRUE(settle([&] { return !room->hooks.empty() && room->hooks.back() == "table 100 (17)"; }));
    GameListModel& list = room->session().tables();
    ASSERT_EQ(list.size(), 65535u);
    EXPECT_EQ(+shown(65534).mode, 3);
    EXPECT_LE(list.builtRows(), 20); // a load builds 20 rows
    EXPECT_TRUE(list.isResortPending());

    list.resortIfPending();
    EXPECT_EQ(list.builtRows(), 20);
    EXPECT_EQ(list.itemAtRow(0)->tableId, 65534);
    EXPECT_EQ(list.itemAtRow(1)->tableId, 0);
    EXPECT_EQ(list.findItem(65534), list.itemAtRow(0));
}

// The room goes while the timer's resort of its tables is under way, its
// layer released as the main scene's end releases it: the scheduler holds
// nothing for the gone list, and the frames after it run as before.
TEST_F(TableStates, ARoomThatGoesMidResortLeavesNothingScheduled)
{
    enterRoom(3, 40);
    Bytes states;
    for (uint16_t id = 0; id < 40; ++id) {
        const TableStatus record = status(id, uint8_t(7 - id % 8), 1);
        const auto* raw = reinterpret_cast<const uint8_t*>(&record);
        states.insert(states.end(), raw, raw + sizeof record);
    }
    send(101, states);
    GameListModel& tables = room->session().tables();
    ASSERT_TRUE(tables.isResortPending());
    // Every entry the resort handles costs a whole frame's 8 ms: a frame does one step of it.
    room->session().workClock = [&tables] { return int64_t(tables.resortWork()) * 8000; };
    tickAt(10);
    engine->step();
    ASSERT_TRUE(tables.isResorting()) << "still under way after a frame";
    const RoomTableListView* list = &room->tableListView();
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    ASSERT_TRUE(scheduler->isScheduled(RoomTableListView::kResortKey, list));

    room->connection().stopNetworkThread();
    room->release();
    room = nullptr;
    EXPECT_FALSE(scheduler->isScheduled(RoomTableListView::kResortKey, list));
    engine->step(3);
}

TEST_F(TableStates, TheShippedTableScriptFillsTheList)
{
    applyShippedRoomScript("room-tables.script", server);
    if (HasFatalFailure() || IsSkipped()) return;

    enter(server.port());
    ASSERT_TRUE(settle([&] { return !room->hooks.empty() && room->hooks.back() == "table 102 (97)"; }));
    // The present query goes out as the room is entered, before the tables
    // are read: the client has sent it, the server need not have it yet.
    ASSERT_TRUE(server.waitForMessage(3, 120));
    EXPECT_EQ(server.transcript(),
              (Lines{"C>S 1/1 (145)", "S>C 1/100 (8)", "S>C 2/101 (10)", "S>C 1/102 (0)", "S>C 4/101 (680)",
                     "S>C 4/102 (97)", "C>S 3/120 (0)"}));
    GameListModel& list = room->session().tables();
    ASSERT_EQ(list.size(), 40u);
    EXPECT_EQ(+block(8).mode, 7);
    EXPECT_EQ(room->session().tables().findTableView(8)->chairCount, 4);
    EXPECT_EQ(+block(9).mode, 127);
    EXPECT_EQ(+block(9).matchOnly, 1);
    EXPECT_EQ(+block(4).locked, 1);
    EXPECT_EQ(+block(17).locked, 1);
    EXPECT_EQ(+block(2).status, 3);
    EXPECT_EQ(boundedText(block(2).playerNames[0], 11), u"黑方棋手");
    EXPECT_EQ(+block(2).playerDans[0], 5);
    list.resort();
    EXPECT_EQ(list.builtRows(), 20);
    EXPECT_EQ(list.itemAtRow(0)->displayedState.mode, 0);
}

} // namespace
} // namespace tablestate
} // namespace roomtest
