// The logon conversation against the loopback login server and web host:
// the stage machine, the requests as they arrive, the replies, the account
// records, the game-server list exchange and the game notice.

#include "LoginFakes.h"
#include "LoopbackWebServer.h"
#include "TestFolder.h"
#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/CParameterGlobal.h"
#include "common/TextHelpers.h"
#include "engine/base/Director.h"
#include "engine/platform/UserDefault.h"
#include "screens/login/AccountRecords.h"
#include "screens/login/LoginManager.h"
#include "tests/screens-login/LoginTicks.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerScript.h"
#include "tests/server/TestServer.h"
#include "tests/support/Settle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

using namespace LoginBehaviours;
using namespace std::chrono_literals;

namespace {

// Stored under MachineID before each manager starts; the logon and registration payloads carry it
// as wide text.
const std::string kMachineId = "00112233445566778899AABBCCDDEEFF";
const std::u16string kSecretDigest = u"5EF50BDFAEBA5BE9DABDC9804099A663"; // MD5 of "secret"
const char16_t kConnectFailure[] = u"无法连接到游戏服务器！";

// What the shell owns in the program: the player, his flags and the game
// server list.
struct ShellState {
    // Points the global parameter and user-info instances at this object's members, so the manager
    // writes into state the test can read; the object lives until the fixture goes.
    ShellState()
    {
        CParameterGlobal::instance = &parameters;
        CGlobalUserInfo::instance = &globalUserInfo;
    }
    CParameterGlobal parameters;
    CGlobalUserInfo globalUserInfo;
};

class ConversationHost : public FakeLoginHost {
public:
    // The list holds pointers to entries the manager allocates; the host deletes them when it
    // goes.
    ~ConversationHost() override
    {
        for (int i = 0; i < list.GetSize(); ++i) delete *list.GetAt(i);
    }
    // The list is shared with the manager's thread, so readers take this mutex, as serverListSize
    // does.
    std::mutex& serverListMutex() override { return listMutex; }
    ServerList& serverList() override { return list; }

private:
    std::mutex listMutex;
    ServerList list;
};

class LoginConversation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        cocos2d::UserDefault::getInstance()->setStringForKey("MachineID", kMachineId);
        host.port = server.port();
        host.web = web.address();
    }
    // Resetting the manager first ends its thread while the servers and the forms it points at
    // still exist.
    void TearDown() override { manager.reset(); }

    // Writes the cached configuration and starts the service with both forms.
    void start(const std::vector<ConfigServer>& cached)
    {
        // The configuration is written before the manager exists because its constructor reads it:
        // getLogonHost already answers right after start.
        TestFolder::write(folder.userData() + "config/serverconfig.conf", serverConfigText(cached));
        manager = std::make_unique<LoginManager>(&host);
        // Registers both forms; nothing is sent until a built login form is registered.
        manager->setLoginForm(&loginForm);
        manager->setRegisterForm(&registerForm);
    }
    void serveConfig(const std::vector<ConfigServer>& servers)
    {
        web.route("/server/qingping_serverconfig.conf", 200, serverConfigText(servers));
    }

    // Frames without time passing: the pump and downloads run, timers stand still.
    static bool settle(const std::function<bool()>& done, const qptest::WaitSite& site = {})
    {
        return qptest::settle(done, site);
    }
    static void settleFor(std::chrono::milliseconds duration) { qptest::settleFor(duration); }
    // Ticks until the condition holds, waiting out what each tick sets going.
    bool tickUntil(const std::function<bool()>& done) { return qptest::tickLoginUntil(*manager, done); }
    // Makes the server accept the check, then ticks until the manager records the acceptance.
    bool reachAcceptedVersion()
    {
        acceptVersion(server);
        return tickUntil([&] { return manager->isVersionAccepted(); });
    }
    // Runs the 0.2-s timers that follow a finished logon.
    void passSeconds(float seconds)
    {
        // 0.6 s passes as about twelve 0.05-s frames, so a 0.2-s timer has time to fire more than
        // once.
        for (float t = 0; t < seconds; t += 0.05f) cocos2d::Director::getInstance()->mainLoop(0.05f);
    }
    std::vector<std::u16string> messageTexts() const
    {
        std::vector<std::u16string> texts;
        for (const auto& m : host.messages) texts.push_back(m.text);
        return texts;
    }
    tagGlobalUserData& user() { return global->globalUserInfo.user(); }
    int serverListSize()
    {
        // The list may be written by the manager's thread, so its size is read under the host's
        // mutex.
        std::lock_guard<std::mutex> lock(host.serverListMutex());
        return host.serverList().GetSize();
    }

    TestFolder folder;
    LoopbackWebServer web;
    TestServer server;
    // Constructed before the host and the manager, so the global instances are set when they start
    // and are still there when the manager goes.
    std::unique_ptr<ShellState> global = std::make_unique<ShellState>();
    ConversationHost host;
    FakeLoginForm loginForm;
    FakeRegisterForm registerForm;
    std::unique_ptr<LoginManager> manager; // last: its thread ends before the servers go
};

// ---- the stage machine ----

TEST_F(LoginConversation, NothingHappensUntilABuiltLoginFormIsRegistered)
{
    // The check is set up to be accepted, but one tick with an unbuilt form and one with no form
    // at all must send nothing.
    start({{"127.0.0.1"}});
    acceptVersion(server);
    loginForm.built = false;
    manager->tick();
    manager->setLoginForm(nullptr);
    manager->tick();
    settleFor(200ms);
    EXPECT_TRUE(server.received().empty());
    EXPECT_EQ(manager->getStage(), LoginManager::kStageStart);
}

