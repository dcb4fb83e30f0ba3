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
    static bool settle(const std::function<bool()>& done) { return qptest::settle(done); }
    static void settleFor(std::chrono::milliseconds duration) { qptest::settleFor(duration); }
    // Ticks until the condition holds. After each tick frames run until what
    // it set going (a connection, a download) has come to rest and been handed
    // over, as in the second between two ticks of the program. The ticks pass
    // no time: these are waits for answers, and the reply clock would give up
    // on one a busy machine is slow to bring.
    bool tickUntil(const std::function<bool()>& done)
    {
        const auto atRest = [&] {
            const int state = manager->getState();
            return state != NET_CONNECTING && state != NET_CLOSING &&
                manager->getStage() != LoginManager::kStageDownloading;
        };
        return qptest::settle([&] {
            if (done()) return true;
            manager->tick(0.f);
            if (!qptest::settle([&] { return done() || atRest(); })) return false;
            cocos2d::Director::getInstance()->mainLoop(0); // what came with the last change
            return done();
        });
    }

    LoopbackWebServer web;
    TestServer server;
    SceneHost host;
    GameGlobal* global = nullptr;
    std::unique_ptr<LoginManager> manager; // last: its thread ends before the servers go
};

} // namespace entrytest
