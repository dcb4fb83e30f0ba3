// The plaza's voice chat as one state table: each row a state, a call or a
// notification, and the engine's answer; it checks the new state and ids,
// the toast, the engine's calls with their arguments, and the relays, which
// travel on the room connection of the loopback game server as frame
// messages with their exact bytes. Our voice engine stand-in plays the
// voice service. Also the settings the engine is set up with, and that no
// log line carries them.

#include "platform/VoiceEngine.h"
#include "platform/VoiceKitStandIn.h"
#include "screens/login/UpdateSettings.h"
#include "screens/plaza/PlazaVoiceChat.h"
#include "shell/GameLayer.h"
#include "tests/app-main-scene/PlazaHubFixture.h"
#include "tests/screens-room/SeatingFixture.h"
#include "widgets/QuickMessageLayer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace seatingtest {
namespace {

using voice_kit::VoiceKitStandIn;

constexpr uint16_t kServer = 7;
constexpr uint16_t kNoChair = 0xFFFF;
const std::string kSecretId = "test-voice-app-id-31";
const std::string kSecretKey = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

// 100/130, 100/134 and 100/131 as the server gets them: the table id, then
// the record the window framed.
std::string joined(uint16_t table, uint16_t chair, uint8_t role, uint8_t member, uint16_t guestChair)
{
    return request(100, 130,
                   le({{table, 2}, {table, 2}, {kOwnUserId, 4}, {chair, 2}, {role, 1}, {member, 1}, {guestChair, 2}}));
}
std::string roleChanged(uint16_t table, uint8_t role, uint16_t chair, uint8_t member)
{
    return request(100, 134, le({{table, 2}, {table, 2}, {kOwnUserId, 4}, {role, 1}, {chair, 2}, {member, 1}}));
}
std::string quit(uint16_t table, uint16_t chair, uint8_t role, uint8_t member)
{
    return request(100, 131, le({{table, 2}, {table, 2}, {kOwnUserId, 4}, {chair, 2}, {role, 1}, {member, 1}}));
}

class VoiceChat : public SeatingTest {
protected:
    void SetUp() override
    {
        SeatingTest::SetUp();
        engine.reset();
        VoiceEngine::instance().setInitialised(false);
        chat = std::make_unique<PlazaVoiceChat>(engine, state);
        chat->toast = [this](const std::u16string& text) { toastLines.push_back(toUtf8String(text)); };
        chat->room = [this]() -> IGameRoom* { return room; };
        chat->userId = [] { return kOwnUserId; };
        chat->clock = [] { return int64_t(1700000000); };
        chat->appInfo = [](std::string& id, std::string& key) {
            id = kSecretId;
            key = kSecretKey;
        };
        enterRoom(3, 10);
        seat(own, 3, 0);
        room->tableWindows().openTable(3);
        room->requests.clear();
        wireSeen = server.received().size();
    }
    void TearDown() override
    {
        chat.reset();
        engine.reset();
        VoiceEngine::instance().setInitialised(false);
        SeatingTest::TearDown();
    }
    // The plaza's timer: the engine's notifications arrive.
    void tick() { chat->onTimer(); }
    // What happened since the last look: toasts, engine calls, relays.
    Lines takeToasts() { return std::exchange(toastLines, {}); }
    Lines takeCalls()
    {
        Lines calls = engine.calls();
        engine.clearCalls();
        return calls;
    }
    // The room's requests since the last look, checked against what the
    // server received.
    Lines takeRelays()
    {
        const Lines sent = std::exchange(room->requests, {});
        EXPECT_TRUE(settle([&] { return server.received().size() >= wireSeen + sent.size(); }));
        const std::vector<ReceivedMessage> received = server.received();
        Lines wire;
        for (size_t i = wireSeen; i < received.size(); ++i)
            wire.push_back(request(received[i].mainCommand, received[i].subCommand, received[i].payload));
        wireSeen = received.size();
        EXPECT_EQ(wire, sent);
        return sent;
    }
    void joinTeam(uint16_t table, uint32_t role, uint16_t chair)
    {
        chat->joinTeamVoiceRoom(kServer, table, role, chair);
        tick();
        takeToasts();
        takeCalls();
        takeRelays();
    }