TEST_F(LoginConversation, TheCachedServerGetsOneVersionCheckWhichWaitsForItsAnswer)
{
    start({{"127.0.0.1"}});
    EXPECT_EQ(manager->getLogonHost(), "127.0.0.1");
    // The first tick connects to the cached host and sends the version check.
    manager->tick();
    ASSERT_TRUE(server.waitForMessage(1, 4));
    manager->tick();
    settleFor(100ms);
    ASSERT_EQ(server.received(1, 4).size(), 1u) << "not sent again while it waits";
    // The check's payload is the same six bytes that open the logon and registration payloads.
    EXPECT_EQ(server.received(1, 4)[0].payload, (Bytes{0x00, 0x00, 0x2B, 0x00, 0x01, 0x03}));
    EXPECT_FALSE(manager->isVersionAccepted());

    // The reply 1/103 accepts the version; it reaches the manager only through a frame, hence the
    // settle.
    server.send(1, 103);
    ASSERT_TRUE(settle([&] { return manager->isVersionAccepted(); }));
    EXPECT_EQ(host.versionLabels, 1);
    EXPECT_TRUE(loginForm.buttonsEnabled);
    EXPECT_EQ(manager->getStage(), LoginManager::kStageStart);
    EXPECT_EQ(web.hits("/server/qingping_serverconfig.conf"), 0) << "the cached configuration sufficed";

    // Once accepted, every tick enables the visible form's buttons and sends nothing.
    const size_t sent = server.received().size();
    loginForm.buttonsEnabled = false;
    loginForm.visible = false;
    registerForm.visible = true;
    // With the register form the visible one, the tick enables its buttons and leaves the hidden
    // login form's as they were.
    manager->tick();
    EXPECT_TRUE(registerForm.buttonsEnabled);
    EXPECT_FALSE(loginForm.buttonsEnabled);
    settleFor(100ms);
    EXPECT_EQ(server.received().size(), sent);
}

TEST_F(LoginConversation, AnUnreachableCachedServerLeadsToADownloadAndARetry)
{
    // The cached host fails, so the manager downloads the configuration from the web host and
    // retries with the server it names.
    start({{"127.0.0.2"}}); // nothing listens there
    serveConfig({{"127.0.0.1"}});
    acceptVersion(server);
    ASSERT_TRUE(tickUntil([&] { return manager->getStage() != LoginManager::kStageStart; }));
    EXPECT_FALSE(loginForm.buttonsEnabled);
    // The download runs without ticks; it only has to finish.
    ASSERT_TRUE(settle([&] { return manager->getStage() == LoginManager::kStageDownloaded; }));
    ASSERT_TRUE(tickUntil([&] { return manager->isVersionAccepted(); }));
    EXPECT_EQ(manager->getStage(), LoginManager::kStageChosen);
    EXPECT_EQ(manager->getLogonHost(), "127.0.0.1");
    EXPECT_EQ(web.hits("/server/qingping_serverconfig.conf"), 1);
    EXPECT_TRUE(host.messages.empty());
    // The downloaded configuration is written over the cached file.
    EXPECT_NE(TestFolder::read(LoginManager::configPath()).find("127.0.0.1"), std::string::npos)
        << "the fresh configuration replaced the cached one";
}

TEST_F(LoginConversation, AFailureAfterTheFreshDownloadStopsWithTheFailureBox)
{
    start({{"127.0.0.2"}});
    // The fresh configuration also names a host where nothing listens, so there is nothing left to
    // try.
    serveConfig({{"127.0.0.3"}});
    ASSERT_TRUE(tickUntil([&] { return manager->getStage() == LoginManager::kStageStopped; }));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, kConnectFailure);
    EXPECT_EQ(host.messages[0].place, LoginHost::Place::LoginScene);
    // The failure box closes by itself after 6000.
    EXPECT_EQ(host.messages[0].autoCloseSeconds, 6000u);
    manager->tick();
    manager->tick();
    EXPECT_EQ(host.messages.size(), 1u) << "stage 5 is final";
}

TEST_F(LoginConversation, AFailedOrRefusedDownloadStopsAndKeepsTheCachedFile)
{
    // A 404 and a 200 whose body is not a configuration must both stop the conversation with the
    // failure box.
    struct Case {
        const char* name;
        int status;
        std::string body;
    } cases[] = {{"not found", 404, "gone"}, {"not a configuration", 200, "<html>captive portal</html>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        // A configuration without any server entry makes the first tick go straight to the
        // download.
        start({}); // "version" only: no server, so the first tick downloads
        const std::string cached = TestFolder::read(LoginManager::configPath());
        web.route("/server/qingping_serverconfig.conf", c.status, c.body);
        manager->tick();
        EXPECT_EQ(manager->getStage(), LoginManager::kStageDownloading);
        ASSERT_TRUE(settle([&] { return manager->getStage() == LoginManager::kStageDownloadFailed; }));
        // The failure is turned into the stop and the box by the next tick, not by the download
        // itself.
        manager->tick();
        EXPECT_EQ(manager->getStage(), LoginManager::kStageStopped);
        EXPECT_EQ(messageTexts(), std::vector<std::u16string>{kConnectFailure});
        // A refused download never overwrites the cached file.
        EXPECT_EQ(TestFolder::read(LoginManager::configPath()), cached);
        manager.reset();
    }
}

TEST_F(LoginConversation, MaintenanceIsAnnouncedOnlyForAFreshConfiguration)
{
    // The cached entry says stop with a time, yet as cached data it announces nothing and the
    // check goes ahead.
    start({{"127.0.0.1", "stop", "明早"}});
    acceptVersion(server);
    ASSERT_TRUE(tickUntil([&] { return manager->isVersionAccepted(); }));
    EXPECT_TRUE(host.messages.empty()) << "the cached file's stop entry shows nothing";
    manager.reset();

    start({{"127.0.0.2"}});
    // The same stop entry in a freshly downloaded configuration is shown on the visible form, with
    // no automatic close.
    serveConfig({{"127.0.0.1", "stop", "周一 9:00"}});
    ASSERT_TRUE(tickUntil([&] { return manager->isVersionAccepted(); }));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, u"服务器停机维护中！\n预计开机时间为:周一 9:00");
    EXPECT_EQ(host.messages[0].place, LoginHost::Place::VisibleForm);
    EXPECT_EQ(host.messages[0].autoCloseSeconds, 0u);
}

