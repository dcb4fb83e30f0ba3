// The room's connection against the loopback game server: the logon and
// its replies as transcripts, the stages, the connection flags handled by
// the timer, the heartbeat, reconnecting by request, leaving and switching
// servers. Ticks are injected; the pump runs in frames without time.

#include "common/RoomTableRecords.h"
#include "common/UserItemPool.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "screens/login/LoginHost.h"
#include "screens/login/LoginManager.h"
#include "session/RoomCatalogue.h"
#include "session/TableState.h"
#include "tests/screens-room/RoomFixture.h"
#include "tests/screens-room/ShippedRoomScript.h"
#include "tests/server/ClosedPort.h"
#include "tests/server/ServerScript.h"
#include "tests/server/SilentPort.h"
#include "tests/server/TestServer.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Settle.h"
#include "tests/support/TestBytes.h"
#include "widgets/UserListControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace roomtest {
namespace {

using qptest::operator+;

using Lines = std::vector<std::string>;

const char* const kLost = "消息|您和游戏房间的连接已断开,请重新进入！";

Bytes u32s(std::initializer_list<uint32_t> words)
{
    Bytes bytes;
    for (uint32_t word : words)
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(word >> (8 * i)));
    return bytes;
}

Bytes utf16(const std::u16string& text, bool terminated = true)
{
    Bytes bytes;
    for (char16_t unit : text) {
        bytes.push_back(uint8_t(unit));
        bytes.push_back(uint8_t(unit >> 8));
    }
    if (terminated) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// "main/sub" of what one connection carried.
Lines sessionLines(const TestServer& server, int session)
{
    Lines lines;
    for (const ReceivedMessage& message : server.received())
        if (message.session == session)
            lines.push_back(std::to_string(message.mainCommand) + "/" + std::to_string(message.subCommand));
    return lines;
}

// A user-entered record (3/100, 46 bytes): standing, or seated at a chair.
Bytes enteredUser(uint32_t userId, uint16_t table = kInvalidTableId, uint16_t chair = kInvalidChairId)
{
    UserEnteredRecord record{};
    record.userId = userId;
    record.tableId = table;
    record.chairId = chair;
    for (uint16_t& watched : record.watchedTables) watched = kInvalidTableId;
    record.userStatus = table == kInvalidTableId ? 1 : 2;
    record.dan = 3;
    const auto* raw = reinterpret_cast<const uint8_t*>(&record);
    return Bytes(raw, raw + sizeof record);
}

// A table state (4/100, 17 bytes; 4/101 carries a run of them).
Bytes tableState(uint16_t table, uint8_t mode = 1, uint8_t status = 1)
{
    TableStatus record{};
    record.tableId = table;
    record.mode = mode;
    record.status = status;
    const auto* raw = reinterpret_cast<const uint8_t*>(&record);
    return Bytes(raw, raw + sizeof record);
}

// A hall line from the player himself, as a flood sends it.
Bytes hallLine()
{
    Bytes line(15, 0);
    line[0] = 1; // to the hall
    line[1] = 3; // units with the NUL
    for (int i = 0; i < 4; ++i) line[7 + i] = uint8_t(kOwnUserId >> (8 * i));
    return line + utf16(u"刷屏");
}

// The frame's work budget as a test sets it: every reading of the clock
// advances it by `step` microseconds (0: handling costs nothing).
std::function<int64_t()> chargingClock(int64_t step)
{
    return [now = int64_t(0), step]() mutable { return now += step; };
}

void runFrames(int count)
{
    for (int frame = 0; frame < count; ++frame) cocos2d::Director::getInstance()->mainLoop(0);
}

// The user records the room took in (the test room records them).
size_t userRecordsTaken(const TestRoom& room)
{
    return size_t(std::count_if(room.hooks.begin(), room.hooks.end(),
                                [](const std::string& hook) { return hook.rfind("user 100 ", 0) == 0; }));
}

// A transcript line that the logon starts with.
Lines withLogon(const Lines& rest)
{
    Lines lines{"C>S 1/1 (145)"};
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

class RoomConnection : public RoomTest {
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

    // Waits for what the pump has handed over.
    bool until(const std::function<bool()>& done) { return settle(done); }
    bool stageIs(RoomLayer::RoomStage stage)
    {
        return settle([&] { return room->getStage() == stage; });
    }

    // Entered, logged on, in the room (stage 4).
    void logOn()
    {
        enter(server.port());
        ASSERT_TRUE(server.waitForMessage(1, 1));
        server.send(1, 100, u32s({0, 0}));
        server.send(1, 102);
        ASSERT_TRUE(stageIs(RoomLayer::kStageInRoom));
        ASSERT_TRUE(server.waitForMessage(3, 120));
    }

    // In a room of `users` users, 20000 onwards, each named by his id, that
    // `populous` describes to the room at its logon, one record each.
    void enterPopulousRoom(TestServer& populous, uint32_t users)
    {
        const std::string record = toHex(enteredUser(0), 46).substr(8);
        std::stringstream text;
        text << "on 1 1 reply 1 100 00000000 00000000\non 1 1 reply 2 101 1400 0200 0300 00000000\n"
             << "repeat " << users << " from 20000 on 1 1 reply 3 100 {n:u32} " << record
             << " 0c00 0a00 {n:text:5} 0000\non 1 1 reply 1 102\n";
        ServerScript script;
        std::string error;
        ASSERT_TRUE(script.parse(text, error)) << error;
        ASSERT_TRUE(populous.isRunning());
        script.applyTo(populous);
        room->session().workClock = chargingClock(0);
        room->takesUsers = true;
        enter(populous.port());
        ASSERT_TRUE(settle(
            [&] { return room->getStage() == RoomLayer::kStageInRoom && room->connection().receiveQueueSize() == 0; }));
    }

    TestServer server;
};

TEST_F(RoomConnection, LogonAndItsRepliesMoveTheStages)
{
    cocos2d::UserDefault::getInstance()->setStringForKey("MachineID", "");
    room->setPendingTableId(12);
    enter(server.port());
    EXPECT_TRUE(room->isVisible());
    ASSERT_TRUE(server.waitForMessage(1, 1));
    ASSERT_TRUE(stageIs(RoomLayer::kStageLogonSent));

    // The logon: 145 bytes, 157 on the wire, the stored machine id inside.
    const ReceivedMessage logon = server.received(1, 1)[0];
    EXPECT_EQ(logon.wireSize, 157u);
    const RoomLogonRequest expected = room::makeRoomLogonRequest(kOwnUserId, kDigest, nullptr);
    EXPECT_TRUE(
        std::equal(logon.payload.begin(), logon.payload.begin() + 79, reinterpret_cast<const uint8_t*>(&expected)));
    const std::string machineId = cocos2d::UserDefault::getInstance()->getStringForKey("MachineID");
    ASSERT_EQ(machineId.size(), 32u);
    EXPECT_TRUE(std::all_of(machineId.begin(), machineId.end(),
                            [](char c) { return std::isdigit(uint8_t(c)) || (c >= 'A' && c <= 'F'); }));
    EXPECT_EQ(Bytes(logon.payload.begin() + 79, logon.payload.end()),
              utf16(toWideString(machineId)) + Bytes(145 - 79 - 66, 0));

    // 1/100 of 7 and 9 bytes is ignored; of 8 it is the accepted logon.
    server.send(1, 100, Bytes(7, 1));
    server.send(1, 100, Bytes(9, 1));
    server.send(1, 101, Bytes(3, 0)); // too short a refusal: ignored as well
    server.send(1, 100, u32s({0x0B, 0x77}));
    ASSERT_TRUE(stageIs(RoomLayer::kStageLogonAccepted));
    EXPECT_EQ(room->session().rights(), 0x0Bu);
    EXPECT_EQ(room->session().secondRights(), 0x77u);

    server.send(1, 102);
    ASSERT_TRUE(stageIs(RoomLayer::kStageInRoom));
    ASSERT_TRUE(server.waitForMessage(3, 120));
    EXPECT_EQ(server.transcript(),
              withLogon({"S>C 1/100 (7)", "S>C 1/100 (9)", "S>C 1/101 (3)", "S>C 1/100 (8)", "S>C 1/102 (0)",
                         "C>S 3/120 (0)"}));
    EXPECT_EQ(room->getRoomTitle(), u"自选场 - 新手一区");
    EXPECT_TRUE(room->session().presents().isFirstPresentReplyPending());
    EXPECT_EQ(room->session().chat().lastHallChatTime(), clockSeconds);
    EXPECT_EQ(room->hooks, (Lines{"lookOnTable 12 0"}));
    EXPECT_EQ(room->getPendingTableId(), IGameRoom::kNoTable);
    EXPECT_TRUE(host.popups.empty());

    // A later logon (after leaving) reuses the stored machine id.
    addOwnUser(1);
    room->leaveRoom();
    ASSERT_TRUE(server.waitForSessionClosed(1));
    ASSERT_TRUE(settle([&] { return room->connection().getState() == NET_CLOSED; }));
    enter(server.port());
    ASSERT_TRUE(server.waitForMessage(1, 1, 2));
    EXPECT_EQ(server.received(1, 1)[1].payload, logon.payload);
}

TEST(RoomTitles, ByKind)
{
    const std::pair<uint16_t, std::u16string> titles[] = {
        {0, u""},
        {1, u"竞技场"},
        {2, u"财富场"},
        {3, u"自选场 - 甲"},
        {4, u"四人场 - 甲"},
        {5, u"专业场 - 甲"},
        {6, u"青枰赛场"},
        {7, u"自创比赛场 - 甲"},
        {8, u""},
    };
    for (const auto& [kind, title] : titles) EXPECT_EQ(RoomLayer::roomTitleFor(kind, u"甲"), title) << kind;
}

struct RefusalCase {
    const char* name;
    Bytes body;
    std::string popup; // "" none
};

TEST_F(RoomConnection, ARefusedLogonClosesAndLeavesWithTheBoundedReason)
{
    const RefusalCase cases[] = {
        {"reason", u32s({3}) + utf16(u"房间已满"), "消息|房间已满"},
        {"empty reason", u32s({3}) + utf16(u""), ""},
        {"no terminator: (size - 4) / 2 units", u32s({3}) + utf16(u"满员", false) + Bytes{0x41}, "消息|满员"},
    };
    int session = 0;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.clearPopups();
        ++session;
        enter(server.port());
        ASSERT_TRUE(server.waitForMessage(1, 1, size_t(session)));
        ASSERT_TRUE(stageIs(RoomLayer::kStageLogonSent));
        host.calls.clear();
        server.send(1, 101, c.body);
        ASSERT_TRUE(stageIs(RoomLayer::kStageClosed));
        EXPECT_TRUE(server.waitForSessionClosed(session)) << "orderly close";
        EXPECT_FALSE(room->isVisible());
        EXPECT_EQ(host.calls, (Lines{"plaza shown", "switchPanel 0", "pending action"}));
        if (c.popup.empty()) {
            EXPECT_TRUE(host.popups.empty());
        } else {
            ASSERT_EQ(host.popupTexts(), Lines{c.popup});
            EXPECT_EQ(host.popups[0]->getAutoCloseSeconds(), 60u);
        }
        ASSERT_TRUE(settle([&] { return room->connection().getState() == NET_CLOSED; }));
    }
}

TEST_F(RoomConnection, ANewVersionNoticeEndsTheProgramWhateverTheAnswer)
{
    enter(server.port());
    ASSERT_TRUE(server.waitForMessage(1, 1));
    server.send(1, 200, Bytes(9, 0));
    server.send(1, 200, Bytes(11, 0));
    server.send(1, 100, u32s({0, 0}));
    ASSERT_TRUE(stageIs(RoomLayer::kStageLogonAccepted));
    EXPECT_TRUE(host.popups.empty()) << "9 and 11 bytes are ignored";

    server.send(1, 200, Bytes(10, 0));
    ASSERT_TRUE(stageIs(RoomLayer::kStageClosed));
    EXPECT_TRUE(server.waitForSessionClosed(1));
    ASSERT_EQ(host.popupTexts(), Lines{"消息|游戏已有新版本了，请退出更新。"});
    EXPECT_EQ(host.popups[0]->getAutoCloseSeconds(), 600u);
    EXPECT_EQ(room->connection().getLastRequest().mainCommand, 0);
    EXPECT_EQ(host.exits, 0);
    auto* ok = dynamic_cast<cocos2d::MenuItem*>(host.popups[0]->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
    ASSERT_NE(ok, nullptr);
    ok->activate();
    EXPECT_EQ(host.exits, 1);
}

TEST_F(RoomConnection, APeerCloseLeavesTheRoomOnTheNextTick)
{
    logOn();
    addOwnUser(1);
    server.closeClient();
    ASSERT_TRUE(stageIs(RoomLayer::kStageClosed));
    EXPECT_TRUE(room->isVisible()) << "the network thread only raises the flag";
    tickAt(5);
    EXPECT_FALSE(room->isVisible());
    EXPECT_EQ(room->getOwnUserItem(), nullptr);
    EXPECT_EQ(host.popupTexts(), Lines{kLost});
    tickAt(6);
    EXPECT_EQ(host.popups.size(), 1u);
}

TEST_F(RoomConnection, AConnectTimeOutLeavesWithItsPopup)
{
    SilentPort silent;
    if (!silent.isSilent()) GTEST_SKIP() << "the kernel kept answering";
    enter(silent.port());
    ASSERT_TRUE(settle([&] { return room->connection().getState() == NET_CLOSED; }));
    tickAt(5);
    EXPECT_FALSE(room->isVisible());
    ASSERT_EQ(host.popupTexts(), Lines{"消息|由于某些原因,您未能进入游戏房间,请重新尝试！"});
    EXPECT_EQ(host.popups[0]->getAutoCloseSeconds(), 0u);
    EXPECT_EQ(host.maintenanceChecks, 0);
}

// A login service whose web host is the test's HTTP server.
class WebHost : public LoginHost {
public:
    std::string web;
    std::string webHostAddress() const override { return web; }
    bool inGameScene() const override { return true; }
};

TEST_F(RoomConnection, AClosedPortLeavesAndAsksForTheServerConfiguration)
{
    LoopbackHttpServer web;
    web.route("/server/qingping_serverconfig.conf", 404, "");
    WebHost loginHost;
    loginHost.web = web.address();
    LoginManager login(&loginHost);
    host.onMaintenanceCheck = [&] { login.checkServerMaintenance(); };

    ClosedPort closed;
    enter(closed.port());
    ASSERT_TRUE(stageIs(RoomLayer::kStageClosed));
    tickAt(5);
    EXPECT_FALSE(room->isVisible());
    EXPECT_EQ(host.popupTexts(), Lines{std::string(kLost) + "(e)"});
    EXPECT_EQ(host.maintenanceChecks, 1);
    EXPECT_TRUE(settle([&] { return web.hits("/server/qingping_serverconfig.conf") == 1; }));
}

struct FlagCase {
    const char* name;
    bool timedOut, closed, failed;
    std::string popup;
};

TEST_F(RoomConnection, OneTickHandlesOnlyTheFirstFlagSet)
{
    const FlagCase cases[] = {
        {"time-out before closed", true, true, false, "消息|由于某些原因,您未能进入游戏房间,请重新尝试！"},
        {"closed before failed", false, true, true, kLost},
        {"time-out before failed", true, false, true, "消息|由于某些原因,您未能进入游戏房间,请重新尝试！"},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.clearPopups();
        room->showRoom();
        if (c.timedOut) room->session().onConnectTimeout();
        if (c.closed) room->session().onDisconnected(NetDelegate::REASON_RECEIVE_ERROR);
        if (c.failed) room->session().onConnectFailed(NetDelegate::kConnectFailedCode);
        tickAt(3);
        EXPECT_EQ(host.popupTexts(), Lines{c.popup});
        EXPECT_EQ(host.maintenanceChecks, 0);
        tickAt(4);
        EXPECT_EQ(host.popups.size(), 1u) << "leaving cleared the other flag";
    }
    // An orderly close by the client raises nothing.
    room->session().onDisconnected(NetDelegate::REASON_CLOSED);
    tickAt(5);
    EXPECT_EQ(host.popups.size(), 1u);
}

TEST_F(RoomConnection, HeartbeatOnlyWhileSeatedOrWatching)
{
    logOn();
    CClientUserItem* own = addOwnUser(1);
    ASSERT_NE(own, nullptr);
    for (int count = 55; count <= 120; ++count) tickAt(count);
    settleFor(100ms);
    EXPECT_TRUE(server.received(1, 210).empty()) << "neither seated nor watching";

    own->UserData()->tableId = 3;
    tickAt(178);
    settleFor(100ms);
    EXPECT_TRUE(server.received(1, 210).empty());
    tickAt(179);
    ASSERT_TRUE(server.waitForMessage(1, 210));
    EXPECT_TRUE(server.received(1, 210)[0].payload.empty());

    // An answer within 10 ticks keeps the room.
    for (int count = 180; count <= 188; ++count) tickAt(count);
    server.send(1, 210, Bytes{1});
    ASSERT_TRUE(settle([&] { return room->session().isHeartbeatAnswered(); }));
    for (int count = 189; count <= 238; ++count) tickAt(count);
    EXPECT_EQ(room->getStage(), RoomLayer::kStageInRoom);
    EXPECT_EQ(room->session().heartbeatMisses(), 0);

    // Watching alone is enough; then ten silent ticks keep it, the 11th drops.
    own->UserData()->tableId = kInvalidTableId;
    own->UserData()->watchedTables[4] = 8;
    tickAt(239);
    ASSERT_TRUE(server.waitForMessage(1, 210, 2));
    for (int count = 240; count <= 249; ++count) tickAt(count);
    EXPECT_EQ(room->getStage(), RoomLayer::kStageInRoom);
    EXPECT_TRUE(room->systemLines.empty());
    tickAt(250);
    EXPECT_EQ(room->systemLines, std::vector<std::u16string>{u"与游戏服务器的连接中断了"});
    EXPECT_EQ(room->getStage(), RoomLayer::kStageClosed);
    EXPECT_FALSE(room->isVisible());
    // The chat that line went to is emptied and hidden by the leave: the
    // player is told by a message.
    ASSERT_EQ(host.popupTexts(), Lines{"消息|与游戏服务器的连接中断了"});
    EXPECT_EQ(host.popups[0]->getAutoCloseSeconds(), 0u);
    tickAt(251);
    EXPECT_EQ(host.popups.size(), 1u);
    EXPECT_TRUE(server.waitForSessionClosed(1));
}

// Floods queued ahead of the heartbeat answer: 1,500 hall lines, alone or
// with a table state after every second line, and a longer mix. At the
// pump's 3 messages a frame the answer would be handled after 20 s or more;
// it counts when it arrives, so the seated player stays, and the flood is
// taken in. On a machine so slow that each frame's budget goes on one batch,
// the frames of the watched ticks do not reach the answer at all: it still
// counts.
TEST_F(RoomConnection, AFloodAheadOfTheHeartbeatAnswerKeepsTheSeatedPlayer)
{
    struct Flood {
        int lines;
        int linesPerState; // 0: no table states
        int64_t microsecondsPerRead; // of the work clock; 0: handling costs nothing
    };
    const int64_t dear = 8000; // a reading costs a whole frame's 8 ms of work
    int tick = 179;
    for (const Flood flood : {Flood{1500, 0, 0}, Flood{1500, 2, 0}, Flood{6000, 1, 0}, Flood{3000, 0, dear}}) {
        SCOPED_TRACE(std::to_string(flood.lines) + " lines, a state every " + std::to_string(flood.linesPerState) +
                     ", " + std::to_string(flood.microsecondsPerRead) + " us a clock reading");
        TestServer busy;
        ASSERT_TRUE(busy.isRunning());
        enter(busy.port());
        ASSERT_TRUE(busy.waitForMessage(1, 1));
        busy.send(1, 100, u32s({0, 0}));
        busy.send(2, 101, {20, 0, 2, 0, 3, 0, 0, 0, 0, 0});
        busy.send(1, 102);
        ASSERT_TRUE(stageIs(RoomLayer::kStageInRoom));
        CClientUserItem* own = addOwnUser(1);
        ASSERT_NE(own, nullptr);
        own->UserData()->tableId = 3;
        tickAt(tick);
        ASSERT_TRUE(busy.waitForMessage(1, 210));
        size_t queued = 0;
        for (int i = 0; i < flood.lines; ++i) {
            busy.send(3, 221, hallLine());
            ++queued;
            if (flood.linesPerState && i % flood.linesPerState == flood.linesPerState - 1) {
                busy.send(4, 100, tableState(uint16_t(i % 20)));
                ++queued;
            }
        }
        busy.send(1, 210, Bytes{1});
        // Everything arrived, the answer last, before the first frame runs.
        ASSERT_TRUE(qptest::waitWithoutFrames(
            [&] { return room->session().isHeartbeatAnswered() || room->connection().receiveQueueSize() > queued; }));

        room->session().workClock = chargingClock(flood.microsecondsPerRead);
        // Past the ten missed ticks the room allows: 25 frames a tick.
        for (int watched = 0; watched <= 10; ++watched) {
            runFrames(25);
            tickAt(++tick);
        }
        EXPECT_EQ(room->getStage(), RoomLayer::kStageInRoom);
        EXPECT_TRUE(room->systemLines.empty());
        if (flood.microsecondsPerRead > 0) {
            // One message a frame: the answer's place in the queue was never reached.
            EXPECT_GT(room->connection().receiveQueueSize(), size_t(flood.lines) / 3);
            room->session().workClock = chargingClock(0);
            runFrames(25);
        }
        EXPECT_EQ(room->connection().receiveQueueSize(), 0u);
        EXPECT_EQ(busy.sessionCount(), 1);
        room->leaveRoom();
        ASSERT_TRUE(busy.waitForSessionClosed(1));
        ASSERT_TRUE(settle([&] { return room->connection().getState() == NET_CLOSED; }));
        tick += 60 - (tick + 1) % 60; // the next heartbeat's, every 60 ticks
    }
}

// A first entry's table states as a populous server sends them, 3,840 to a
// 4/101, taken in while each reading of the frame's clock costs 800 us of
// its 8 ms: the states go on 64 at a time, ten runs a frame at most (nine
// where a message or the end of a list took a reading), and the pump adds
// none of its own, so 8,000 states take 13 frames; a state sent after a
// list is applied after all of it.
TEST_F(RoomConnection, TableStatesGoOnWithinTheFramesBudgetInTheirOrder)
{
    constexpr uint16_t kTables = 8000;
    enter(server.port());
    ASSERT_TRUE(server.waitForMessage(1, 1));
    auto list = [](uint16_t first, uint16_t count) {
        Bytes states;
        for (uint16_t table = first; table < first + count; ++table) states = states + tableState(table, 6, 1);
        return states;
    };
    server.send(1, 100, u32s({0, 0}));
    server.send(2, 101, {uint8_t(kTables), uint8_t(kTables >> 8), 2, 0, 3, 0, 0, 0, 0, 0});
    server.send(4, 101, list(0, 3840));
    server.send(4, 100, tableState(3839, 1, 2)); // the list's last table
    server.send(4, 101, list(3840, 3840));
    server.send(4, 101, list(7680, kTables - 7680));
    server.send(1, 102);
    ASSERT_TRUE(qptest::waitWithoutFrames([&] { return room->connection().receiveQueueSize() == 7; }));

    room->session().workClock = chargingClock(800);
    const GameListModel& tables = room->session().tables();
    size_t most = 0;
    int frames = 0;
    for (; room->getStage() != RoomLayer::kStageInRoom && frames < 100; ++frames) {
        const size_t made = tables.entriesMade();
        runFrames(1);
        most = std::max(most, tables.entriesMade() - made);
    }
    ASSERT_EQ(room->getStage(), RoomLayer::kStageInRoom);
    EXPECT_EQ(tables.entriesMade(), size_t(kTables));
    EXPECT_EQ(most, 640u);
    EXPECT_EQ(frames, 13);
    ASSERT_NE(room->session().tables().getTableState(3839), nullptr);
    EXPECT_EQ(room->session().tables().getTableState(3839)->mode, 1);
    EXPECT_EQ(room->session().tables().getTableState(3838)->mode, 6);
    EXPECT_EQ(room->session().tables().getTableState(kTables - 1)->mode, 6);
}

// Out of the scene the layer is paused; the connection is still taken in.
TEST_F(RoomConnection, TheChatBacklogIsTakenInWhileTheRoomIsOutOfTheScene)
{
    logOn();
    CClientUserItem* own = addOwnUser(1);
    ASSERT_NE(own, nullptr);
    own->UserData()->tableId = 3;
    tickAt(179);
    ASSERT_TRUE(server.waitForMessage(1, 210));
    for (int i = 0; i < 1500; ++i) server.send(3, 221, hallLine());
    server.send(1, 210, Bytes{1});
    ASSERT_TRUE(qptest::waitWithoutFrames(
        [&] { return room->connection().receiveQueueSize() >= 1500 && room->session().isHeartbeatAnswered(); }));

    // Taking the lines in costs no time here: how many a frame takes is the
    // budget tests' concern, and a busy machine's frames would take fewer.
    room->session().workClock = chargingClock(0);
    room->pause(); // as leaving the scene does
    for (int count = 180; count <= 190; ++count) {
        for (int frame = 0; frame < 25; ++frame) cocos2d::Director::getInstance()->mainLoop(0);
        tickAt(count);
    }
    room->resume();
    EXPECT_EQ(room->getStage(), RoomLayer::kStageInRoom);
    EXPECT_EQ(room->connection().receiveQueueSize(), 0u);
}

TEST_F(RoomConnection, ARequestOnAClosedConnectionReconnectsWithTheLogonFirst)
{
    logOn();
    server.closeClient();
    ASSERT_TRUE(server.waitForSessionClosed(1));
    ASSERT_TRUE(settle([&] { return room->connection().getState() == NET_IDLE; }));
    // Queued before the new connection completes: the logon still goes first.
    room->sendRequest(3, 20, u32s({77}).data(), 4);
    ASSERT_TRUE(server.waitForMessage(3, 20));
    EXPECT_EQ(sessionLines(server, 2), (Lines{"1/1", "3/20"}));
    EXPECT_EQ(server.received(1, 1)[1].wireSize, 157u);
}

// On the closing connection the answer would be lost.
TEST_F(RoomConnection, ARequestMadeWhileTheConnectionClosesReconnectsWithTheLogonFirst)
{
    logOn();
    ASSERT_TRUE(room->connection().closeOrderly());
    room->sendRequest(3, 20, u32s({77}).data(), 4);
    ASSERT_TRUE(settle([&] { return !server.received(3, 20).empty(); }));
    EXPECT_EQ(sessionLines(server, 1), (Lines{"1/1", "3/120"}));
    EXPECT_EQ(sessionLines(server, 2), (Lines{"1/1", "3/20"}));
}

// Leaving before the own user came closes the connection all the same: the
// death of that server later must not greet the next entry.
TEST_F(RoomConnection, LeavingBeforeTheOwnUserClosesTheConnection)
{
    TestServer second;
    ASSERT_TRUE(second.isRunning());
    enter(server.port());
    ASSERT_TRUE(server.waitForMessage(1, 1));
    server.send(1, 100, u32s({0, 0}));
    ASSERT_TRUE(stageIs(RoomLayer::kStageLogonAccepted));
    host.calls.clear();
    room->leaveRoom();
    EXPECT_FALSE(room->isVisible());
    EXPECT_EQ(host.calls, (Lines{"plaza shown", "switchPanel 0", "pending action"}));
    EXPECT_EQ(host.badgeClears, 1);
    EXPECT_TRUE(server.waitForSessionClosed(1)) << "orderly close";
    server.closeClient();
    settleFor(200ms);
    EXPECT_NE(room->connection().getState(), NET_CONNECTED);

    enter(second.port());
    ASSERT_TRUE(second.waitForMessage(1, 1));
    tickAt(5);
    EXPECT_TRUE(room->isVisible());
    EXPECT_TRUE(host.popups.empty()) << "nothing of the first server's end";
    room->connection().stopNetworkThread();
}

// Left at once, before the network thread has seen the connection open, or
// the moment it has: it closes once open (or at once, if it opened
// meanwhile), with no tick, and the room stays left whichever thread came
// first. Repeated, since where the threads meet moves from run to run.
TEST_F(RoomConnection, LeavingWhileTheConnectionOpensClosesItOnceOpen)
{
    int session = 0;
    for (const bool seenOpen : {false, true}) {
        SCOPED_TRACE(seenOpen ? "left as it opens" : "left at once");
        for (int attempt = 0; attempt < 10; ++attempt) {
            ++session;
            enter(server.port());
            if (seenOpen) {
                const auto end = std::chrono::steady_clock::now() + qptest::kAnswerCeiling;
                while (room->connection().getState() == NET_CONNECTING && std::chrono::steady_clock::now() < end) {}
            }
            room->leaveRoom();
            ASSERT_TRUE(server.waitForSessions(session));
            EXPECT_TRUE(server.waitForSessionClosed(session));
            ASSERT_TRUE(settle([&] { return room->connection().getState() == NET_CLOSED; }));
            ASSERT_EQ(room->getStage(), RoomLayer::kStageClosed) << "attempt " << attempt;
            for (int tick = 1; tick <= RoomLayer::kMaxLogonTicks + 1; ++tick) tickAt(tick);
            EXPECT_TRUE(host.popups.empty());
        }
    }
}

// A server that takes the logon and then says nothing more is given up
// after a bounded number of ticks, with the popup of a failed entry.
TEST_F(RoomConnection, ALogonThatNeverFinishesIsGivenUp)
{
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "accepted, then silence" : "silence");
        host.clearPopups();
        const int session = server.sessionCount() + 1;
        enter(server.port());
        ASSERT_TRUE(server.waitForMessage(1, 1, size_t(session)));
        if (accepted) server.send(1, 100, u32s({0, 0}));
        ASSERT_TRUE(stageIs(accepted ? RoomLayer::kStageLogonAccepted : RoomLayer::kStageLogonSent));
        for (int tick = 1; tick <= RoomLayer::kMaxLogonTicks; ++tick) tickAt(tick);
        EXPECT_TRUE(room->isVisible());
        EXPECT_TRUE(host.popups.empty());
        tickAt(RoomLayer::kMaxLogonTicks + 1);
        EXPECT_FALSE(room->isVisible());
        EXPECT_EQ(host.popupTexts(), Lines{"消息|由于某些原因,您未能进入游戏房间,请重新尝试！"});
        EXPECT_TRUE(server.waitForSessionClosed(session));
        ASSERT_TRUE(settle([&] { return room->connection().getState() == NET_CLOSED; }));
    }
}

