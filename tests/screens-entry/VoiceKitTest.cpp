// Our voice engine stand-in: notifications come only inside Poll, on the
// polling thread, in the order of their calls; the audience of a national
// room cannot open the microphone; scripted failures, codes and member
// lists; every call recorded.

#include "platform/VoiceEngine.h"
#include "platform/VoiceKitStandIn.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using voice_kit::VoiceKitStandIn;
using Lines = std::vector<std::string>;

// Turns each notification into one text line and records the thread it arrived on, so tests check
// order and thread together.
class RecordingNotify : public voice_kit::IVoiceNotify {
public:
    void OnJoinRoom(int code, const char* room, uint32_t member) override
    {
        note("join " + std::to_string(code) + " " + room + " " + std::to_string(member));
    }
    void OnStatusUpdate(int, const char*) override { note("status"); }
    void OnQuitRoom(int code, const char* room) override { note("quit " + std::to_string(code) + " " + room); }
    void OnMemberVoice(const voice_kit::MemberVoice* members, uint32_t count) override
    {
        std::string line = "members";
        // Each member is written as id:status; an empty list leaves the bare word "members".
        for (uint32_t i = 0; i < count; ++i)
            line += " " + std::to_string(members[i].memberId) + ":" + std::to_string(members[i].status);
        note(line);
    }
    void OnUploadFile(int, const char*, const char*) override { note("upload"); }
    void OnDownloadFile(int, const char*, const char*) override { note("download"); }
    void OnPlayRecordedFile(int, const char*) override { note("play"); }
    void OnApplyMessageKey(int) override { note("key"); }
    void OnSpeechToText(int, const char*, const char*) override { note("speech"); }
    void OnRecording(const char*, uint32_t, uint32_t, bool) override { note("recording"); }
    void OnStreamSpeechToText(int, int, const char*) override { note("stream"); }
    void OnRoleChanged(int code, const char* room, uint32_t member, int role) override
    {
        note("role " + std::to_string(code) + " " + room + " " + std::to_string(member) + " " + std::to_string(role));
    }
    Lines events;
    std::vector<std::thread::id> threads;

private:
    void note(const std::string& line)
    {
        events.push_back(line);
        threads.push_back(std::this_thread::get_id());
    }
};

// The engine is a process-wide instance, so it is reset before and after each test, and every test
// sets the app info, initializes and attaches its own recorder.
class VoiceKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.reset();
        engine.SetAppInfo("id", "key", "qv_1");
        engine.Init();
        engine.SetNotify(&notify);
    }
    void TearDown() override { engine.reset(); }
    // Runs one Poll on a new thread and reports that thread's id, so a test can prove
    // notifications arrive on whichever thread polls.
    void pollOn(std::thread::id& where)
    {
        std::thread poller([&] {
            where = std::this_thread::get_id();
            engine.Poll();
        });
        poller.join();
    }

    // A reference to the single instance, which getVoiceEngine and VoiceEngine also hand out, as
    // the first test checks.
    VoiceKitStandIn& engine = VoiceKitStandIn::instance();
    RecordingNotify notify;
};

TEST_F(VoiceKit, NotificationsComeOnlyInsidePollOnThePollingThreadInCallOrder)
{
    EXPECT_EQ(voice_kit::getVoiceEngine(), &engine);
    EXPECT_EQ(&VoiceEngine::instance().engine(), &engine);
    ASSERT_EQ(engine.JoinNationalRoom("7_3", voice_kit::kRoleSpeaker, 5000), 0);
    EXPECT_TRUE(notify.events.empty());
    // The join only takes effect when its notification is delivered in a poll.
    EXPECT_EQ(engine.roomName(), ""); // joined only when told so
    std::thread::id poller;
    pollOn(poller);
    EXPECT_EQ(notify.events, Lines{"join 1 7_3 1"});
    // A national room reports room type 2 once joined.
    EXPECT_EQ(engine.roomType(), 2);

    // Member voice, role change and quit are all queued now and stay undelivered until the next
    // poll, which then hands them over in call order.
    engine.injectMemberVoice({{1, 1}, {4, 0}});
    ASSERT_EQ(engine.ChangeRole(voice_kit::kRoleAudience), 0);
    ASSERT_EQ(engine.QuitRoom("7_3", 5000), 0);
    EXPECT_EQ(notify.events.size(), 1u);
    pollOn(poller);
    EXPECT_EQ(notify.events, (Lines{"join 1 7_3 1", "members 1:1 4:0", "role 24 7_3 1 2", "quit 6 7_3"}));
    // Index 0 came from the first poll's thread; every later line must come from the second
    // poller, whose id overwrote the first.
    for (size_t i = 1; i < notify.threads.size(); ++i) EXPECT_EQ(notify.threads[i], poller) << i;
    EXPECT_EQ(engine.roomName(), "");
    // A further poll, even on this thread, redelivers nothing.
    engine.Poll();
    EXPECT_EQ(notify.events.size(), 4u); // each notification once
}

