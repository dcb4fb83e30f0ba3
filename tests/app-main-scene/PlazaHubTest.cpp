// The plaza hub against the loopback plaza and login servers: what the plaza
// asks for when it enters, the logon connection it closes, the routing of
// every reply, notices and the arena state, the panels by number, the music,
// the minute refresh, the entry into a room and the two request queues.

#include "PlazaHubFixture.h"
#include "tests/support/BlackPng.h"
#include "tests/support/ScreenAssertions.h"

#include "common/BoundedText.h"
#include "common/ICustomFaceObserver.h"
#include "common/PathHelpers.h"
#include "common/ResourceManager.h"
#include "engine/2d/Label.h"
#include "engine/platform/FileUtils.h"
#include "features/competitions/ArenaPanel.h"
#include "features/competitions/MatchPanel.h"
#include "features/competitions/RankListPanel.h"
#include "features/institute/InstitutePanel.h"
#include "features/institute/PuzzleMatchPanel.h"
#include "features/profile/MessagePanel.h"
#include "features/profile/UserInfoPanel.h"
#include "features/records/GuidePanel.h"
#include "features/records/ManualPanel.h"
#include "features/society/SocietyPanel.h"
#include "features/store/CollectionPanel.h"
#include "features/store/StorePanel.h"
#include "screens/plaza/RoomListPanel.h"
#include "screens/plaza/ScrollNoticeLayer.h"
#include "screens/room/RoomLayer.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/PlazaBehaviours.h"
#include "tests/server/SilentPort.h"
#include "tests/support/QuietRooms.h"
#include "widgets/AwardPanel.h"

#include <gtest/gtest.h>

#include <map>

using namespace plazahub;
using namespace std::chrono_literals;
namespace pb = PlazaBehaviours;

namespace {

std::string hexId(uint32_t id)
{
    return toHex(pb::id(id));
}

// ---- entering the plaza ----

TEST_F(PlazaHubTest, EnteringAsksForTheFaceMessagesStoreAndRelationsAndGreetsThePlayer)
{
    // Not cached, and a version not asked for before in this process.
    static uint32_t version = 3;
    global->globalUserInfo.user().customFaceVersion = version++;
    ASSERT_NE(makePlaza(), nullptr);
    ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
    const std::string own = hexId(kOwnId);
    EXPECT_EQ(requests(plazaServer),
              (Lines{"3/310 " + own, "7/110 " + own, "14/100", "17/100 " + own, "17/101 " + own, "17/106 " + own,
                     "17/109 " + own}));
    EXPECT_EQ(plazaServer.sessionCount(), 1);
    EXPECT_EQ(plaza->session().getQueuedFaceRequests(), (std::vector<uint32_t>{kOwnId}));
    EXPECT_EQ(music.started, (Lines{"1"}));

    cocos2d::Label* toast = qptest::findLabel(scene, "棋手登录成功！");
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, toast));
    engine->screenshot("plaza-hub-greeting");
}

TEST_F(PlazaHubTest, WithoutAnUploadedFaceNoFaceIsAskedFor)
{
    ASSERT_NE(makePlaza(), nullptr);
    ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
    EXPECT_TRUE(plazaServer.received(3, 310).empty());
}

// ---- the logon connection ----

TEST_F(PlazaHubTest, TheLogonConnectionClosesOrderlyOnceThePlazaConnects)
{
    TestServer login;
    connectLogon(login.port());
    ASSERT_TRUE(logon->connect());
    ASSERT_TRUE(settle([&] { return logon->getState() == NET_CONNECTED; }));
    ASSERT_NE(makePlaza(), nullptr);
    ASSERT_TRUE(login.waitForSessionClosed(1));
    EXPECT_TRUE(settle([&] { return logon->getState() == NET_CLOSED; }));
}

TEST_F(PlazaHubTest, ALogonConnectionStillConnectingIsLeftAlone)
{
    SilentPort silent;
    connectLogon(silent.port());
    ASSERT_TRUE(logon->connect());
    ASSERT_NE(makePlaza(), nullptr);
    ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
    settleFor(100ms);
    EXPECT_EQ(logon->getState(), NET_CONNECTING);
}

TEST_F(PlazaHubTest, AServerListOnItsWayKeepsTheLogonConnectionOpen)
{
    TestServer login;
    // The list leaves the server only after the plaza has connected.
    login.on(2, 1,
             Behaviour()
                 .pause(300ms)
                 .reply(2, 104, LoginBehaviours::gameServer(1, 9000, u"127.0.0.1", u"房间"))
                 .reply(2, 200)
                 .reply(2, 301, LoginBehaviours::onlineCounts({{1, 5}})));
    connectLogon(login.port());
    logon->sendRequest(2, 1);
    ASSERT_TRUE(login.waitForMessage(2, 1));
    ASSERT_NE(makePlaza(), nullptr);
    ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
    ASSERT_TRUE(settle([&] { return logon->received().size() == 3; }));
    EXPECT_EQ(logon->received(), (Lines{"2/104", "2/200", "2/301"}));
    EXPECT_TRUE(login.isSessionOpen(1));
}