// A room that sends 3,500 users before it finishes the logon, to a client
// that takes them in slowly (every message spends the frame's budget: one a
// frame, 25 frames a tick, 141 ticks): the watch is against silence, and the
// room talks all along. Its server reads the script the issue gave.
TEST_F(RoomConnection, ALogonOfThousandsOfUsersIsEnteredHoweverLongItTakesIn)
{
    std::stringstream text;
    text << "port 10203\non 1 1 reply 1 100 00000000 00000000\non 1 1 reply 2 101 1400 0200 0300 00000000\n";
    for (uint32_t id = 20000; id < 23500; ++id) text << "on 1 1 reply 3 100 " << toHex(enteredUser(id), 46) << "\n";
    text << "on 1 1 reply 1 102\n";
    ServerScript script;
    std::string error;
    ASSERT_TRUE(script.parse(text, error)) << error;
    script.applyTo(server);
    room->session().workClock = chargingClock(RoomSession::kFrameWorkMicroseconds);

    enter(server.port());
    ASSERT_TRUE(qptest::waitWithoutFrames([&] { return room->connection().receiveQueueSize() >= 3503; }));
    int tick = 0;
    while (room->getStage() != RoomLayer::kStageInRoom && tick < 10 * RoomLayer::kMaxLogonTicks) {
        runFrames(25);
        tickAt(++tick);
    }
    EXPECT_EQ(room->getStage(), RoomLayer::kStageInRoom);
    EXPECT_GT(tick, RoomLayer::kMaxLogonTicks) << "taken in over more ticks than silence is allowed";
    EXPECT_TRUE(host.popups.empty());
    EXPECT_TRUE(room->isVisible());
    EXPECT_EQ(userRecordsTaken(*room), 3500u);
    EXPECT_EQ(server.sessionCount(), 1);
}

