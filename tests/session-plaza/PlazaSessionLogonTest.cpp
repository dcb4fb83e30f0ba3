// The logon connection the plaza session closes when its own connection is
// up: the report comes on the network thread, so these run under the race
// detector too.

#include "session/PlazaSession.h"

#include "net/NetDelegate.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/SilentPort.h"
#include "tests/server/TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

class LogonLine : public NetDelegate {
public:
    ~LogonLine() override { stopNetworkThread(); }
    Lines received()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _received;
    }

protected:
    void onMessage(uint32_t command, const uint8_t*, uint16_t) override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _received.push_back(std::to_string(command & 0xFFFF) + "/" + std::to_string(command >> 16));
    }

private:
    std::mutex _mutex;
    Lines _received;
};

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
        session.logonConnection = [this] { return static_cast<NetDelegate*>(&logon); };
    }

    void connectLogon(uint16_t port) { logon.setServerAddress({TestServer::kHost, port}); }

    // The plaza's first request opens its connection.
    void enterPlaza()
    {
        session.sendPlazaRequest(14, 100);
        ASSERT_TRUE(plazaServer.waitForMessage(14, 100));
    }

    static bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    TestServer plazaServer;
    QuietView view;
    LogonLine logon;
    PlazaSession session{view}; // declared last: its thread ends first
};

TEST_F(PlazaSessionLogon, TheLogonConnectionClosesOrderlyOnceThePlazaConnects)
{
    TestServer login;
    connectLogon(login.port());
    ASSERT_TRUE(logon.connect());
    ASSERT_TRUE(waitFor([&] { return logon.getState() == NET_CONNECTED; }));
    enterPlaza();
    ASSERT_TRUE(login.waitForSessionClosed(1));
    EXPECT_TRUE(waitFor([&] { return logon.getState() == NET_CLOSED; }));
}

TEST_F(PlazaSessionLogon, ALogonConnectionStillConnectingIsLeftAlone)
{
    SilentPort silent;
    connectLogon(silent.port());
    ASSERT_TRUE(logon.connect());
    enterPlaza();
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
    ASSERT_TRUE(waitFor([&] {
        logon.dispatchMessages();
        return logon.received().size() == 3;
    }));
    EXPECT_EQ(logon.received(), (Lines{"2/104", "2/200", "2/301"}));
    EXPECT_TRUE(login.isSessionOpen(1));
}

} // namespace
