#pragma once
// The entry screens with the global state: GameGlobal with a login service
// that talks to the loopback login server and web host through a recording
// host, which forwards the version label to the login scene.

#include "EntryFixture.h"

#include "engine/base/Director.h"
#include "screens/login/LoginMainLayer.h"
#include "screens/login/LoginManager.h"
#include "shell/GameGlobal.h"
#include "tests/screens-login/LoginFakes.h"
#include "tests/screens-login/LoginTicks.h"
#include "tests/screens-login/LoopbackWebServer.h"
#include "tests/server/TestServer.h"
#include "tests/support/Settle.h"

#include <chrono>
#include <functional>
#include <thread>

namespace entrytest {

class SceneHost : public FakeLoginHost {
public:
    void showVersionLabel() override
    {
        FakeLoginHost::showVersionLabel();
        if (LoginMainLayer* layer = GameGlobal::getInstance()->getLoginMainLayer()) layer->showVersionLabel();
    }
};

class SceneTest : public EntryTest {
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        ASSERT_TRUE(server.isRunning());
        ResourceManager* resources = ResourceManager::getInstance();
        resources->loadWordFilter();
        settle([&] { return resources->isLoaded(); });
        cocos2d::UserDefault::getInstance()->setStringForKey("MachineID", "00112233445566778899AABBCCDDEEFF");
        TestFolder::write(folder.userData() + "config/serverconfig.conf", serverConfigText({{"127.0.0.1"}}));
        host.port = server.port();
        host.web = web.address();
        global = GameGlobal::getInstance();
        delete global->getLoginManager();
        manager = std::make_unique<LoginManager>(&host);
        global->setLoginManager(manager.get());
    }
    void TearDown() override
    {
        global->setLoginManager(nullptr);
        GameGlobal::destroyInstance();
        engine.reset();
        manager.reset();
    }

    // Frames without time passing: pumps and downloads run, timers stand still.
    static bool settle(const std::function<bool()>& done, const qptest::WaitSite& site = {})
    {
        return qptest::settle(done, site);
    }
    static void settleFor(std::chrono::milliseconds duration) { qptest::settleFor(duration); }
    // Ticks until the condition holds, waiting out what each tick sets going.
    bool tickUntil(const std::function<bool()>& done) { return qptest::tickLoginUntil(*manager, done); }

    LoopbackWebServer web;
    TestServer server;
    SceneHost host;
    GameGlobal* global = nullptr;
    std::unique_ptr<LoginManager> manager; // last: its thread ends before the servers go
};

} // namespace entrytest