// Silence is counted in ticks without a message from the room's server: a
// record a tick keeps a long logon open, the connection's keep-alive alone
// does not.
TEST_F(RoomConnection, TheLogonWatchCountsTicksWithoutAMessage)
{
    for (const bool records : {true, false}) {
        SCOPED_TRACE(records ? "a record a tick" : "keep-alives only");
        host.clearPopups();
        const int session = server.sessionCount() + 1;
        enter(server.port());
        ASSERT_TRUE(server.waitForMessage(1, 1, size_t(session)));
        server.send(1, 100, u32s({0, 0}));
        ASSERT_TRUE(stageIs(RoomLayer::kStageLogonAccepted));
        const int ticks = 2 * RoomLayer::kMaxLogonTicks;
        for (int tick = 1; tick <= ticks && room->isVisible(); ++tick) {
            if (records) {
                server.send(3, 100, enteredUser(uint32_t(30000 + tick)));
                ASSERT_TRUE(settle([&] { return userRecordsTaken(*room) == size_t(tick); }));
            } else {
                server.send(0, 1, u32s({uint32_t(tick)}));
                ASSERT_TRUE(server.waitForMessage(0, 1, size_t(tick)));
            }
            tickAt(tick);
        }
        if (records) {
            EXPECT_TRUE(host.popups.empty());
            server.send(1, 102);
            EXPECT_TRUE(stageIs(RoomLayer::kStageInRoom));
            room->leaveRoom();
        } else {
            EXPECT_EQ(server.received(0, 1).size(), size_t(RoomLayer::kMaxLogonTicks + 1));
            EXPECT_EQ(host.popupTexts(), Lines{"消息|由于某些原因,您未能进入游戏房间,请重新尝试！"});
        }
        EXPECT_FALSE(room->isVisible());
        EXPECT_TRUE(server.waitForSessionClosed(session));
        ASSERT_TRUE(settle([&] { return room->connection().getState() == NET_CLOSED; }));
    }
}

