// The room's connection against the loopback game server: the logon and
// its replies as transcripts, the stages, the connection flags handled by
// the timer, the heartbeat, reconnecting by request, leaving and switching
// servers. Ticks are injected; the pump runs in frames without time.

#include "common/UserItemPool.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "screens/login/LoginHost.h"
#include "screens/login/LoginManager.h"
#include "session/RoomCatalogue.h"
#include "tests/screens-room/RoomFixture.h"
#include "tests/server/ClosedPort.h"
#include "tests/server/ServerScript.h"
#include "tests/server/SilentPort.h"
#include "tests/server/TestServer.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Settle.h"
#include "tests/support/TestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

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
            EXPECT_EQ(host.popupTexts(), Lines{c.popup});
            EXPECT_EQ(host.popups[0]->getAutoCloseSeconds(), RoomLayer::kLogonFailureSeconds);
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
    EXPECT_EQ(host.popups[0]->getAutoCloseSeconds(), RoomLayer::kNewVersionSeconds);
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
    EXPECT_EQ(host.popupTexts(), Lines{"消息|由于某些原因,您未能进入游戏房间,请重新尝试！"});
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
    web.route(LoginManager::kConfigUrlPath, 404, "");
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
    EXPECT_TRUE(settle([&] { return web.hits(LoginManager::kConfigUrlPath) == 1; }));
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
    EXPECT_TRUE(server.waitForSessionClosed(1));
}

// 1,500 hall lines queued ahead of the heartbeat answer: at the pump's 3
// messages a frame the answer would be handled after 20 s. The room takes
// the chat backlog in at once, so the answer counts and the player stays.
TEST_F(RoomConnection, AChatFloodAheadOfTheHeartbeatAnswerKeepsTheSeatedPlayer)
{
    logOn();
    CClientUserItem* own = addOwnUser(1);
    ASSERT_NE(own, nullptr);
    own->UserData()->tableId = 3;
    tickAt(179);
    ASSERT_TRUE(server.waitForMessage(1, 210));
    Bytes line(15, 0);
    line[0] = 1; // to the hall
    line[1] = 3; // units with the NUL
    for (int i = 0; i < 4; ++i) line[7 + i] = uint8_t(kOwnUserId >> (8 * i));
    line = line + utf16(u"刷屏");
    for (int i = 0; i < 1500; ++i) server.send(3, 221, line);
    server.send(1, 210, Bytes{1});
    // Everything arrived before the first frame runs.
    qptest::waitWithoutFrames([&] { return room->connection().receiveQueueSize() >= 1501; });
    ASSERT_EQ(room->connection().receiveQueueSize(), 1501u);

    for (int count = 180; count <= 190; ++count) { // 25 frames a tick
        for (int frame = 0; frame < 25; ++frame) cocos2d::Director::getInstance()->mainLoop(0);
        tickAt(count);
    }
    EXPECT_EQ(room->getStage(), RoomLayer::kStageInRoom);
    EXPECT_TRUE(room->systemLines.empty());
    EXPECT_EQ(room->connection().receiveQueueSize(), 0u);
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
    Bytes line(15, 0);
    line[0] = 1;
    line[1] = 3;
    for (int i = 0; i < 4; ++i) line[7 + i] = uint8_t(kOwnUserId >> (8 * i));
    line = line + utf16(u"刷屏");
    for (int i = 0; i < 1500; ++i) server.send(3, 221, line);
    server.send(1, 210, Bytes{1});
    qptest::waitWithoutFrames([&] { return room->connection().receiveQueueSize() >= 1501; });
    ASSERT_EQ(room->connection().receiveQueueSize(), 1501u);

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

// Left at once, before the network thread has seen the connection open:
// it closes once open (or at once, if it opened meanwhile), with no tick.
TEST_F(RoomConnection, LeavingWhileTheConnectionOpensClosesItOnceOpen)
{
    enter(server.port());
    room->leaveRoom();
    ASSERT_TRUE(server.waitForSessions(1));
    EXPECT_TRUE(server.waitForSessionClosed(1));
    ASSERT_TRUE(settle([&] { return room->connection().getState() == NET_CLOSED; }));
    EXPECT_EQ(room->getStage(), RoomLayer::kStageClosed);
    EXPECT_TRUE(host.popups.empty());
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
    const char* source = std::getenv("QP_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "QP_SOURCE_DIR names the checkout (ctest sets it)";
    std::ifstream file(std::string(source) + "/tests/server/room.script");
    ASSERT_TRUE(file);
    ServerScript script;
    std::string error;
    ASSERT_TRUE(script.parse(file, error)) << error;
    EXPECT_EQ(script.port(), 10203) << "the port of 自由对弈 in login.script";
    script.applyTo(server);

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