TEST_F(LoginConversation, RestoreShowsTheFullFormNowOrOnceBuilt)
{
    start({{"127.0.0.1"}});
    // With a built form the full form is shown at once; with an unbuilt one the request is kept
    // pending until it is built.
    manager->restoreLoginLayer();
    EXPECT_EQ(loginForm.fullFormShown, 1);
    loginForm.built = false;
    manager->restoreLoginLayer();
    EXPECT_TRUE(loginForm.restorePending);
    // Clearing the login layer also drops the registered login form.
    manager->setLoginLayer(nullptr);
    EXPECT_EQ(manager->getLoginForm(), nullptr) << "a form that leaves with its scene is forgotten";
}

// ---- logon and registration ----

TEST_F(LoginConversation, ALogonFillsTheUserRemembersTheAccountAndEntersTheGameOnce)
{
    start({{"127.0.0.1"}});
    ASSERT_TRUE(reachAcceptedVersion());
    LogonSuccessFields fields;
    fields.userId = 4242;
    fields.nickname = u"棋手";
    fields.flag = 1;
    // The success carries user 4242, its nickname and flag, plus a trailer item; the finished
    // message carries 3 and 4, which end up in the logon values.
    acceptLogon(server, logonSuccess(fields, trailerItem(3, {2})), logonFinished(3, 4));
    loginForm.input = {u"alice", u"secret", u""};
    loginForm.accountText = "alice";
    manager->sendLogon();
    ASSERT_TRUE(server.waitForMessage(1, 2));

    // The logon payload is the six-byte prefix, then the machine id in 33 characters, the password
    // digest in 33 and the account in 16.
    Bytes expected{0x00, 0x00, 0x2B, 0x00, 0x01, 0x03};
    putText(expected, toWideString(kMachineId), 33);
    putText(expected, kSecretDigest, 33);
    putText(expected, u"alice", 16);
    EXPECT_EQ(server.received(1, 2)[0].payload, expected);

    // The second finished value is set last, so waiting on it means the whole logon reply has been
    // handled.
    ASSERT_TRUE(settle([&] { return CParameterGlobal::instance->logonValue2 == 4; }));
    EXPECT_EQ(user().userId, 4242u);
    EXPECT_EQ(boundedText(user().nickname, 11), u"棋手");
    // The privilege rank 2 comes from the trailer item attached to the success.
    EXPECT_EQ(user().privilegeRank, 2);
    EXPECT_EQ(global->parameters.logonFlag, 1);
    EXPECT_EQ(global->parameters.logonValue1, 3);
    EXPECT_EQ(boundedText(user().passwordDigest, 33), kSecretDigest);

    passSeconds(0.6f);
    // The game scene is built by a 0.2-s timer after the logon, so frames have to pass before it
    // appears.
    EXPECT_EQ(host.gameScenesBuilt, 1) << "the 0.2-s timer runs twice and builds once";
    // A second finished message must not build a second scene.
    server.send(1, 102, logonFinished(3, 4));
    settleFor(200ms);
    passSeconds(0.6f);
    EXPECT_EQ(host.gameScenesBuilt, 1) << "a second LogonFinished builds no second scene";

    // Remembered: the account and the scrambled digest, never the password.
    auto* store = cocos2d::UserDefault::getInstance();
    EXPECT_EQ(store->getStringForKey("AccountsRecord0"), "alice");
    EXPECT_EQ(manager->rememberedDigest("alice"), kSecretDigest);
    const std::string file = TestFolder::read(cocos2d::UserDefault::getXMLFilePath());
    EXPECT_EQ(file.find("secret"), std::string::npos);
    // Neither the password nor the plain digest appears in the settings file; only a scrambled
    // form is stored.
    EXPECT_EQ(file.find(toUtf8String(kSecretDigest)), std::string::npos);
}