// A room given up sends nothing more and opens nothing: left while 2,000
// users and the end of the logon still wait to be taken in (the end would
// ask for the present and reconnect), or given up by the logon watch and
// then asked for something.
TEST_F(RoomConnection, ARoomGivenUpSendsNothingAndOpensNothing)
{
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "left during a long entry" : "given up by the logon watch");
        TestServer room2;
        ASSERT_TRUE(room2.isRunning());
        Behaviour logon;
        logon.reply(1, 100, u32s({0, 0}));
        if (left) {
            for (uint32_t id = 20000; id < 22000; ++id) logon.reply(3, 100, enteredUser(id));
            logon.reply(1, 102);
        }
        room2.on(1, 1, logon);
        host.clearPopups();
        enter(room2.port());
        if (left) {
            ASSERT_TRUE(qptest::waitWithoutFrames([&] { return room->connection().receiveQueueSize() >= 2002; }));
            room->leaveRoom();
        } else {
            ASSERT_TRUE(stageIs(RoomLayer::kStageLogonAccepted));
            for (int tick = 1; tick <= RoomLayer::kMaxLogonTicks + 1; ++tick) tickAt(tick);
            ASSERT_EQ(host.popups.size(), 1u);
        }
        ASSERT_TRUE(room2.waitForSessionClosed(1));
        room->sendRequest(3, 20, u32s({77}).data(), 4);
        for (int tick = 30; tick < 35; ++tick) {
            runFrames(25);
            tickAt(tick);
        }
        settleFor(200ms);
        EXPECT_EQ(room2.sessionCount(), 1);
        EXPECT_EQ(sessionLines(room2, 1), Lines{"1/1"});
        EXPECT_EQ(room->getStage(), RoomLayer::kStageClosed);
        EXPECT_FALSE(room->isVisible());
        EXPECT_EQ(room->connection().receiveQueueSize(), 0u);
        EXPECT_EQ(room->connection().sendQueueSize(), 0u);
        EXPECT_EQ(host.popups.size(), left ? 0u : 1u);
    }
}