    VoiceKitStandIn& engine = VoiceKitStandIn::instance();
    VoiceChatState state;
    std::unique_ptr<PlazaVoiceChat> chat;
    Lines toastLines;
    size_t wireSeen = 0;
};

TEST_F(VoiceChat, TeamRoomsJoinRefuseAndQuit)
{
    // A team join accepted: joining, the room named after server and table.
    chat->joinTeamVoiceRoom(kServer, 3, PlazaVoiceChat::kListener, 0);
    EXPECT_EQ(state.state, 2u);
    EXPECT_EQ(state.roomName, "7_3");
    EXPECT_FALSE(chat->isInVoiceRoom(kServer, 3));
    EXPECT_EQ(takeCalls(),
              (Lines{"SetAppInfo qv_1700000000", "Init", "SetNotify", "SetMode 0", "SetAppInfo 1001_1700000000",
                     "JoinTeamRoom 7_3 5000"}));
    // While joining a second join waits.
    chat->joinTeamVoiceRoom(kServer, 4, PlazaVoiceChat::kGuest, 0);
    EXPECT_EQ(takeToasts(), Lines{"处理中，请稍后。"});
    EXPECT_EQ(takeCalls(), Lines{});
    // Code 1: joined; a team room opens microphone and speaker even for a
    // listener; the table hears of it.
    tick();
    EXPECT_EQ(state.state, 1u);
    EXPECT_EQ(state.memberId, 1u);
    EXPECT_TRUE(state.micOpen && engine.isMicOpen());
    EXPECT_TRUE(state.speakerOpen);
    EXPECT_TRUE(chat->isInVoiceRoom(kServer, 3));
    EXPECT_FALSE(chat->isInVoiceRoom(kServer, 4));
    EXPECT_EQ(chat->getVoiceRole(kServer, 3), 1u);
    EXPECT_EQ(takeCalls(), (Lines{"OpenMic", "OpenSpeaker"}));
    EXPECT_EQ(takeToasts(), Lines{"加入语音组成功，您是听众。"});
    EXPECT_EQ(takeRelays(), Lines{joined(3, kNoChair, 1, 0, kNoChair)});
    // Joined: another join is refused.
    chat->joinTeamVoiceRoom(kServer, 4, PlazaVoiceChat::kGuest, 0);
    EXPECT_EQ(takeToasts(), Lines{"您已经加入了其他语音组，请先退出。"});
    EXPECT_EQ(takeCalls(), Lines{});

    // A quit the engine fails keeps the room.
    engine.setNextCode(VoiceKitStandIn::Notification::QuitRoom, 2);
    chat->quitVoiceRoom();
    tick();
    EXPECT_EQ(takeToasts(), Lines{"退出语音组失败。"});
    EXPECT_EQ(state.state, 1u);
    EXPECT_EQ(takeRelays(), Lines{});
    // Code 6 with nothing pending: everything reset.
    chat->quitVoiceRoom();
    tick();
    EXPECT_EQ(takeCalls(), (Lines{"QuitRoom 7_3 5000", "QuitRoom 7_3 5000"}));
    EXPECT_EQ(takeToasts(), Lines{"您已退出语音组。"});
    EXPECT_EQ(takeRelays(), Lines{quit(3, kNoChair, 1, 0)});
    EXPECT_EQ(state.state, 0u);
    EXPECT_EQ(state.tableId, 0xFFFF);
    EXPECT_EQ(state.memberId, 255u);

    // Refused by the engine: ids cleared, no toast.
    engine.failNext(VoiceKitStandIn::Operation::JoinTeamRoom, 5);
    chat->joinTeamVoiceRoom(kServer, 3, PlazaVoiceChat::kAnchor, 0);
    EXPECT_EQ(state.state, 0u);
    EXPECT_EQ(state.serverId, 0xFFFF);
    EXPECT_EQ(state.tableId, 0xFFFF);
    EXPECT_EQ(state.chair, 0xFFFF);
    EXPECT_EQ(state.roomName, "");
    EXPECT_EQ(takeToasts(), Lines{});
    // A join notification with another code: none, with its toast.
    engine.setNextCode(VoiceKitStandIn::Notification::JoinRoom, 4);
    chat->joinTeamVoiceRoom(kServer, 3, PlazaVoiceChat::kAnchor, 0);
    tick();
    EXPECT_EQ(state.state, 0u);
    EXPECT_EQ(takeToasts(), Lines{"加入语音组失败。"});
    EXPECT_EQ(takeRelays(), Lines{});
    // The anchor's and the guest's forms.
    joinTeam(3, PlazaVoiceChat::kAnchor, 0);
    chat->quitVoiceRoom();
    tick();
    chat->joinTeamVoiceRoom(kServer, 3, PlazaVoiceChat::kAnchor, 0);
    tick();
    EXPECT_EQ(takeToasts(), (Lines{"您已退出语音组。", "加入语音组成功，您是主播。"}));
    EXPECT_EQ(takeRelays(), (Lines{quit(3, 0, 3, 3), joined(3, 0, 3, 4, kNoChair)}));
    chat->quitVoiceRoom();
    tick();
    chat->joinTeamVoiceRoom(kServer, 3, PlazaVoiceChat::kGuest, 1);
    tick();
    EXPECT_EQ(takeToasts(), (Lines{"您已退出语音组。", "加入语音组成功，您是嘉宾。"}));
    EXPECT_EQ(takeRelays(), (Lines{quit(3, 0, 3, 4), joined(3, kNoChair, 2, 5, 1)}));
}

TEST_F(VoiceChat, NationalRoomsOpenTheMicrophoneForSpeakersOnly)
{
    // A listener: engine role 2, the speaker alone, never a microphone retry.
    chat->joinNationalVoiceRoom(kServer, 3, PlazaVoiceChat::kListener, kNoChair);
    tick();
    EXPECT_EQ(takeCalls(),
              (Lines{"SetAppInfo qv_1700000000", "Init", "SetNotify", "SetMode 0", "SetAppInfo 1001_1700000000",
                     "JoinNationalRoom 7_3 2 5000", "OpenSpeaker"}));
    EXPECT_FALSE(state.micOpen);
    EXPECT_TRUE(state.speakerOpen);
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(takeCalls(), Lines{});
    chat->quitVoiceRoom();
    tick();
    takeCalls();

    // An anchor: engine role 1; the microphone fails twice and is tried
    // again on every tick (after the poll) until it opens.
    engine.failNext(VoiceKitStandIn::Operation::OpenMic, 9, 2);
    chat->joinNationalVoiceRoom(kServer, 3, PlazaVoiceChat::kAnchor, 0);
    tick();
    EXPECT_EQ(
        takeCalls(),
        (Lines{"SetAppInfo 1001_1700000000", "JoinNationalRoom 7_3 1 5000", "OpenMic", "OpenSpeaker", "OpenMic"}));
    EXPECT_FALSE(state.micOpen);
    tick();
    EXPECT_TRUE(state.micOpen);
    EXPECT_TRUE(engine.isMicOpen());
    tick();
    EXPECT_EQ(takeCalls(), Lines{"OpenMic"});
    EXPECT_EQ(takeToasts(), (Lines{"加入语音组成功，您是听众。", "您已退出语音组。", "加入语音组成功，您是主播。"}));
}

TEST_F(VoiceChat, SwitchingAndRoleChanges)
{
    joinTeam(3, PlazaVoiceChat::kListener, 0);
    // To the national room of table 5: quit first, then on code 6 a guest's join.
    chat->switchToNationalVoiceRoom(5, 1);
    EXPECT_EQ(takeCalls(), Lines{"QuitRoom 7_3 5000"});
    tick();
    EXPECT_EQ(state.state, 2u);
    EXPECT_EQ(state.tableId, 5);
    EXPECT_EQ(state.role, 2u);
    EXPECT_EQ(state.pendingTableId, 0xFFFF);
    EXPECT_EQ(takeCalls(), (Lines{"SetAppInfo 1001_1700000000", "JoinNationalRoom 7_5 1 5000"}));
    EXPECT_EQ(takeToasts(), Lines{});
    EXPECT_EQ(takeRelays(), Lines{quit(3, kNoChair, 1, 0)});
    tick();
    EXPECT_TRUE(chat->isInVoiceRoom(kServer, 5));
    EXPECT_EQ(takeToasts(), Lines{"加入语音组成功，您是嘉宾。"});
    takeCalls();
    takeRelays(); // table 5 has no window: nothing to relay

    // Back to table 3's national room, then role changes there.
    chat->quitVoiceRoom();
    tick();
    chat->joinNationalVoiceRoom(kServer, 3, PlazaVoiceChat::kGuest, 0);
    tick();
    takeToasts();
    takeCalls();
    takeRelays();
    // Without a seat the engine role is 2; code 24 applies the pending role.
    chat->changeVoiceRole(PlazaVoiceChat::kListener, kNoChair);
    EXPECT_EQ(state.pendingRole, 1u);
    EXPECT_EQ(takeCalls(), Lines{"ChangeRole 2"});
    tick();
    EXPECT_EQ(state.role, 1u);
    EXPECT_EQ(state.pendingRole, 0u);
    EXPECT_EQ(takeToasts(), Lines{"语音聊天角色已转换，您现在是听众。"});
    EXPECT_EQ(takeCalls(), Lines{"OpenSpeaker"}); // a listener of a national room hears only
    EXPECT_EQ(takeRelays(), Lines{roleChanged(3, 1, kNoChair, 0)});
    // Any other code changes nothing, not even the pending role.
    engine.setNextCode(VoiceKitStandIn::Notification::RoleChanged, 25);
    chat->changeVoiceRole(PlazaVoiceChat::kGuest, 0);
    EXPECT_EQ(takeCalls(), Lines{"ChangeRole 1"});
    tick();
    EXPECT_EQ(state.role, 1u);
    EXPECT_EQ(state.pendingRole, 2u);
    EXPECT_EQ(takeToasts(), Lines{});
    EXPECT_EQ(takeRelays(), Lines{});
    // Seated: engine role 1, the guest's toast; the microphone opens now.
    chat->changeVoiceRole(PlazaVoiceChat::kGuest, 0);
    tick();
    EXPECT_EQ(state.role, 2u);
    EXPECT_TRUE(state.micOpen);
    EXPECT_EQ(takeToasts(), Lines{"语音聊天角色已转换，您现在是嘉宾。"});
    EXPECT_EQ(takeRelays(), Lines{roleChanged(3, 2, 0, state.memberId)});
}

TEST_F(VoiceChat, MemberVoiceSetUpAndAQuitWithoutAWindow)
{
    // Before set-up no ids are in a voice room, whatever the state says.
    state.state = 1;
    state.serverId = kServer;
    state.tableId = 3;
    EXPECT_FALSE(chat->isInVoiceRoom(kServer, 3));
    EXPECT_EQ(chat->getVoiceRole(kServer, 3), 0u);
    state.reset();

    joinTeam(3, PlazaVoiceChat::kListener, 0);
    RecordingWindow* table3 = window(3);
    ASSERT_NE(table3, nullptr);
    table3->speaking.clear();
    // The list reaches the table's window, walked to its count.
    engine.injectMemberVoice({{1, 1}, {2, 0}, {3, 1}});
    tick();
    EXPECT_EQ(table3->speaking, (Lines{"1:1 2:0 3:1"}));
    // Dropped while the room is hidden, and for a table without a window.
    room->setVisible(false);
    engine.injectMemberVoice({{1, 0}});
    tick();
    room->setVisible(true);
    state.tableId = 4;
    engine.injectMemberVoice({{1, 0}});
    tick();
    state.tableId = 3;
    EXPECT_EQ(table3->speaking.size(), 1u);

    // A relay only while the room is shown.
    room->setVisible(false);
    chat->quitVoiceRoom();
    tick();
    room->setVisible(true);
    EXPECT_EQ(takeRelays(), Lines{});
    // With the window gone the room sends 100/131 itself: 12 bytes.
    joinTeam(3, PlazaVoiceChat::kListener, 0);
    room->closeTable(3);
    EXPECT_EQ(takeRelays(), Lines{standUp(3, 0, 1)});
    chat->quitVoiceRoom();
    tick();
    ASSERT_TRUE(server.waitForMessage(100, 131, 1));
    const std::vector<ReceivedMessage> relays = server.received(100, 131);
    ASSERT_EQ(relays.size(), 1u);
    EXPECT_EQ(hex(relays.back().payload), hex(le({{3, 2}, {3, 2}, {kOwnUserId, 4}, {kNoChair, 2}, {1, 1}, {0, 1}})));

    // A plaza built after a new login takes the notifications in its onEnter.
    PlazaVoiceChat later(engine, state);
    later.toast = chat->toast;
    EXPECT_FALSE(later.hasNotify());
    later.onEnter();
    EXPECT_TRUE(later.hasNotify());
    EXPECT_EQ(state.state, 0u);
}

TEST_F(VoiceChat, TheEnginesIdAndKeyComeFromTheSettingsAndNeverReachTheLog)
{
    UpdateSettings settings = UpdateSettings::fromText("GameKey=" + kSecretKey + "\nVoiceAppId=" + kSecretId + "\n");
    EXPECT_TRUE(settings.voiceAppId == kSecretId);
    EXPECT_TRUE(UpdateSettings::fromText("GameKey=x\n").voiceAppId.empty());
    UpdateSettings::replace(settings);
    // The main scene's answer, without building its screens.
    GameLayer* game = new GameLayer();
    chat->appInfo = [game](std::string& id, std::string& key) { game->voiceAppInfo(id, key); };

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    joinTeam(3, PlazaVoiceChat::kListener, 0);
    chat->quitVoiceRoom();
    tick();
    const std::string logged = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_TRUE(engine.appId() == kSecretId);
    EXPECT_TRUE(engine.appKey() == kSecretKey);
    EXPECT_EQ(logged.find(kSecretId), std::string::npos);
    EXPECT_EQ(logged.find(kSecretKey), std::string::npos);
    EXPECT_NE(logged.find("voice: microphone open"), std::string::npos); // the stand-in shows its microphone
    UpdateSettings::replace(UpdateSettings());
    game->release();
}

} // namespace
} // namespace seatingtest

