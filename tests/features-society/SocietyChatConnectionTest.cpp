// The society chat's own connection on the loopback chat server: its network
// thread reads, the panel's frames take the events; a panel that goes while
// events still arrive takes none of them. Built for the race detector too.

#include "common/CGlobalUserInfo.h"
#include "common/tagUserData.h"
#include "engine/2d/Scene.h"
#include "features/society/SocietyListControls.h"
#include "features/society/SocietyPanel.h"
#include "tests/server/SocietyBehaviours.h"
#include "tests/server/TestServer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/RecordingPlaza.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Settle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

namespace sob = SocietyBehaviours;

// kSociety is also stamped on every event line, so the lines belong to the user's own society.
constexpr uint32_t kOwnId = 77;
constexpr uint32_t kSociety = 4242;

struct NoPlaza : RecordingPlaza {
    tagUserData* roomOwnUserData() override { return nullptr; }
};

class SocietyChatConnectionTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        ASSERT_TRUE(folder.ok());
        ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = kOwnId;
        userInfo.user().societyId = kSociety;
        userInfo.user().societyRole = 1;
        scene = cocos2d::Scene::create();
        engine->show(scene);
        panel = SocietyPanel::create();
        panel->setRequester(&plaza);
        // The chat connection is aimed at the loopback server's port before the panel is shown.
        panel->chat().setChatAddress(TestServer::kHost, server.port());
        scene->addChild(panel);
        panel->show(true);
    }
    void TearDown() override
    {
        // The server stops before the engine goes; the global pointer is cleared because userInfo
        // is a fixture member that dies with the fixture.
        server.stop();
        engine.reset();
        CGlobalUserInfo::instance = nullptr;
    }
    // Frames until done (the pump runs in them).
    static bool settle(const std::function<bool()>& done, const qptest::WaitSite& site = {})
    {
        // Steps frames until done answers true or stepUntil gives up, returning which happened.
        return qptest::stepUntil(done, site);
    }
    static Bytes line(uint32_t id, const std::u16string& text)
    {
        sob::ChatEvent event;
        event.id = id;
        // Senders are 100 + id, so no line comes from the user's own id.
        event.sender = 100 + id;
        event.society = kSociety;
        event.nickname = u"社友";
        event.text = text;
        return sob::chatEvent(event);
    }

    qptest::ScratchFolder folder{"qp-society-chat-connection"};
    TestServer server;
    CGlobalUserInfo userInfo;
    NoPlaza plaza;
    cocos2d::Scene* scene = nullptr;
    SocietyPanel* panel = nullptr;
};

TEST_F(SocietyChatConnectionTest, EventsReadOnTheNetworkThreadReachTheListInTheFrames)
{
    panel->chat().chatLogon();
    // Events are sent only after the server has seen the logon message (main 30, sub 100).
    ASSERT_TRUE(server.waitForMessage(30, 100));
    SocietyEventListControl* events = panel->lists().eventList;
    ASSERT_NE(events, nullptr);
    for (uint32_t id = 1; id <= 20; ++id) server.send(30, 105, line(id, u"周六集训"));
    // On failure it prints how many of the 20 lines reached the list.
    ASSERT_TRUE(settle([&] { return events->getItemCount() == 20; })) << events->getItemCount() << " of 20";
}

TEST_F(SocietyChatConnectionTest, APanelThatGoesWhileEventsArriveTakesNoneOfThem)
{
    panel->chat().chatLogon();
    ASSERT_TRUE(server.waitForMessage(30, 100));
    for (uint32_t id = 1; id <= 200; ++id) server.send(30, 105, line(id, u"再见"));
    // One frame, so some events may already be taken before the panel goes.
    engine->step(1, 0.04f);
    panel->removeFromParent();
    // The pointer is cleared because the removed panel may already be freed.
    panel = nullptr;
    // The connection's thread keeps reading; the frames hand nothing to a panel that is gone.
    for (int frame = 0; frame < 20; ++frame) engine->step(1, 0.04f);
    // The server must then see the connection's session close.
    ASSERT_TRUE(server.waitForSessionClosed(1));
}

} // namespace