// ---- routing ----

// Panels that only note which of their handlers a reply reached, and refuse it.
using Log = std::vector<std::string>;

#define RECORDING_PANEL(Name, Base)                                                                                    \
    struct Name : Base {                                                                                               \
        static Name* make(Log* log)                                                                                    \
        {                                                                                                              \
            auto* panel = new Name();                                                                                  \
            panel->init();                                                                                             \
            panel->autorelease();                                                                                      \
            panel->log = log;                                                                                          \
            return panel;                                                                                              \
        }                                                                                                              \
        bool note(const char* handler)                                                                                 \
        {                                                                                                              \
            log->push_back(handler);                                                                                   \
            return false;                                                                                              \
        }                                                                                                              \
        Log* log = nullptr;

RECORDING_PANEL(UserInfoRecorder, UserInfoPanel)
bool onUserMessage(uint16_t, const uint8_t*, uint16_t) override
{
    return note("user");
}
bool onRelationMessage(uint16_t, const uint8_t*, uint16_t) override
{
    return note("relation");
}
};
RECORDING_PANEL(SocietyRecorder, SocietyPanel)
bool onSocietyMessage(uint16_t, const uint8_t*, uint16_t) override
{
    return note("society");
}
}
;
RECORDING_PANEL(RankRecorder, RankListPanel)
bool onRankMessage(uint16_t, const uint8_t*, uint16_t) override
{
    return note("rank");
}
}
;
RECORDING_PANEL(ManualRecorder, ManualPanel)
bool onManualMessage(uint16_t, const uint8_t*, uint16_t) override
{
    return note("manual");
}
}
;
RECORDING_PANEL(MessageRecorder, MessagePanel)
bool onMessage(uint16_t, const uint8_t*, uint16_t) override
{
    return note("message");
}
bool onBetRecords(uint16_t, const uint8_t*, uint16_t) override
{
    return note("bets");
}
}
;
RECORDING_PANEL(MatchRecorder, MatchPanel)
bool onMatchMessage(uint16_t, const uint8_t*, uint16_t) override
{
    return note("match");
}
bool onMatchGuessMessage(uint16_t, const uint8_t*, uint16_t) override
{
    return note("guess");
}
}
;
RECORDING_PANEL(InstituteRecorder, InstitutePanel)
bool onJourneyMessage(uint16_t, const uint8_t*, uint16_t) override
{
    return note("journey");
}
bool onSectMessage(uint16_t, const uint8_t*, uint16_t) override
{
    return note("sect");
}
}
;
RECORDING_PANEL(PuzzleRecorder, PuzzleMatchPanel)
bool onPuzzleMatchMessage(uint16_t, const uint8_t*, uint16_t) override
{
    return note("puzzle");
}
}
;
RECORDING_PANEL(CollectionRecorder, CollectionPanel)
bool onCollectionMessage(uint16_t, const uint8_t*, uint16_t) override
{
    return note("collection");
}
}
;
RECORDING_PANEL(GuideRecorder, GuidePanel)
bool onLectureList(const uint8_t*, uint16_t) override
{
    return note("lectures");
}
}
;
RECORDING_PANEL(StoreRecorder, StorePanel)
bool onStoreMessage(uint16_t, const uint8_t*, uint16_t) override
{
    return note("store");
}
bool onPaymentMessage(uint16_t, const uint8_t*, uint16_t) override
{
    return note("payment");
}
}
;
#undef RECORDING_PANEL