TEST_F(LoginConversation, ARememberedAccountLogsOnWithItsDigestAndMovesToTheFront)
{
    // Two remembered accounts, alice second, each stored with its scrambled digest.
    AccountRecords::store({{"bob", AccountRecords::scrambleDigest(u"0123456789ABCDEF0123456789ABCDEF")},
                           {"alice", AccountRecords::scrambleDigest(kSecretDigest)}});
    start({{"127.0.0.1"}});
    ASSERT_EQ(manager->getAccountRecords().size(), 2u);
    ASSERT_TRUE(reachAcceptedVersion());
    acceptLogon(server, logonSuccess(7));
    // An empty password with a remembered digest makes the logon send that digest instead of
    // hashing a password.
    loginForm.input = {u"alice", u"", manager->rememberedDigest("alice")};
    loginForm.accountText = "alice";
    manager->sendLogon();
    ASSERT_TRUE(server.waitForMessage(1, 2));
    const Bytes sent = server.received(1, 2)[0].payload;
    // The digest follows the six-byte prefix and the 33-character machine id: 6 + 33 × 2 = 72.
    EXPECT_EQ(boundedText(sent.data() + 72, 33), kSecretDigest);
    ASSERT_TRUE(settle([&] {
        // After a successful logon the account used moves to the front of the records, pushing bob
        // to second place.
        return !manager->getAccountRecords().empty() && manager->getAccountRecords().front().account == "alice";
    }));
    EXPECT_EQ(AccountRecords::load()[1].account, "bob");
    EXPECT_EQ(manager->rememberedDigest("alice"), kSecretDigest);
}

TEST_F(LoginConversation, ARegistrationSendsTheFormsFieldsAndRemembersTheNewAccount)
{
    start({{"127.0.0.1"}});
    ASSERT_TRUE(reachAcceptedVersion());
    acceptLogon(server, logonSuccess(9));
    loginForm.visible = false;
    registerForm.visible = true;
    // Registration uses the visible form, here the register form, and its fields go into the
    // payload in order.
    registerForm.input = RegisterInput{8, 0, u"newcomer", u"新人", u"secret"};
    registerForm.accountText = "newcomer";
    manager->sendRegister();
    ASSERT_TRUE(server.waitForMessage(1, 3));
    // Prefix and machine id as in the logon, then the 16-bit value 8, three zero bytes, the
    // account in 16, the nickname in 11 and the password digest in 33.
    Bytes expected{0x00, 0x00, 0x2B, 0x00, 0x01, 0x03};
    putText(expected, toWideString(kMachineId), 33);
    putU16(expected, 8);
    expected.insert(expected.end(), {0, 0, 0});
    putText(expected, u"newcomer", 16);
    putText(expected, u"新人", 11);
    putText(expected, kSecretDigest, 33);
    EXPECT_EQ(server.received(1, 3)[0].payload, expected);
    // A registration that succeeds is remembered like a logon.
    ASSERT_TRUE(settle([&] { return !manager->getAccountRecords().empty(); }));
    EXPECT_EQ(manager->getAccountRecords().front().account, "newcomer");
}

// The fresh configuration brings the buttons back before its server has
// accepted the version: a logon pressed then follows the check.
TEST_F(LoginConversation, ALogonPressedWhileTheVersionCheckIsOnItsWayFollowsIt)
{
    start({{"127.0.0.2"}}); // nothing listens there
    serveConfig({{"127.0.0.1"}});
    // The version check waits 300 ms before its acceptance, so the logon below is pressed while
    // the check is still unanswered.
    server.on(1, 4, Behaviour().pause(300ms).reply(1, 103));
    acceptLogon(server, logonSuccess(9));
    ASSERT_TRUE(tickUntil([&] { return manager->getStage() == LoginManager::kStageDownloaded; }));
    // Leaving the download stage re-enables the buttons before the version is accepted.
    manager->tick();
    ASSERT_EQ(manager->getStage(), LoginManager::kStageChosen);
    ASSERT_TRUE(loginForm.buttonsEnabled);
    ASSERT_FALSE(manager->isVersionAccepted());
    loginForm.input = LogonInput{u"player01", u"secret", u""};
    manager->sendLogon();
    ASSERT_TRUE(settle([&] { return user().userId == 9; }));
    EXPECT_TRUE(host.messages.empty());
    // The last thing the server sent was the finished reply with its four-byte payload.
    EXPECT_EQ(server.transcript().back(), "S>C 1/102 (4)");
    const auto sessionOf = [&](uint16_t sub) { return server.received(1, sub).at(0).session; };
    // The logon went over the same connection as the pending version check.
    EXPECT_EQ(sessionOf(2), sessionOf(4));
}

TEST_F(LoginConversation, ARefusedLogonShowsTheReasonAndEnablesTheButtons)
{
    start({{"127.0.0.1"}});
    ASSERT_TRUE(reachAcceptedVersion());
    server.send(1, 101, Bytes{1, 2, 3}); // too short: ignored
    // The refusal's text is shown as sent, and the buttons come back so the player can try again.
    refuseLogon(server, u"密码错误");
    loginForm.buttonsEnabled = false;
    manager->sendLogon();
    ASSERT_TRUE(settle([&] { return !host.messages.empty(); }));
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"密码错误"});
    // A refusal box closes by itself after 60.
    EXPECT_EQ(host.messages[0].autoCloseSeconds, 60u);
    EXPECT_TRUE(loginForm.buttonsEnabled);
    // A refused logon remembers no account.
    EXPECT_TRUE(manager->getAccountRecords().empty());
}

TEST_F(LoginConversation, LogonFinishedWithoutAUserAsksToLogOnAgainAndQuits)
{
    start({{"127.0.0.1"}});
    ASSERT_TRUE(reachAcceptedVersion());
    // A finished message with no preceding success means there is no user to enter with.
    server.send(1, 102, logonFinished());
    ASSERT_TRUE(settle([&] { return !host.messages.empty(); }));
    EXPECT_EQ(host.messages[0].text, u"数据异常，请重新登录");
    EXPECT_EQ(host.exits, 0);
    // Closing the box is what exits the program; showing it does not.
    host.messages[0].onClosed();
    EXPECT_EQ(host.exits, 1);
    passSeconds(0.6f);
    EXPECT_EQ(host.gameScenesBuilt, 0);
    EXPECT_TRUE(manager->getAccountRecords().empty());
}

