// The logon connection the plaza session closes when its own connection is
// up: the report comes on the network thread, so these run under the race
// detector too.

#include "session/PlazaSession.h"

#include "net/NetDelegate.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/SilentPort.h"
#include "tests/server/TestServer.h"
#include "tests/support/AnswerWait.h"
#include "tests/support/RecordingLogon.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Accepts every panel message and ignores notices, arena states and faces, since these tests look
// only at the logon connection.
class QuietView : public IPlazaSessionObserver {
public:
    bool onPanelMessage(Route, uint16_t, const uint8_t*, uint16_t) override { return true; }
    void onPlazaNotice(const std::u16string&) override {}
    void onArenaState(const uint8_t*) override {}
    void onCustomFace(uint32_t, uint32_t, const uint8_t*, uint32_t) override {}
};

class PlazaSessionLogon : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plazaServer.isRunning());
        session.setServerAddress(TestServer::kHost, plazaServer.port());
        // The session reaches the logon connection through this hook. Handing it the recording
        // logon lets the tests watch that connection's state and what it receives.
        session.logonConnection = [this] { return static_cast<NetDelegate*>(&logon); };
    }

    // Only sets the address; each test decides whether to connect or to send.
    void connectLogon(uint16_t port) { logon.setServerAddress({TestServer::kHost, port}); }

    // The plaza's first request opens its connection.
    void enterPlaza()
    {
        session.sendPlazaRequest(14, 100);
        // The plaza server receiving the request shows the plaza connection is up, which is the
        // moment the logon handling depends on.
        ASSERT_TRUE(plazaServer.waitForMessage(14, 100));
    }

    TestServer plazaServer;
    QuietView view;
    qptest::RecordingLogon logon;
    PlazaSession session{view}; // declared last: its thread ends first
};

TEST_F(PlazaSessionLogon, TheLogonConnectionClosesOrderlyOnceThePlazaConnects)
{
    TestServer login;
    connectLogon(login.port());
    ASSERT_TRUE(logon.connect());
    // The logon must be fully connected before the plaza is entered, or this test would fall into
    // the still-connecting case.
    ASSERT_TRUE(qptest::waitWithoutFrames([&] { return logon.getState() == NET_CONNECTED; }));
    enterPlaza();
    ASSERT_TRUE(login.waitForSessionClosed(1));
    EXPECT_TRUE(qptest::waitWithoutFrames([&] { return logon.getState() == NET_CLOSED; }));
}

TEST_F(PlazaSessionLogon, ALogonConnectionStillConnectingIsLeftAlone)
{
    SilentPort silent;
    connectLogon(silent.port());
    ASSERT_TRUE(logon.connect());
    enterPlaza();
    // Gives the session time to act on the logon if it were going to; after that the logon must
    // still be connecting.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(logon.getState(), NET_CONNECTING);
}

TEST_F(PlazaSessionLogon, AServerListOnItsWayKeepsTheLogonConnectionOpen)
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
    logon.sendRequest(2, 1);
    ASSERT_TRUE(login.waitForMessage(2, 1));
    enterPlaza();
    // Pumps the replies on this thread until all three are recorded; after that the login server's
    // session must still be open.
    ASSERT_TRUE(qptest::waitWithoutFrames([&] {
        logon.dispatchMessages();
        return logon.received().size() == 3;
    }));
    EXPECT_EQ(logon.received(), (Lines{"2/104", "2/200", "2/301"}));
    EXPECT_TRUE(login.isSessionOpen(1));
}

} // namespace