TEST_F(PlazaHubTest, EveryReplyReachesItsPanelByMainCommand)
{
    ASSERT_NE(makePlaza(false), nullptr);
    Log log;
    auto adopt = [&](auto* panel, auto setter) {
        plaza->addChild(panel);
        (plaza->*setter)(panel);
    };
    adopt(UserInfoRecorder::make(&log), &PlazaLayer::setUserInfoPanel);
    adopt(SocietyRecorder::make(&log), &PlazaLayer::setSocietyPanel);
    adopt(RankRecorder::make(&log), &PlazaLayer::setRankListPanel);
    adopt(ManualRecorder::make(&log), &PlazaLayer::setManualPanel);
    adopt(MessageRecorder::make(&log), &PlazaLayer::setMessagePanel);
    adopt(MatchRecorder::make(&log), &PlazaLayer::setMatchPanel);
    adopt(InstituteRecorder::make(&log), &PlazaLayer::setInstitutePanel);
    adopt(PuzzleRecorder::make(&log), &PlazaLayer::setPuzzleMatchPanel);
    adopt(CollectionRecorder::make(&log), &PlazaLayer::setCollectionPanel);
    adopt(GuideRecorder::make(&log), &PlazaLayer::setGuidePanel);
    adopt(StoreRecorder::make(&log), &PlazaLayer::setStorePanel);

    struct Row {
        uint16_t main, sub;
        std::string reached; // handlers in order, "" for none
        bool result;
    };
    const Row rows[] = {
        {3, 100, "user", false},
        {3, 355, "user", false},
        {4, 509, "society", false},
        {5, 200, "rank", false},
        {6, 1, "manual", false},
        {7, 110, "message", false},
        {9, 311, "match", false},
        {10, 1, "journey puzzle", true},
        {11, 101, "", true},
        {12, 400, "collection", false},
        {13, 383, "lectures", false},
        {13, 384, "", true},
        {13, 385, "", false},
        {14, 100, "store", false},
        {15, 100, "bets", false},
        {15, 101, "guess", false},
        {16, 1, "sect", false},
        {17, 100, "relation", false},
        {40, 1, "payment", false},
        {50, 7, "", true},
        {0, 1, "", false},
        {1, 1, "", false},
        {8, 1, "", false},
        {18, 1, "", false},
        {39, 1, "", false},
        {41, 1, "", false},
        {49, 1, "", false},
        {51, 1, "", false},
        {60, 1, "", false},
    };
    const uint8_t body[32] = {};
    for (const Row& row : rows) {
        log.clear();
        const bool result = plaza->session().onMessage(row.main | uint32_t(row.sub) << 16, body, sizeof body);
        std::string reached;
        for (const std::string& handler : log) reached += (reached.empty() ? "" : " ") + handler;
        EXPECT_EQ(reached, row.reached) << row.main << "/" << row.sub;
        EXPECT_EQ(result, row.result) << row.main << "/" << row.sub;
    }
}

// ---- notices and the arena state ----

class PlazaConnected : public PlazaHubTest {
protected:
    void SetUp() override
    {
        PlazaHubTest::SetUp();
        ASSERT_NE(makePlaza(), nullptr);
        ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
        // What the plaza drops on entering is gone; the banner starts empty.
        plaza->getScrollNoticeLayer()->takePending();
    }
    std::vector<ScrollNoticeLayer::noticeData> notices() { return plaza->getScrollNoticeLayer()->pendingNotices(); }
    // Sends, then a marker notice, and waits for the marker: what came before
    // it has been handled.
    void deliver(uint16_t main, uint16_t sub, const Bytes& payload)
    {
        plazaServer.send(main, sub, payload);
        plazaServer.send(2, 10, pb::notice(u"#"));
        ASSERT_TRUE(settle([&] {
            auto queued = notices();
            return !queued.empty() && queued.back().text == "#";
        }));
        plaza->getScrollNoticeLayer()->takePending();
    }
    std::vector<std::string> deliverAndRead(uint16_t main, uint16_t sub, const Bytes& payload)
    {
        plazaServer.send(main, sub, payload);
        plazaServer.send(2, 10, pb::notice(u"#"));
        std::vector<std::string> texts;
        settle([&] {
            auto queued = notices();
            return !queued.empty() && queued.back().text == "#";
        });
        for (const auto& notice : notices())
            if (notice.text != "#") texts.push_back(notice.text);
        plaza->getScrollNoticeLayer()->takePending();
        return texts;
    }
};

TEST_F(PlazaConnected, NoticesAreQueuedOnTheBannerOnlyWhenTheyFit)
{
    plazaServer.send(2, 10, pb::notice(u"今晚八点开赛"));
    ASSERT_TRUE(settle([&] { return notices().size() == 1; }));
    EXPECT_EQ(notices()[0].text, "今晚八点开赛");
    EXPECT_EQ(notices()[0].type, 0);
    EXPECT_EQ(notices()[0].count, 2);
    EXPECT_TRUE(plaza->getScrollNoticeLayer()->isVisible());
    plaza->getScrollNoticeLayer()->takePending();

    Bytes overCounted = pb::notice(u"今晚");
    overCounted[0] = 4; // says 4 units, carries 3
    Bytes canned4 = pb::cannedNotice(4);
    const struct {
        const char* what;
        uint16_t sub;
        Bytes payload;
    } refused[] = {
        {"count above the size", 10, overCounted},     {"one byte", 10, Bytes{1}},
        {"canned notice of 2 bytes", 11, Bytes{3, 0}}, {"unknown code 4", 11, canned4},
        {"unknown code 13", 11, pb::cannedNotice(13)}, {"sub 12", 12, pb::notice(u"x")},
    };
    for (const auto& row : refused) EXPECT_TRUE(deliverAndRead(2, row.sub, row.payload).empty()) << row.what;
}