namespace plazahub {
namespace {

// The plaza itself: its timer polls the engine, its toasts show at z 1000,
// and every entry into the scene starts from a fresh voice state.
class PlazaVoice : public PlazaHubTest {
protected:
    void SetUp() override
    {
        PlazaHubTest::SetUp();
        voice_kit::VoiceKitStandIn::instance().reset();
        VoiceEngine::instance().setInitialised(false);
    }
    void TearDown() override
    {
        PlazaHubTest::TearDown();
        voice_kit::VoiceKitStandIn::instance().reset();
        VoiceEngine::instance().setInitialised(false);
    }
    Lines toasts() const
    {
        Lines texts;
        for (cocos2d::Node* child : plaza->getChildren())
            if (auto* toast = dynamic_cast<QuickMessageLayer*>(child)) {
                EXPECT_EQ(toast->getLocalZOrder(), 1000);
                texts.push_back(toast->getLabel()->getString());
            }
        return texts;
    }
};

TEST_F(PlazaVoice, TheTimerPollsAndANewEntryStartsAfresh)
{
    ASSERT_NE(makePlaza(), nullptr);
    plaza->joinTeamVoiceRoom(7, 3, PlazaVoiceChat::kListener, 0);
    EXPECT_EQ(plaza->getVoiceState().state, 2u);
    EXPECT_FALSE(plaza->isInVoiceRoom(7, 3));
    plaza->onTimer(2.0f);
    EXPECT_TRUE(plaza->isInVoiceRoom(7, 3));
    EXPECT_EQ(plaza->getVoiceRole(7, 3), 1u);
    EXPECT_TRUE(plaza->getVoiceState().micOpen);
    const Lines shown = toasts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "加入语音组成功，您是听众。"), shown.end());

    // Out of the scene and back: the engine stays set up, the state is new.
    plaza->retain();
    plaza->removeFromParent();
    scene->addChild(plaza);
    plaza->release();
    EXPECT_EQ(plaza->getVoiceState().state, 0u);
    EXPECT_FALSE(plaza->isInVoiceRoom(7, 3));
    EXPECT_TRUE(VoiceEngine::instance().isInitialised());
}

} // namespace
} // namespace plazahub