TEST_F(VoiceKit, TheAudienceOfANationalRoomCannotOpenTheMicrophone)
{
    // With no room yet, the microphone cannot open.
    EXPECT_NE(engine.OpenMic(), 0); // no room yet
    EXPECT_NE(engine.OpenSpeaker(), 0);
    // Joining as audience; the Poll after it is needed before the room counts as joined.
    ASSERT_EQ(engine.JoinNationalRoom("7_3", voice_kit::kRoleAudience, 5000), 0);
    engine.Poll();
    EXPECT_NE(engine.OpenMic(), 0);
    EXPECT_FALSE(engine.isMicOpen());
    EXPECT_EQ(engine.OpenSpeaker(), 0);
    EXPECT_TRUE(engine.isSpeakerOpen());
    // A speaker may; back in the audience the microphone closes.
    engine.ChangeRole(voice_kit::kRoleSpeaker);
    engine.Poll();
    EXPECT_EQ(engine.OpenMic(), 0);
    EXPECT_TRUE(engine.isMicOpen());
    engine.ChangeRole(voice_kit::kRoleAudience);
    engine.Poll();
    // Returning to the audience closes a microphone that was open.
    EXPECT_FALSE(engine.isMicOpen());
    EXPECT_NE(engine.OpenMic(), 0);
    // In a team room everybody speaks.
    engine.QuitRoom("7_3", 5000);
    engine.Poll();
    ASSERT_EQ(engine.JoinTeamRoom("7_4", 5000), 0);
    engine.Poll();
    EXPECT_EQ(engine.OpenMic(), 0);
}

TEST_F(VoiceKit, ScriptedFailuresCodesAndMemberListsAndTheCallRecord)
{
    engine.clearCalls();
    // The next two JoinTeamRoom calls fail at once with code 17; the third goes through.
    engine.failNext(VoiceKitStandIn::Operation::JoinTeamRoom, 17, 2);
    EXPECT_EQ(engine.JoinTeamRoom("7_3", 5000), 17);
    EXPECT_EQ(engine.JoinTeamRoom("7_3", 5000), 17);
    // The next join notification carries code 3 instead of its usual one, and a join reported that
    // way leaves no room joined.
    engine.setNextCode(VoiceKitStandIn::Notification::JoinRoom, 3);
    EXPECT_EQ(engine.JoinTeamRoom("7_3", 5000), 0);
    engine.Poll();
    EXPECT_EQ(notify.events, Lines{"join 3 7_3 0"});
    EXPECT_EQ(engine.roomName(), ""); // a failed join joins nothing
    EXPECT_EQ(engine.JoinTeamRoom("7_3", 5000), 0);
    // Likewise the quit notification will carry code 2, and with it the room is kept.
    engine.setNextCode(VoiceKitStandIn::Notification::QuitRoom, 2);
    engine.QuitRoom("7_3", 5000);
    engine.injectMemberVoice({});
    engine.injectMemberVoice({{9, 1}});
    engine.Poll();
    // One poll delivers the join, the quit and both member lists in the order they were made.
    EXPECT_EQ(notify.events, (Lines{"join 3 7_3 0", "join 1 7_3 2", "quit 2 7_3", "members", "members 9:1"}));
    EXPECT_EQ(engine.roomName(), "7_3"); // a failed quit keeps the room
    // The call record lists every join, including the two that failed at once, with room and
    // timeout.
    EXPECT_EQ(engine.calls(),
              (Lines{"JoinTeamRoom 7_3 5000", "JoinTeamRoom 7_3 5000", "JoinTeamRoom 7_3 5000", "JoinTeamRoom 7_3 5000",
                     "QuitRoom 7_3 5000"}));
    // The application id and key are kept, not recorded.
    engine.SetAppInfo("appid-secret", "appkey-secret", "1001_5");
    // Only the third argument appears in the record, while the key stays available through appKey.
    EXPECT_EQ(engine.calls().back(), "SetAppInfo 1001_5");
    EXPECT_TRUE(engine.appKey() == "appkey-secret");
}

} // namespace