TEST_F(PlazaConnected, EveryCannedNoticeCodeQueuesItsText)
{
    const uint8_t codes[] = {1, 2, 3, 10, 11, 12, 20, 21, 30, 31, 40, 41, 42, 43, 50, 51};
    std::map<std::string, int> seen;
    for (uint8_t code : codes) {
        plazaServer.send(2, 11, pb::cannedNotice(code));
    }
    ASSERT_TRUE(settle([&] { return notices().size() == 16; }));
    for (const auto& notice : notices()) {
        EXPECT_EQ(notice.type, 0);
        EXPECT_EQ(notice.count, 2);
        ++seen[notice.text];
    }
    EXPECT_EQ(seen.size(), 16u); // sixteen different texts
    EXPECT_EQ(notices()[2].text, "财富场已经开启了！");
    EXPECT_EQ(notices()[15].text, "门派选举投票进行中，快来支持您喜爱的棋手成为“五学宗师”吧！");
}

TEST_F(PlazaConnected, TheArenaStateIsKeptWithItsTimeOfArrival)
{
    ArenaPanel* arena = plaza->getArenaPanel();
    EXPECT_FALSE(arena->hasArenaState());
    pb::answerArenaState(plazaServer, pb::arenaState(600, 40'000, 9));
    clock = 2'000'000'123;
    arena->queryArenaState();
    ASSERT_TRUE(settle([&] { return arena->hasArenaState(); }));
    EXPECT_EQ(arena->getArenaState().secondsRemaining, 600u);
    EXPECT_EQ(arena->getArenaState().serverTimeOfDay, 40'000u);
    EXPECT_EQ(arena->getArenaState().kept, 9);
    EXPECT_EQ(arena->getArenaReceiveTime(), 2'000'000'123);

    Bytes nine = pb::arenaState(1, 2);
    nine.pop_back();
    clock += 50;
    deliver(11, 100, nine);
    deliver(11, 101, pb::arenaState(1, 2));
    EXPECT_EQ(arena->getArenaState().serverTimeOfDay, 40'000u);
    EXPECT_EQ(arena->getArenaReceiveTime(), 2'000'000'123);
    EXPECT_TRUE(plaza->session().onMessage(11 | 101u << 16, nine.data(), 0));
    EXPECT_FALSE(plaza->session().onMessage(11 | 100u << 16, nine.data(), uint16_t(nine.size())));
}

TEST_F(PlazaConnected, TheChooserAsksForTheArenaStateEverySecondUntilItArrives)
{
    RoomListPanel* chooser = plaza->getRoomListPanel();
    chooser->setClock([this] { return clock; });
    // The first show asks once.
    plaza->switchPanel(PlazaPanelId::RoomList);
    ASSERT_TRUE(plazaServer.waitForMessage(11, 100));
    const size_t before = 1;
    chooser->onTimer(1);
    chooser->onTimer(1);
    ASSERT_TRUE(plazaServer.waitForMessage(11, 100, before + 2));
    EXPECT_EQ(chooser->getOpeningLabel()->getString(), "闭馆中");

    // 13:53:20 on the server's clock: open.
    pb::answerArenaState(plazaServer, pb::arenaState(0, 50'000));
    chooser->onTimer(1);
    ASSERT_TRUE(settle([&] { return plaza->getArenaPanel()->hasArenaState(); }));
    chooser->onTimer(1);
    chooser->onTimer(1);
    EXPECT_EQ(chooser->getOpeningLabel()->getString(), "开放中");
    settleFor(100ms);
    EXPECT_EQ(plazaServer.received(11, 100).size(), before + 3) << "no more questions once the state is here";
}

// ---- panels by number ----

TEST_F(PlazaHubTest, SwitchPanelOpensOneNumberedPanelAtATime)
{
    ASSERT_NE(makePlaza(false), nullptr);
    std::vector<DelayInitLayer*> numbered;
    for (int id = 1; id <= 15; ++id) {
        DelayInitLayer* panel = plaza->getPanel(PlazaPanelId(id));
        ASSERT_NE(panel, nullptr) << id;
        EXPECT_FALSE(panel->isVisible()) << id;
        numbered.push_back(panel);
    }
    // Built at init: tournaments, collection, rankings, store, profile, messages.
    for (PlazaPanelId id : {PlazaPanelId::Match, PlazaPanelId::Collection, PlazaPanelId::RankList, PlazaPanelId::Store,
                            PlazaPanelId::UserInfo, PlazaPanelId::Message})
        EXPECT_TRUE(plaza->getPanel(id)->isBuilt()) << int(id);
    EXPECT_FALSE(plaza->getPanel(PlazaPanelId::Arena)->isBuilt());
    EXPECT_EQ(plaza->getPanel(PlazaPanelId::None), nullptr);

    auto shown = [&] {
        std::string ids;
        for (int id = 1; id <= 15; ++id)
            if (numbered[id - 1]->isVisible()) ids += (ids.empty() ? "" : " ") + std::to_string(id);
        return ids;
    };
    for (int id = 1; id <= 15; ++id) {
        plaza->switchPanel(PlazaPanelId(id));
        EXPECT_EQ(shown(), std::to_string(id));
        EXPECT_EQ(int(plaza->getCurrentPanel()), id);
    }
    // Unknown numbers change nothing, the open one is shown again.
    for (int id : {16, -1}) {
        plaza->switchPanel(PlazaPanelId(id));
        EXPECT_EQ(shown(), "15") << id;
        EXPECT_EQ(int(plaza->getCurrentPanel()), 15) << id;
    }
    numbered[14]->setVisible(false);
    plaza->switchPanel(PlazaPanelId::RoomList);
    EXPECT_EQ(shown(), "15");

    // 0 closes every numbered panel, even one opened by hand, and leaves the
    // five others as they are.
    numbered[2]->show(true);
    plaza->getAwardPanel()->show(true);
    plaza->getScrollNoticeLayer()->show(true);
    plaza->switchPanel(PlazaPanelId::None);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(plaza->getCurrentPanel(), PlazaPanelId::None);
    EXPECT_TRUE(plaza->getAwardPanel()->isVisible());
    EXPECT_TRUE(plaza->getScrollNoticeLayer()->isVisible());
}

// ---- music ----

TEST_F(PlazaHubTest, TheOpenPanelChoosesTheMusic)
{
    ASSERT_NE(makePlaza(false), nullptr);
    const struct {
        PlazaPanelId panel;
        const char* track;
    } rows[] = {
        {PlazaPanelId::Society, "2"},     {PlazaPanelId::Arena, "5"},         {PlazaPanelId::Match, "3"},
        {PlazaPanelId::PuzzleMatch, "3"}, {PlazaPanelId::Collection, "4"},    {PlazaPanelId::RankList, "4"},
        {PlazaPanelId::Store, "7"},       {PlazaPanelId::UserInfo, "1 loop"}, {PlazaPanelId::None, "1 loop"},
    };
    for (const auto& row : rows) {
        music.end();
        music.started.clear();
        plaza->switchPanel(row.panel);
        plaza->playPanelMusic();
        EXPECT_EQ(music.started, (Lines{row.track})) << int(row.panel);
    }
}

TEST_F(PlazaHubTest, ThePanelTrackRestartsWhileOpenAndPlaysToItsEndAfterwards)
{
    ASSERT_NE(makePlaza(false), nullptr);
    plaza->switchPanel(PlazaPanelId::Arena);
    plaza->onTimer(2);
    plaza->onTimer(2);
    EXPECT_EQ(music.started, (Lines{"5"}));
    music.end();
    plaza->onTimer(2);
    EXPECT_EQ(music.started, (Lines{"5", "5"}));

    plaza->switchPanel(PlazaPanelId::None);
    plaza->onTimer(2);
    EXPECT_EQ(music.started, (Lines{"5", "5"})); // still the arena's to its end
    music.end();
    plaza->onTimer(2);
    plaza->onTimer(2);
    EXPECT_EQ(music.started, (Lines{"5", "5", "1 loop"}));
}

TEST_F(PlazaHubTest, TheSocietyTrackAfterATournamentTrackWaitsForItsEnd)
{
    ASSERT_NE(makePlaza(false), nullptr);
    plaza->switchPanel(PlazaPanelId::Match);
    plaza->onTimer(2);
    plaza->switchPanel(PlazaPanelId::Society);
    plaza->onTimer(2);
    EXPECT_EQ(music.started, (Lines{"3"}));
    music.end();
    plaza->onTimer(2);
    EXPECT_EQ(music.started, (Lines{"3", "2 loop"}));
    plaza->onTimer(2);
    EXPECT_EQ(music.started, (Lines{"3", "2 loop"}));
}

// ---- the minute refresh ----

class MinuteRefresh : public PlazaHubTest {
protected:
    // The ticks on which the refresh ran, the wall clock at each tick given.
    std::vector<int> refreshTicks(int ticks, const std::function<int64_t(int)>& timeAt)
    {
        std::vector<int> fired;
        for (int tick = 1; tick <= ticks; ++tick) {
            clock = timeAt(tick);
            const int before = host.serverListRequests;
            plaza->onTimer(2);
            if (host.serverListRequests > before) fired.push_back(tick);
        }
        return fired;
    }
};

TEST_F(MinuteRefresh, NeverWithoutAMinuteBoundaryInTheWindow)
{
    ASSERT_NE(makePlaza(false), nullptr);
    const int64_t hour = 1'800'000'000;
    EXPECT_EQ(refreshTicks(130, [&](int) { return hour + 59; }), std::vector<int>{});
}

TEST_F(MinuteRefresh, OnceOnTheFirstTickAfterABoundaryInsideAWindow)
{
    ASSERT_NE(makePlaza(false), nullptr);
    const int64_t hour = 1'800'000'000;
    // Two seconds a tick from 55 s past the hour: the minute turns between
    // ticks 3 and 4, 63 and 64, 123 and 124 inside the windows (ticks 1-5,
    // 60-65, 120-125); the turns at ticks 34 and 94 fall outside them.
    EXPECT_EQ(refreshTicks(130, [&](int tick) { return hour + 53 + 2 * tick; }), (std::vector<int>{4, 64, 124}));
}

TEST_F(MinuteRefresh, TheFirstTickOnlyLearnsTheMinute)
{
    ASSERT_NE(makePlaza(false), nullptr);
    const int64_t hour = 1'800'000'000;
    // A different minute at every tick: the first still does not refresh.
    EXPECT_EQ(refreshTicks(3, [&](int tick) { return hour + 60 * tick; }), (std::vector<int>{2, 3}));
}

TEST_F(MinuteRefresh, AsksForMessagesRelationsAndANewServerList)
{
    TestServer login;
    login.on(2, 1, Behaviour().reply(2, 200));
    connectLogon(login.port());
    ASSERT_NE(makePlaza(false), nullptr);
    const int64_t hour = 1'800'000'000;
    ASSERT_EQ(refreshTicks(2, [&](int tick) { return hour + 60 * tick; }), std::vector<int>{2});
    ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
    const std::string own = hexId(kOwnId);
    EXPECT_EQ(requests(plazaServer),
              (Lines{"7/110 " + own, "17/100 " + own, "17/101 " + own, "17/106 " + own, "17/109 " + own}));
    // With frames: the plaza may have just closed the logon connection.
    ASSERT_TRUE(settle([&] { return !login.received(2, 1).empty(); }));
    EXPECT_EQ(requests(login), (Lines{"2/1"}));
    EXPECT_TRUE(settle([&] { return logon->received() == Lines{"2/200"}; }));
}

// ---- entering a game room ----

class FakeRoom : public qptest::QuietGameRoom {
public:
    bool isRoomShown() const override { return shown; }
    void setGameServer(const tagGameServer& server) override
    {
        calls.push_back("server " + std::to_string(server.serverId));
    }
    void setPendingTableId(uint16_t tableId) override { pending = tableId; }
    uint16_t getPendingTableId() const override { return pending; }
    void showRoom() override
    {
        shown = true;
        calls.push_back("show");
    }
    bool connectRoom() override
    {
        calls.push_back("connect");
        return connects;
    }

    bool shown = false;
    bool connects = true;
    uint16_t pending = 0xFFFF;
    Lines calls;
};

TEST_F(PlazaHubTest, EnteringAGameServerHandsTheRecordToTheRoomShowsAndConnectsIt)
{
    ASSERT_NE(makePlaza(false), nullptr);
    FakeRoom room;
    plaza->setGameRoom(&room);
    tagGameServer server{};
    server.serverId = 12;

    room.pending = 7;
    EXPECT_TRUE(plaza->enterGameServer(&server, 0xFFFF));
    EXPECT_EQ(room.calls, (Lines{"server 12", "show", "connect"}));
    EXPECT_EQ(room.pending, 7); // no table keeps the one asked for before

    // While a room shows: true and nothing else.
    room.calls.clear();
    EXPECT_TRUE(plaza->enterGameServer(&server, 3));
    EXPECT_TRUE(room.calls.empty());
    EXPECT_EQ(room.pending, 7);

    room.shown = false;
    room.connects = false;
    EXPECT_FALSE(plaza->enterGameServer(&server, 3));
    EXPECT_EQ(room.pending, 3);
}

TEST_F(PlazaHubTest, TheRoomConnectsToTheAddressAndPortOfTheRecord)
{
    ASSERT_NE(makePlaza(false), nullptr);
    TestServer game;
    RoomLayer* room = RoomLayer::create();
    ASSERT_NE(room, nullptr);
    scene->addChild(room);
    room->setVisible(false);
    plaza->setGameRoom(room);
    tagGameServer server{};
    server.serverId = 3;
    server.port = game.port();
    storeBoundedText(server.serverAddress, 32, u"127.0.0.1");
    EXPECT_TRUE(plaza->enterGameServer(&server, 0xFFFF));
    EXPECT_TRUE(room->isRoomShown());
    ASSERT_TRUE(game.waitForMessage(1, 1));
    EXPECT_EQ(game.sessionCount(), 1);
    EXPECT_TRUE(plazaServer.received().empty()) << "nothing on the plaza connection";
}

// ---- custom faces and society names ----

class FaceWatcher : public ICustomFaceObserver {
public:
    void onCustomFaceArrived(uint32_t userId, uint32_t version, bool) override
    {
        arrivals.push_back(std::to_string(userId) + "@" + std::to_string(version));
    }
    Lines arrivals;
};

class RequestQueues : public PlazaConnected {
protected:
    void SetUp() override
    {
        PlazaConnected::SetUp();
        ResourceManager::getInstance()->addCustomFaceObserver(&watcher);
        sent = plazaServer.received().size();
    }
    void TearDown() override
    {
        ResourceManager::getInstance()->removeCustomFaceObserver(&watcher);
        PlazaConnected::TearDown();
    }
    // What the server received since the fixture was ready.
    Lines newRequests()
    {
        Lines all = requests(plazaServer);
        return Lines(all.begin() + std::min(sent, all.size()), all.end());
    }
    std::string faceFile(uint32_t userId)
    {
        return getUserDataPath() + "customface/" + std::to_string(userId) + ".dat";
    }
    // Delivered in order behind whatever was sent before.
    void reply(uint16_t main, uint16_t sub, const Bytes& payload) { deliver(main, sub, payload); }

    FaceWatcher watcher;
    size_t sent = 0;
};

TEST_F(RequestQueues, EachNewFaceIsAskedOnce)
{
    plaza->queueCustomFaceRequest(7);
    plaza->queueCustomFaceRequest(9);
    ASSERT_TRUE(plazaServer.waitForMessage(3, 310, 2));
    EXPECT_EQ(newRequests(), (Lines{"3/310 " + hexId(7), "3/310 " + hexId(9)}));
    reply(3, 310, pb::customFace(7, 2, pb::tinyPng()));
    EXPECT_EQ(plaza->session().getQueuedFaceRequests(), (std::vector<uint32_t>{9}));
    EXPECT_EQ(watcher.arrivals, (Lines{"7@2"}));
    EXPECT_EQ(newRequests(), (Lines{"3/310 " + hexId(7), "3/310 " + hexId(9)}));
}

// A face asked for again while its request is on its way (a newer version)
// is asked once more when the answer comes; a society is asked once.
TEST_F(RequestQueues, AFaceAskedForAgainGoesOnceMoreAfterItsAnswerAndSocietiesGoOnce)
{
    plaza->queueCustomFaceRequest(7);
    plaza->queueCustomFaceRequest(7);
    plaza->queueCustomFaceRequest(7);
    EXPECT_EQ(plaza->session().getQueuedFaceRequests(), (std::vector<uint32_t>{7}));
    reply(3, 311, pb::id(7));
    EXPECT_EQ(plaza->session().getQueuedFaceRequests(), (std::vector<uint32_t>{7}));
    reply(3, 311, pb::id(7));
    EXPECT_TRUE(plaza->session().getQueuedFaceRequests().empty());
    EXPECT_EQ(newRequests(), (Lines{"3/310 " + hexId(7), "3/310 " + hexId(7)}));

    plaza->queueSocietyNameQuery(5);
    plaza->queueSocietyNameQuery(5);
    ASSERT_TRUE(plazaServer.waitForMessage(4, 509, 1));
    EXPECT_EQ(plaza->session().getQueuedSocietyQueries(), (std::vector<uint32_t>{5}));
    // A name that fills its eleven units, without a terminator.
    reply(4, 509, pb::societyName(5, u"一二三四五六七八九十壹"));
    EXPECT_TRUE(plaza->session().getQueuedSocietyQueries().empty());
    EXPECT_EQ(plazaServer.received(4, 509).size(), 1u);
    EXPECT_EQ(std::u16string(ResourceManager::getInstance()->getSocietyName(5)), u"一二三四五六七八九十壹");
}

// The newest plaza asks for the faces: one that goes after a newer plaza
// took over leaves the asking to it, and the faces a plaza still waited for
// when it went are asked again by the next one.
TEST_F(RequestQueues, TheNewestPlazaAsksForTheFacesAndAsksAgainWhatAGonePlazaWaitedFor)
{
    auto another = [&] {
        PlazaLayer* next = PlazaLayer::create();
        if (!next) return next;
        next->setHost(&host);
        next->setLogon(&host, host.port);
        next->setServerList(&host);
        next->retain();
        engine->step(1); // only the test holds it now
        return next;
    };
    // Gone at once: nothing else holds it.
    auto drop = [](PlazaLayer* gone) {
        ASSERT_EQ(gone->getReferenceCount(), 1u);
        gone->release();
    };
    ResourceManager* resources = ResourceManager::getInstance();
    PlazaLayer* older = another();
    PlazaLayer* newer = another();
    ASSERT_TRUE(older && newer);
    drop(older);
    resources->requestCustomFace(4321, 3);
    EXPECT_EQ(newer->session().getQueuedFaceRequests(), (std::vector<uint32_t>{4321}));

    drop(newer); // unanswered
    PlazaLayer* next = another();
    ASSERT_NE(next, nullptr);
    resources->requestCustomFace(4321, 3);
    EXPECT_EQ(next->session().getQueuedFaceRequests(), (std::vector<uint32_t>{4321}));
    drop(next);
}

TEST_F(RequestQueues, FaceRepliesThatDoNotFitAreRefused)
{
    plaza->queueCustomFaceRequest(7);
    const Bytes png = pb::tinyPng();
    Bytes elevenBytes = pb::customFace(7, 2, {});
    elevenBytes.pop_back();
    const struct {
        const char* what;
        uint16_t sub;
        Bytes payload;
    } refused[] = {
        {"no-face reply of 5 bytes", 311, Bytes{7, 0, 0, 0, 0}},
        {"11 bytes", 310, elevenBytes},
        {"length 65,025", 310, pb::customFace(7, 2, Bytes(65025 - 12, 0), 65025)},
        {"length above the bytes", 310, pb::customFace(7, 2, png, int64_t(png.size()) + 1)},
        {"length below the bytes", 310, pb::customFace(7, 2, png, int64_t(png.size()) - 1)},
        {"a user nobody asked for", 310, pb::customFace(8, 2, png)},
    };
    for (const auto& row : refused) {
        EXPECT_FALSE(
            plaza->session().onMessage(3 | uint32_t(row.sub) << 16, row.payload.data(), uint16_t(row.payload.size())))
            << row.what;
        reply(3, row.sub, row.payload);
        EXPECT_EQ(plaza->session().getQueuedFaceRequests(), (std::vector<uint32_t>{7})) << row.what;
    }
    EXPECT_TRUE(watcher.arrivals.empty());
    EXPECT_FALSE(cocos2d::FileUtils::getInstance()->isFileExist(faceFile(7)));
    EXPECT_FALSE(cocos2d::FileUtils::getInstance()->isFileExist(faceFile(8)));
}

TEST_F(RequestQueues, AFaceIsSavedAnnouncedAndDequeuedAndAnUndecodableOneIsDropped)
{
    plaza->queueCustomFaceRequest(7);
    plaza->queueCustomFaceRequest(9);
    const Bytes png = pb::tinyPng(1000);
    ASSERT_EQ(png.size(), 1000u);
    reply(3, 310, pb::customFace(7, 4, png));
    EXPECT_EQ(cocos2d::FileUtils::getInstance()->getFileSize(faceFile(7)), 1008);
    EXPECT_EQ(watcher.arrivals, (Lines{"7@4"}));

    Bytes garbage(300, 0x5A);
    reply(3, 310, pb::customFace(9, 4, garbage));
    EXPECT_TRUE(plaza->session().getQueuedFaceRequests().empty());
    EXPECT_FALSE(cocos2d::FileUtils::getInstance()->isFileExist(faceFile(9)));
    EXPECT_EQ(watcher.arrivals, (Lines{"7@4"}));

    // 67 megapixels in 8 KB: no face, judged without decoding it whole.
    plaza->queueCustomFaceRequest(11);
    reply(3, 310, pb::customFace(11, 1, qptest::blackPng(8192, 8192)));
    EXPECT_TRUE(plaza->session().getQueuedFaceRequests().empty());
    EXPECT_FALSE(cocos2d::FileUtils::getInstance()->isFileExist(faceFile(11)));
    EXPECT_EQ(watcher.arrivals, (Lines{"7@4"}));
}

} // namespace