TEST_F(LoginConversation, ANewVersionNoticeOfExactlySixBytesQuitsAndCloses)
{
    start({{"127.0.0.1"}});
    ASSERT_TRUE(reachAcceptedVersion());
    // The new-version notice only counts with exactly six bytes: five and seven are ignored.
    server.send(1, 200, Bytes(5));
    server.send(1, 200, Bytes(7));
    settleFor(200ms);
    EXPECT_TRUE(host.messages.empty());
    server.send(1, 200, Bytes(6));
    ASSERT_TRUE(settle([&] { return !host.messages.empty(); }));
    EXPECT_EQ(host.messages[0].text, u"游戏已有新版本了，请退出更新。");
    EXPECT_EQ(host.messages[0].autoCloseSeconds, 600u);
    // The client itself closes the connection on this notice.
    EXPECT_TRUE(server.waitForSessionClosed(1));
    host.messages[0].onClosed();
    EXPECT_EQ(host.exits, 1);
}

// A server that holds the connection and goes quiet is given up after a
// bounded number of seconds, with the failure box and usable buttons; while a
// logon waits, the buttons stay disabled and no second logon goes out.
TEST_F(LoginConversation, ASilentServerIsGivenUpAndTheButtonsComeBack)
{
    struct Case {
        const char* name;
        std::function<void(TestServer&)> answers;
        bool logon;
    } cases[] = {
        {"version check never answered", [](TestServer&) {}, false},
        {"logon never answered", [](TestServer& s) { acceptVersion(s); }, true},
        {"logon finished with three bytes",
         [](TestServer& s) {
             acceptVersion(s);
             acceptLogon(s, logonSuccess(7), Bytes(3));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        // Both handlers are reset to a behaviour with no reply before each case, and the case
        // installs only the answers it needs.
        server.on(1, 4, Behaviour());
        server.on(1, 2, Behaviour());
        c.answers(server);
        serveConfig({{"127.0.0.1"}});
        start({{"127.0.0.1"}});
        // Stopped is the final stage; reaching it here is the giving up.
        const auto stopped = [&] { return manager->getStage() == LoginManager::kStageStopped; };
        if (c.logon) {
            ASSERT_TRUE(tickUntil([&] { return manager->isVersionAccepted(); }));
            const size_t logons = server.received(1, 2).size();
            loginForm.input = LogonInput{u"player01", u"secret", u""};
            loginForm.buttonsEnabled = false; // as the form does before it sends
            manager->sendLogon();
            // Waits for exactly one more logon message than before this case's logon.
            ASSERT_TRUE(server.waitForMessage(1, 2, logons + 1));
            const int session = server.received(1, 2).back().session;
            // Ten one-second ticks keep the logon waiting; pressing logon again on each sends
            // nothing and leaves the buttons disabled.
            for (int tick = 1; tick <= 10; ++tick) {
                manager->tick();
                manager->sendLogon();
                ASSERT_FALSE(loginForm.buttonsEnabled) << tick;
            }
            settleFor(100ms);
            EXPECT_EQ(server.received(1, 2).size(), logons + 1) << "one logon at a time";
            EXPECT_TRUE(host.messages.empty());
            // The tick after those ten gives up, stopping and closing the session that carried the
            // logon.
            manager->tick();
            EXPECT_TRUE(stopped());
            EXPECT_TRUE(server.waitForSessionClosed(session));
        } else {
            // Two checks given up, with the configuration's download between
            // them. Ticks of a second time a check's silence only once it
            // has reached the server; the connection and the download are
            // waited for with ticks that pass no time.
            const auto secondsUntil = [&](const std::function<bool()>& done) {
                // Frames that pass no time alternate with ticks until the condition holds, so the
                // connection and the download can finish while only ticks count the check's
                // silence.
                return qptest::settle([&] {
                    if (done()) return true;
                    manager->tick();
                    return done();
                });
            };
            const size_t checks = server.received(1, 4).size();
            // The first check has reached the server; ticks of a second now run until the manager
            // gives it up and moves on.
            ASSERT_TRUE(tickUntil([&] { return server.received(1, 4).size() == checks + 1; }));
            ASSERT_TRUE(secondsUntil([&] { return manager->getStage() != LoginManager::kStageStart; }));
            // After the download a second check goes out, and giving that one up stops the manager
            // with no third check.
            ASSERT_TRUE(tickUntil([&] { return server.received(1, 4).size() == checks + 2; }));
            ASSERT_TRUE(secondsUntil(stopped));
            EXPECT_EQ(server.received(1, 4).size(), checks + 2);
        }
        EXPECT_EQ(messageTexts(), std::vector<std::u16string>{kConnectFailure});
        // However it was given up, the buttons end up enabled.
        EXPECT_TRUE(loginForm.buttonsEnabled);
        manager.reset();
    }
}

// A server that ends the connection while a logon or a version check waits
// for its answer is noticed at the next tick, after whatever it sent before
// the close has been handled.
TEST_F(LoginConversation, AServerThatClosesMidConversationIsNoticedAtTheNextTick)
{
    using Texts = std::vector<std::u16string>;
    struct Case {
        const char* name;
        Behaviour atLogon;
        // After the close alone, the first tick reports the failure; when a refusal came first, it
        // is still waiting to be pumped, so the first tick shows nothing.
        Texts atFirstTick; // the close seen, the messages before it still queued
        Texts atSecondTick;
    } cases[] = {
        {"closed after the logon", Behaviour().close(), {kConnectFailure}, {kConnectFailure}},
        {"a refusal, then the close", Behaviour().reply(1, 101, logonFailure(u"密码错误")).close(), {}, {u"密码错误"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        // The session this case's connection will get, one past those the server has seen.
        const int session = server.sessionCount() + 1;
        acceptVersion(server);
        server.on(1, 2, c.atLogon);
        start({{"127.0.0.1"}});
        ASSERT_TRUE(tickUntil([&] { return manager->isVersionAccepted(); }));
        loginForm.input = LogonInput{u"player01", u"secret", u""};
        loginForm.buttonsEnabled = false; // as the form does before it sends
        manager->sendLogon();
        ASSERT_TRUE(server.waitForSessionClosed(session));
        // Seen by the client's thread; nothing handed over yet.
        ASSERT_TRUE(qptest::waitWithoutFrames([&] { return manager->getState() == NET_IDLE; }));
        // Only the tick reports what the network thread saw; before it the host has no message.
        manager->tick();
        EXPECT_EQ(messageTexts(), c.atFirstTick);
        settleFor(50ms);
        // Frames and further ticks deliver the queued refusal, and the close must not add a
        // failure box of its own.
        for (int i = 0; i < 3; ++i) manager->tick();
        EXPECT_EQ(messageTexts(), c.atSecondTick) << "one report of the close";
        EXPECT_FALSE(manager->isLogonPending());
        EXPECT_TRUE(loginForm.buttonsEnabled);
        manager.reset();
    }

    // At the cached server's version check it counts as a connection failure:
    // a fresh configuration is fetched, no box.
    host.messages.clear();
    // The server now closes as soon as the version check arrives.
    server.on(1, 4, Behaviour().close());
    start({{"127.0.0.1"}});
    const size_t checks = server.received(1, 4).size();
    manager->tick();
    ASSERT_TRUE(server.waitForMessage(1, 4, checks + 1));
    ASSERT_TRUE(server.waitForSessionClosed(server.sessionCount()));
    ASSERT_TRUE(qptest::waitWithoutFrames([&] { return manager->getState() == NET_IDLE; }));
    // A close during the cached server's check is treated like a failed connection: the next tick
    // starts the download.
    manager->tick();
    EXPECT_EQ(manager->getStage(), LoginManager::kStageDownloading);
    EXPECT_TRUE(host.messages.empty());
}

// The timer runs ahead of the pump in a frame: a long frame (or a slow
// answer) after the check must not send a second one.
TEST_F(LoginConversation, OneStartSendsOneVersionCheck)
{
    struct Case {
        const char* name;
        bool slowAnswer;
    } cases[] = {{"the answer waits for the pump", false}, {"the answer comes after the next tick", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = server.received(1, 4).size();
        // One case answers at once, the other after 300 ms, that is, after the next frame's tick.
        server.on(1, 4, c.slowAnswer ? Behaviour().pause(300ms).reply(1, 103) : Behaviour().reply(1, 103));
        start({{"127.0.0.1"}});
        auto* director = cocos2d::Director::getInstance();
        // One long frame: its timer tick sends the check.
        director->mainLoop(1.0f); // the timer's tick sends the check
        ASSERT_TRUE(server.waitForMessage(1, 4, before + 1));
        if (!c.slowAnswer) {
            // In the fast case the answer is already queued but not pumped when the second frame
            // runs its timer first.
            ASSERT_TRUE(qptest::waitWithoutFrames([&] { return manager->receiveQueueSize() == 1; }));
        }
        director->mainLoop(1.0f);
        ASSERT_TRUE(settle([&] { return manager->isVersionAccepted(); }));
        settleFor(50ms);
        // Across both frames and the settle, exactly one check was sent.
        EXPECT_EQ(server.received(1, 4).size(), before + 1);
        manager.reset();
    }
}

// ---- the game-server list ----

TEST_F(LoginConversation, EachListReplacesTheServerListAndTheCountsEndTheExchange)
{
    start({{"127.0.0.1"}});
    host.gameScene = true;
    host.inGame = true;
    // Two servers, then online counts for both; the counts end the exchange.
    serveServerList(server, {gameServer(1, 9001, u"10.0.0.1", u"新手房"), gameServer(2, 9002, u"10.0.0.2", u"高手房")},
                    {{1, 42}, {2, 7}});
    manager->requestServerList();
    ASSERT_TRUE(server.waitForMessage(2, 1));
    // The list request carries no payload.
    EXPECT_TRUE(server.received(2, 1)[0].payload.empty());
    ASSERT_TRUE(settle([&] { return host.counts.size() == 2; }));
    EXPECT_EQ(host.counts, (std::vector<std::pair<uint16_t, uint32_t>>{{1, 42}, {2, 7}}));
    // The list is refreshed once, for the list message, not for each count.
    EXPECT_EQ(host.listRefreshes, 1);
    {
        std::lock_guard<std::mutex> lock(host.serverListMutex());
        ASSERT_EQ(host.serverList().GetSize(), 2);
        const tagGameServer& second = **host.serverList().GetAt(1);
        EXPECT_EQ(second.serverId, 2);
        EXPECT_EQ(second.port, 9002);
        EXPECT_EQ(boundedText(second.serverName, 32), u"高手房");
    }
    EXPECT_TRUE(server.waitForSessionClosed(1)) << "the client closes after the counts";

    // The plaza's next request opens a new connection; its list replaces the first.
    serveServerList(server, {gameServer(3, 9003, u"10.0.0.3", u"比赛房")}, {{3, 1}});
    manager->requestServerList();
    // Made while the client's side of the first close may still be under
    // way, the request reopens the connection from a frame.
    ASSERT_TRUE(settle([&] { return server.received(2, 1).size() == 2; }));
    ASSERT_TRUE(settle([&] { return host.counts.size() == 3; }));
    EXPECT_EQ(serverListSize(), 1);
    // Two sessions in all: the second request opened its own connection.
    EXPECT_EQ(server.sessionCount(), 2);
}

TEST_F(LoginConversation, BadlySizedListsAndCountsAreIgnored)
{
    start({{"127.0.0.1"}});
    host.gameScene = true;
    // The list request is answered with a single-server list and nothing more, so the connection
    // stays open for the sends below.
    server.on(2, 1, Behaviour().reply(2, 104, gameServer(1, 9001, u"10.0.0.1", u"房")));
    manager->requestServerList();
    ASSERT_TRUE(settle([&] { return serverListSize() == 1; }));

    Bytes twoCounts = onlineCounts({{1, 5}, {2, 6}});
    // The test relies on two counts taking 14 bytes; one byte less, one byte more and a single
    // byte are all sent and ignored.
    ASSERT_EQ(twoCounts.size(), 14u);
    // A list of 149 bytes is ignored and leaves the earlier list in place.
    server.send(2, 104, Bytes(149));
    server.send(2, 301, Bytes(twoCounts.begin(), twoCounts.end() - 1));
    Bytes fifteen = twoCounts;
    fifteen.push_back(0);
    server.send(2, 301, fifteen);
    server.send(2, 301, Bytes{0});
    settleFor(300ms);
    EXPECT_EQ(serverListSize(), 1) << "149 bytes change nothing";
    EXPECT_TRUE(host.counts.empty());
    EXPECT_TRUE(server.isSessionOpen(1)) << "ignored counts do not close the connection";

    // An empty list message is accepted and empties the list.
    server.send(2, 104, Bytes());
    ASSERT_TRUE(settle([&] { return serverListSize() == 0; })) << "0 bytes empty the list";
    // Well-sized counts are handled and, as in the exchange above, end the connection.
    server.send(2, 301, twoCounts);
    ASSERT_TRUE(settle([&] { return host.counts.size() == 2; }));
    EXPECT_TRUE(server.waitForSessionClosed(1));
}

TEST_F(LoginConversation, AnEarlyOrderlyCloseAfterTheLogonIsNormal)
{
    start({{"127.0.0.1"}});
    ASSERT_TRUE(reachAcceptedVersion());
    acceptLogon(server, logonSuccess(11));
    manager->sendLogon();
    ASSERT_TRUE(settle([&] { return user().userId == 11; }));
    // The plaza closes the logon connection as soon as it connects itself.
    ASSERT_TRUE(manager->closeOrderly());
    ASSERT_TRUE(server.waitForSessionClosed(1));
    // The client's own side of the close finishes on its network thread.
    ASSERT_TRUE(settle([&] { return manager->getState() == NET_CLOSED; }));
    // Ticks after the close must not treat it as a failure, and the game scene is still built
    // once.
    for (int i = 0; i < 3; ++i) manager->tick();
    passSeconds(0.6f);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.gameScenesBuilt, 1);

    serveServerList(server, {gameServer(1, 9001, u"10.0.0.1", u"房")}, {{1, 3}});
    host.gameScene = true;
    // A later list request opens a connection of its own and works as usual.
    manager->requestServerList();
    ASSERT_TRUE(settle([&] { return host.counts.size() == 1; }));
    EXPECT_EQ(serverListSize(), 1);
}

// ---- the shipped test-server scripts and an unwritable user folder ----

class ShippedScript : public LoginConversation {
protected:
    // Runs tests/server/<name> on the test's own port (not the script's) and logs on.
    void logOnWith(const char* name)
    {
        // The scripts are found under the source folder named by QP_SOURCE_DIR, which must be set.
        const char* source = std::getenv("QP_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        std::ifstream file(std::string(source) + "/tests/server/" + name);
        ASSERT_TRUE(file) << name;
        ServerScript script;
        std::string error;
        ASSERT_TRUE(script.parse(file, error)) << name << ": " << error;
        // The script's replies are installed on this test's server; start then points the manager
        // at it.
        script.applyTo(server);
        start({{"127.0.0.1"}});
        ASSERT_TRUE(tickUntil([&] { return manager->isVersionAccepted(); }));
        // Any password will do: the script decides the outcome.
        loginForm.input = {u"newcomer", u"any password", u""};
        loginForm.accountText = "newcomer";
        manager->sendLogon();
    }
};

TEST_F(ShippedScript, LoginOpensTheMainSceneWithAServerList)
{
    ASSERT_NO_FATAL_FAILURE(logOnWith("login.script"));
    // The script's successful logon leads on to a list of five game servers.
    ASSERT_TRUE(settle([&] { return serverListSize() == 5; }));
    EXPECT_EQ(user().userId, 1001u);
    EXPECT_EQ(boundedText(user().nickname, 11), u"新手");
    passSeconds(0.6f);
    EXPECT_EQ(host.gameScenesBuilt, 1);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(manager->getAccountRecords().front().account, "newcomer");
}

TEST_F(ShippedScript, ExampleTurnsTheLogonDown)
{
    ASSERT_NO_FATAL_FAILURE(logOnWith("example.script"));
    ASSERT_TRUE(settle([&] { return !host.messages.empty(); }));
    // The script refuses the logon, and the refusal's text is shown as is.
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"测试"});
    passSeconds(0.6f);
    EXPECT_EQ(host.gameScenesBuilt, 0);
}

TEST_F(LoginConversation, AnUnwritableUserFolderLogsOnWithThePackagedServerList)
{
    // A file where the user data folder's parent should be: nothing can be
    // written below it, whoever runs the test.
    const std::string blocked = folder.path() + "blocked";
    TestFolder::write(blocked, "a file");
    ::setenv("APPDATA", blocked.c_str(), 1);
    auto* files = cocos2d::FileUtils::getInstance();
    // The writable path lies below a plain file, so every attempt to create folders or files there
    // fails.
    files->setWritablePath(blocked + "/qingping/");
    // Destroying the settings instance makes the next getInstance start again with the new
    // writable path.
    cocos2d::UserDefault::destroyInstance();
    cocos2d::UserDefault::getInstance()->setStringForKey("MachineID", kMachineId); // kept in memory only
    // The packaged list, reachable through the search paths only.
    const std::string packaged = folder.path() + "packaged/";
    TestFolder::write(packaged + "serverconfig.conf", serverConfigText({{"127.0.0.1"}}));
    // The search paths are saved so they can be put back before any assertion can end the test.
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    // The packaged configuration is added at the front of the search paths and cannot be written
    // to the user folder.
    files->addSearchPath(packaged, true);

    acceptVersion(server);
    acceptLogon(server, logonSuccess(21));
    manager = std::make_unique<LoginManager>(&host);
    manager->setLoginForm(&loginForm);
    manager->setRegisterForm(&registerForm);
    // The constructor already found the packaged configuration's host.
    EXPECT_EQ(manager->getLogonHost(), "127.0.0.1");
    const bool accepted = tickUntil([&] { return manager->isVersionAccepted(); });
    files->setSearchPaths(searchPaths);
    // On failure, the first message the host received is printed.
    ASSERT_TRUE(accepted) << (messageTexts().empty() ? "" : toUtf8String(messageTexts()[0].c_str()));
    loginForm.input = {u"alice", u"secret", u""};
    loginForm.accountText = "alice";
    manager->sendLogon();
    ASSERT_TRUE(settle([&] { return user().userId == 21; }));
    passSeconds(0.6f);
    EXPECT_EQ(host.gameScenesBuilt, 1);
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{}) << "no connect failure";
    // Reading the packaged list took no request to the web host.
    EXPECT_EQ(web.hits("/server/qingping_serverconfig.conf"), 0) << "the packaged list needs no download";
}

// ---- the game notice ----

TEST_F(LoginConversation, TheNoticeIsDownloadedAtMostEvery180Seconds)
{
    start({{"127.0.0.1"}});
    // The notice served at the notice path; the manager writes it into the user data folder and
    // has the host show it.
    web.route(LoginManager::kNoticeUrlPath, 200, "Type,Title\r\n0,公告\r\n");
    const std::string path = LoginManager::kNoticeUrlPath;
    manager->downloadGameNotice();
    ASSERT_TRUE(settle([&] { return host.noticesShown == 1; }));
    EXPECT_EQ(web.hits(path), 1);
    EXPECT_EQ(TestFolder::read(folder.userData() + "gamenotice/gamenotice.csv"), "Type,Title\r\n0,公告\r\n");

    // 100 s after the download is within 180 s, so the saved file is shown at once with no new
    // request.
    host.clock += 100;
    manager->downloadGameNotice();
    EXPECT_EQ(host.noticesShown, 2) << "within 180 s the earlier file is shown at once";
    settleFor(200ms);
    EXPECT_EQ(web.hits(path), 1);

    // 100 + 81 = 181 s since the first download, past 180, so the notice is fetched again.
    host.clock += 81;
    manager->downloadGameNotice();
    ASSERT_TRUE(settle([&] { return host.noticesShown == 3; }));
    EXPECT_EQ(web.hits(path), 2);

    // A failed download shows nothing, and still counts for the interval.
    web.route(path, 500, "");
    // The failed download still restarts the interval, and nothing new is shown.
    host.clock += 180;
    manager->downloadGameNotice();
    ASSERT_TRUE(settle([&] { return web.hits(path) == 3; }));
    settleFor(200ms);
    EXPECT_EQ(host.noticesShown, 3);
}

TEST_F(LoginConversation, AMaintenanceCheckAnnouncesAStopInTheGameAndQuits)
{
    start({{"127.0.0.1"}});
    host.inGame = true;
    serveConfig({{"127.0.0.1", "normal", ""}});
    // A normal entry for the current host raises no message; waiting on the config list shows the
    // check has finished.
    manager->checkServerMaintenance();
    ASSERT_TRUE(settle([&] { return manager->getServerConfigs().GetSize() == 1; }));
    EXPECT_TRUE(host.messages.empty());

    // A stop entry for another host comes first; its announcement goes to the plaza while in the
    // game.
    serveConfig({{"127.9.9.9", "stop", "18:00"}, {"127.0.0.1", "normal", ""}});
    manager->checkServerMaintenance();
    ASSERT_TRUE(settle([&] { return !host.messages.empty(); }));
    EXPECT_EQ(host.messages[0].text, u"服务器停机维护中！\n预计开机时间为:18:00");
    EXPECT_EQ(host.messages[0].place, LoginHost::Place::Plaza);
    // As with the other boxes, closing it is what makes the program exit.
    host.messages[0].onClosed();
    EXPECT_EQ(host.exits, 1);
}

} // namespace
