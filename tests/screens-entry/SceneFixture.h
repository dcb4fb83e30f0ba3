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
#include "tests/screens-login/LoopbackWebServer.h"
#include "tests/server/TestServer.h"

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
    bool settle(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(30000))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine->step(1, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void settleFor(std::chrono::milliseconds duration)
    {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            if (engine) engine->step(1, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool tickUntil(const std::function<bool()>& done, int ticks = 20)
    {
        for (int i = 0; i < ticks && !done(); ++i) {
            manager->tick();
            settle(done, std::chrono::milliseconds(300));
        }
        return done();
    }

    LoopbackWebServer web;
    TestServer server;
    SceneHost host;
    GameGlobal* global = nullptr;
    std::unique_ptr<LoginManager> manager; // last: its thread ends before the servers go
};

} // namespace entrytest