// The messages of a logon are taken one by one while the frame's budget
// lasts: a room of 65,535 tables and 3,000 seated users is in, with every
// state, within 2 s of frames of its last message arriving; when each
// message, or run of 64 table states, costs a millisecond a frame still
// takes no more than its budget (8 of them).
TEST_F(RoomConnection, APopulousLogonIsTakenWhileTheFramesBudgetLasts)
{
    struct Pace {
        int64_t microsecondsPerBatch;
        int leastFrames, mostFrames;
    };
    constexpr int kUsers = 3000, kTables = 65535, kStatesPerMessage = 3840;
    constexpr int kMessages = 3 + kUsers + (kTables + kStatesPerMessage - 1) / kStatesPerMessage;
    constexpr int kRunsPerList = kStatesPerMessage / int(RoomSession::kTableRecordsPerRun);
    constexpr int kLastStates = kTables % kStatesPerMessage;
    constexpr int kItems = 3 + kUsers + kTables / kStatesPerMessage * kRunsPerList +
        (kLastStates + int(RoomSession::kTableRecordsPerRun) - 1) / int(RoomSession::kTableRecordsPerRun);
    constexpr int kPerCostlyFrame = int(RoomSession::kFrameWorkMicroseconds / 1000);
    for (const Pace pace : {Pace{0, 1, 50}, Pace{1000, kItems / (kPerCostlyFrame + 1), kItems / kPerCostlyFrame + 4}}) {
        SCOPED_TRACE(std::to_string(pace.microsecondsPerBatch) + " us a message or run");
        TestServer big;
        ASSERT_TRUE(big.isRunning());
        Behaviour logon;
        logon.reply(1, 100, u32s({0, 0})).reply(2, 101, {0xFF, 0xFF, 2, 0, 3, 0, 0, 0, 0, 0});
        for (int i = 0; i < kUsers; ++i)
            logon.reply(3, 100, enteredUser(uint32_t(20000 + i), uint16_t(kTables - 1 - i * 21), uint16_t(i % 2)));
        for (int first = 0; first < kTables; first += kStatesPerMessage) {
            Bytes states;
            for (int id = first; id < std::min(kTables, first + kStatesPerMessage); ++id) {
                const Bytes one = tableState(uint16_t(id), uint8_t(id % 8), uint8_t(1 + id % 4));
                states.insert(states.end(), one.begin(), one.end());
            }
            logon.reply(4, 101, states);
        }
        logon.reply(1, 102);
        big.on(1, 1, logon);
        room->session().workClock = chargingClock(pace.microsecondsPerBatch);
        room->hooks.clear();
        enter(big.port());
        ASSERT_TRUE(qptest::waitWithoutFrames([&] { return room->connection().receiveQueueSize() >= kMessages; }));

        int frames = 0;
        while ((room->getStage() != RoomLayer::kStageInRoom || room->connection().receiveQueueSize() > 0) &&
               frames < 1000) {
            runFrames(1);
            ++frames;
        }
        EXPECT_GE(frames, pace.leastFrames);
        EXPECT_LE(frames, pace.mostFrames);
        EXPECT_EQ(room->getStage(), RoomLayer::kStageInRoom);
        EXPECT_EQ(room->session().tables().size(), size_t(kTables));
        EXPECT_EQ(userRecordsTaken(*room), size_t(kUsers));
        ASSERT_NE(room->session().tables().getTableState(kTables - 1), nullptr);
        EXPECT_EQ(room->session().tables().getTableState(kTables - 1)->mode, (kTables - 1) % 8);
        EXPECT_TRUE(host.popups.empty());
        room->leaveRoom();
        ASSERT_TRUE(big.waitForSessionClosed(1));
        ASSERT_TRUE(settle([&] { return room->connection().getState() == NET_CLOSED; }));
    }
}

// A room of many users described to the server as one repeated record: each
// arriving record finds its user with one lookup, and each hall line from
// the last-listed user finds him, at a cost in compared ids that does not grow
// with the room (1,000 users against 30,000).
TEST_F(RoomConnection, UsersAreFoundByIdAtTheSameCostInRoomsOfAnySize)
{
    struct Cost {
        double lookupsPerRecord, comparisonsPerRecord, lookupsPerLine, comparisonsPerLine;
    };
    constexpr int kLines = 300;
    const auto enterRoomOf = [&](uint32_t users, Cost& cost) {
        TestServer populous;
        const UserLookupCount before = room->getUserManager().lookupCount();
        enterPopulousRoom(populous, users);
        ASSERT_EQ(room->getUserManager().UserCount(), users);
        const uint32_t last = 20000 + users - 1;
        IClientUserItem* lastUser = room->getUserManager().FindUserById(last);
        ASSERT_NE(lastUser, nullptr);
        const std::string digits = std::to_string(last);
        EXPECT_EQ(lastUser->Nickname(), std::u16string(digits.begin(), digits.end())) << "named by the script";
        const UserLookupCount entered = room->getUserManager().lookupCount();
        cost.lookupsPerRecord = double(entered.lookups - before.lookups - 1) / users;
        cost.comparisonsPerRecord = double(entered.comparisons - before.comparisons) / users;

        Bytes line = hallLine();
        for (int i = 0; i < 4; ++i) line[7 + i] = uint8_t(last >> (8 * i));
        ASSERT_TRUE(populous.waitForSessions(1));
        for (int i = 0; i < kLines; ++i) populous.send(3, 221, line);
        ASSERT_TRUE(settle([&] { return room->getUserManager().lookupCount().lookups >= entered.lookups + kLines; }));
        const UserLookupCount chatted = room->getUserManager().lookupCount();
        cost.lookupsPerLine = double(chatted.lookups - entered.lookups) / kLines;
        cost.comparisonsPerLine = double(chatted.comparisons - entered.comparisons) / kLines;
        room->leaveRoom();
        ASSERT_TRUE(populous.waitForSessionClosed(1));
        ASSERT_TRUE(settle([&] { return room->connection().getState() == NET_CLOSED; }));
    };
    Cost small{}, large{};
    enterRoomOf(1000, small);
    enterRoomOf(30000, large);
    for (const Cost& cost : {small, large}) {
        EXPECT_DOUBLE_EQ(cost.lookupsPerRecord, 1.0) << "one lookup per record";
        EXPECT_LE(cost.comparisonsPerRecord, 2.0);
        EXPECT_DOUBLE_EQ(cost.lookupsPerLine, 1.0);
        EXPECT_LE(cost.comparisonsPerLine, 2.0);
    }
    EXPECT_LE(large.comparisonsPerRecord, small.comparisonsPerRecord + 1.0);
    EXPECT_LE(large.comparisonsPerLine, small.comparisonsPerLine + 1.0);
    EXPECT_TRUE(host.popups.empty());
}

// Status, score and title messages for the last-listed user, then every
// user leaving, from the server: each message finds its user with one lookup
// in the users manager and one in the user list, at a cost in compared ids
// that does not grow with the room (1,000 users against 30,000), and the
// room empties moving each entry of its lists a bounded number of times.
TEST_F(RoomConnection, UserMessagesAndLeavingUsersCostTheSameInRoomsOfAnySize)
{
    constexpr int kMessages = 300;
    struct Kind {
        const char* name;
        uint16_t sub;
        Bytes (*body)(uint32_t userId, int i);
    };
    const Kind kinds[] = {
        {"status", 104,
         [](uint32_t userId, int) {
             UserStatusUpdate update{};
             update.userId = userId;
             update.status.status.tableId = kInvalidTableId;
             update.status.status.chairId = kInvalidChairId;
             for (int w = 0; w < 5; ++w) {
                 update.status.status.watchedTables[w] = kInvalidTableId;
                 update.status.status.watchedChairs[w] = kInvalidChairId;
             }
             update.status.status.userStatus = 1;
             const auto* raw = reinterpret_cast<const uint8_t*>(&update);
             return Bytes(raw, raw + sizeof update);
         }},
        {"score", 103,
         [](uint32_t userId, int i) {
             UserScoreUpdate update{};
             update.userId = userId;
             update.score.dan = 3;
             update.score.gold = uint32_t(i);
             const auto* raw = reinterpret_cast<const uint8_t*>(&update);
             return Bytes(raw, raw + sizeof update);
         }},
        {"title", 105,
         [](uint32_t userId, int i) {
             return u32s({userId, uint32_t(i)}) + Bytes{uint8_t(i)};
         }},
    };
    struct Cost {
        double roomLookups, roomComparisons, listLookups, listComparisons;
    };
    // Per message of each kind, then per user leaving.
    using Costs = std::vector<Cost>;
    const auto costPer = [](const UserLookupCount& room0, const UserLookupCount& room1, const LookupCount& list0,
                            const LookupCount& list1, double messages) {
        return Cost{
            double(room1.lookups - room0.lookups) / messages, double(room1.comparisons - room0.comparisons) / messages,
            double(list1.lookups - list0.lookups) / messages, double(list1.comparisons - list0.comparisons) / messages};
    };
    const auto inRoomOf = [&](uint32_t users, Costs& costs) {
        TestServer populous;
        enterPopulousRoom(populous, users);
        CPlazaUserManager& manager = room->getUserManager();
        UserListControl* list = room->userListView().getUserList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(manager.UserCount(), users);
        ASSERT_EQ(list->getEntryCount(), int(users));
        ASSERT_TRUE(populous.waitForSessions(1));
        const uint32_t last = 20000 + users - 1;
        for (const Kind& kind : kinds) {
            const UserLookupCount room0 = manager.lookupCount();
            const LookupCount list0 = list->lookupCount();
            for (int i = 0; i < kMessages; ++i) populous.send(3, kind.sub, kind.body(last, i + 1));
            ASSERT_TRUE(settle([&] { return manager.lookupCount().lookups >= room0.lookups + kMessages; }))
                << kind.name;
            costs.push_back(costPer(room0, manager.lookupCount(), list0, list->lookupCount(), kMessages));
        }
        EXPECT_EQ(manager.FindUserById(last)->WornTitle(), uint8_t(kMessages)) << "the last title is worn";
        EXPECT_EQ(+manager.FindUserById(last)->UserData()->gold, uint32_t(kMessages));

        // Everyone leaves, in order of arrival: the list's head goes first.
        const UserLookupCount room0 = manager.lookupCount();
        const LookupCount list0 = list->lookupCount();
        for (uint32_t id = 20000; id <= last; ++id) {
            Bytes gone = kinds[0].body(id, 0);
            gone[4 + offsetof(tagUserStatus, userStatus)] = 0;
            populous.send(3, 104, gone);
        }
        ASSERT_TRUE(settle([&] { return manager.UserCount() == 0; }));
        EXPECT_EQ(list->getEntryCount(), 0);
        costs.push_back(costPer(room0, manager.lookupCount(), list0, list->lookupCount(), users));
        EXPECT_LE(manager.lookupCount().moved - room0.moved, 2u * users);
        EXPECT_LE(list->lookupCount().moved - list0.moved, 2u * users);
        room->leaveRoom();
        ASSERT_TRUE(populous.waitForSessionClosed(1));
        ASSERT_TRUE(settle([&] { return room->connection().getState() == NET_CLOSED; }));
    };
    Costs small, large;
    inRoomOf(1000, small);
    inRoomOf(30000, large);
    ASSERT_EQ(small.size(), 4u);
    ASSERT_EQ(large.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        const std::string what = k < 3 ? kinds[k].name : "leaving";
        for (const Cost& cost : {small[k], large[k]}) {
            // Found by id; a user leaving is also taken out of the manager's
            // list by identity.
            EXPECT_DOUBLE_EQ(cost.roomLookups, k < 3 ? 1.0 : 2.0) << what;
            EXPECT_LE(cost.roomComparisons, k < 3 ? 2.0 : 4.0) << what;
            EXPECT_DOUBLE_EQ(cost.listLookups, 1.0) << what;
            // The list finds an entry by its item's address: the entries
            // compared are those of one hash bucket, a few whatever the
            // room's size, and how many depends on where the items lie.
            EXPECT_LE(cost.listComparisons, 8.0) << what;
        }
        EXPECT_LE(large[k].roomComparisons, small[k].roomComparisons + 1.0) << what;
    }
    EXPECT_TRUE(host.popups.empty());
}

TEST_F(RoomConnection, LeavingWhilePlayingIsRefused)
{
    logOn();
    addOwnUser(RoomLayer::kStatusPlaying, 3);
    host.calls.clear();
    room->leaveRoom();
    EXPECT_EQ(toasts(), Lines{"您正在游戏中，暂时不能离开，请先结束当前游戏！"});
    for (cocos2d::Node* child : room->getChildren())
        if (auto* toast = dynamic_cast<QuickMessageLayer*>(child)) {
            EXPECT_EQ(toast->getDisplaySeconds(), 0.5f);
            EXPECT_EQ(toast->getLocalZOrder(), 1000);
        }
    EXPECT_TRUE(room->isVisible());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(room->getStage(), RoomLayer::kStageInRoom);
}

// Counts what a manager tells its sink.
class CountingSink : public IUserManagerSink {
public:
    void OnUserAdded(IClientUserItem*) override { ++calls; }
    void OnUserRemoved(IClientUserItem*) override { ++calls; }
    void OnUserChanged(IClientUserItem*) override { ++calls; }
    void OnUserRelationChanged(IClientUserItem*, const uint8_t*) override { ++calls; }
    void OnUserStatusChanged(IClientUserItem*, const tagUserOldStatus*) override { ++calls; }
    void OnUserScoreChanged(IClientUserItem*, const tagUserScore*) override { ++calls; }
    int calls = 0;
};

TEST_F(RoomConnection, LeavingClosesAndReturnsTheUsersToThePoolSilently)
{
    logOn();
    addOwnUser(2, 3);
    const tagUserData other = userRecord(2002, 1);
    room->getUserManager().AddOrUpdateUser(&other);
    CountingSink sink;
    room->getUserManager().SetSink(&sink);
    const int idle = UserItemPool::roomPool().idleCount();
    host.calls.clear();

    room->leaveRoom();
    EXPECT_EQ(room->getStage(), RoomLayer::kStageClosed);
    EXPECT_TRUE(server.waitForSessionClosed(1)) << "orderly close";
    EXPECT_EQ(room->getUserManager().UserCount(), 0u);
    EXPECT_EQ(UserItemPool::roomPool().idleCount(), idle + 2);
    EXPECT_EQ(sink.calls, 0);
    EXPECT_EQ(room->getOwnUserItem(), nullptr);
    EXPECT_FALSE(room->isVisible());
    EXPECT_EQ(room->hooks, (Lines{"closeTableWindows sending", "clearTableList"}));
    EXPECT_EQ(host.calls, (Lines{"plaza shown", "switchPanel 0", "pending action"}));
    EXPECT_TRUE(room->tableListView().isTableListShown());
    room->getUserManager().SetSink(&room->userListView());
}

TEST_F(RoomConnection, ChoosingAnotherServerAfterLeavingDuringTheLogonMovesTheConnection)
{
    TestServer second;
    ASSERT_TRUE(second.isRunning());
    enter(server.port());
    ASSERT_TRUE(server.waitForMessage(1, 1));
    room->leaveRoom(); // no own user yet: the connection closes all the same

    enter(second.port());
    EXPECT_EQ(room->session().serverPort(), second.port());
    ASSERT_TRUE(settle([&] { return !second.received(1, 1).empty(); })) << "connected once the first is closed";
    EXPECT_TRUE(server.waitForSessionClosed(1)) << "the first server sees the orderly close";
    EXPECT_EQ(server.received(1, 1).size(), 1u);
    second.send(1, 100, u32s({0, 0}));
    ASSERT_TRUE(stageIs(RoomLayer::kStageLogonAccepted));
    EXPECT_TRUE(host.popups.empty()) << "the old connection's close is no failure";
    tickAt(9);
    EXPECT_TRUE(host.popups.empty());
    room->connection().stopNetworkThread();
}

// Whether the old connection is still closing or already closed, the request
// belongs to the new server, behind its logon.
TEST_F(RoomConnection, ARequestDuringAServerSwitchGoesToTheNewServerBehindItsLogon)
{
    TestServer second;
    ASSERT_TRUE(second.isRunning());
    enter(server.port());
    ASSERT_TRUE(server.waitForMessage(1, 1));
    room->leaveRoom();
    enter(second.port());
    room->sendRequest(3, 20, u32s({77}).data(), 4);
    ASSERT_TRUE(settle([&] { return !second.received(3, 20).empty(); }));
    EXPECT_EQ(sessionLines(second, 1), (Lines{"1/1", "3/20"}));
    EXPECT_TRUE(server.waitForSessionClosed(1));
    EXPECT_EQ(sessionLines(server, 1), (Lines{"1/1"}));
    room->connection().stopNetworkThread();
}

TEST_F(RoomConnection, TheShippedRoomScriptLogsOnAndAnswersTheHeartbeat)
{
    applyShippedRoomScript("room.script", server);
    if (HasFatalFailure() || IsSkipped()) return;

    enter(server.port());
    ASSERT_TRUE(stageIs(RoomLayer::kStageInRoom));
    EXPECT_EQ(room->session().roomKind(), 3);
    addOwnUser(2, 1);
    tickAt(59);
    ASSERT_TRUE(server.waitForMessage(1, 210));
    ASSERT_TRUE(settle([&] { return room->session().isHeartbeatAnswered(); }));
    EXPECT_EQ(server.transcript(),
              withLogon({"S>C 1/100 (8)", "S>C 2/101 (10)", "S>C 1/102 (0)", "C>S 3/120 (0)", "C>S 1/210 (0)",
                         "S>C 1/210 (0)"}));
}

// The crowded room's script: 30,000 users named by their ids.
TEST_F(RoomConnection, TheShippedCrowdScriptFillsTheRoom)
{
    applyShippedRoomScript("room-crowd.script", server);
    if (HasFatalFailure() || IsSkipped()) return;
    room->takesUsers = true;

    enter(server.port());
    ASSERT_TRUE(settle(
        [&] { return room->getStage() == RoomLayer::kStageInRoom && room->connection().receiveQueueSize() == 0; }));
    EXPECT_EQ(room->getUserManager().UserCount(), 30000u);
    ASSERT_NE(room->getUserManager().UserAt(29999), nullptr);
    EXPECT_EQ(room->getUserManager().UserAt(29999)->UserId(), 49999u);
    EXPECT_EQ(room->getUserManager().UserAt(29999)->Nickname(), u"49999");
    EXPECT_EQ(room->getUserManager().UserAt(0)->Nickname(), u"20000");
}

// A table window's avatar click: the details query, and the flag that makes
// the next user record open the profile.
TEST_F(RoomConnection, ATableAsksForAUsersDetails)
{
    logOn();
    ITableRoom* tables = room;
    tables->requestUserDetails(77);
    ASSERT_TRUE(server.waitForMessage(3, 20));
    const std::vector<ReceivedMessage> asked = server.received(3, 20);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].payload, u32s({77}));
    EXPECT_TRUE(room->session().userMenus().isShowProfileOnNextRecord());
}

} // namespace
} // namespace roomtest
