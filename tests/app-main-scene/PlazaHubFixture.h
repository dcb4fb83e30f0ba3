#pragma once
// A plaza on the headless engine with a host of the test's own: the plaza
// server and the login server are loopback test servers, the music player
// and the wall clock are fakes.

#include "MainSceneFixture.h"

#include "common/CGlobalUserInfo.h"
#include "common/SoundPlayer.h"
#include "engine/2d/Scene.h"
#include "net/NetDelegate.h"
#include "screens/plaza/IPlazaHost.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/PlazaTicker.h"
#include "tests/server/Bytes.h"
#include "tests/server/TestServer.h"
#include "tests/support/PopupQueueScene.h"
#include "tests/support/QuietPlazaHost.h"
#include "tests/support/RecordingLogon.h"
#include "tests/support/Settle.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plazahub {

using Lines = std::vector<std::string>;

using LogonClient = qptest::RecordingLogon;

class TestPlazaHost : public qptest::QuietPlazaHost {
public:
    std::mutex& serverListMutex() override { return _listMutex; }
    ServerList& serverList() override { return _list; }
    std::string logonHost() override { return TestServer::kHost; }
    NetDelegate* logonConnection() override { return logon; }
    void requestServerList() override
    {
        ++serverListRequests;
        if (logon) logon->sendRequest(2, 1);
    }

    LogonClient* logon = nullptr;
    uint16_t port = 0;
    int serverListRequests = 0;

private:
    std::mutex _listMutex;
    ServerList _list;
};

// Tracks as the player hears them: a started track plays until end() says
// it ended; a looped one never ends by itself.
class FakeMusic : public IMusicPlayer {
public:
    void play(uint16_t index, bool loop) override
    {
        started.push_back(std::to_string(index) + (loop ? " loop" : ""));
        _current = index;
        _playing = true;
    }
    bool isPlaying(uint16_t index) override { return _playing && _current == index; }
    uint16_t currentTrack() override { return _playing ? _current : kNoMusic; }
    void end() { _playing = false; }
    // Avatar and settings.
    void stopAll() override { _playing = false; }

    Lines started;

private:
    uint16_t _current = kNoMusic;
    bool _playing = false;
};

// "main/sub hex-payload" for every message the server received, in order.
inline Lines requests(const TestServer& server)
{
    Lines lines;
    for (const ReceivedMessage& message : server.received()) {
        std::string line = std::to_string(message.mainCommand) + "/" + std::to_string(message.subCommand);
        if (!message.payload.empty()) line += " " + toHex(message.payload);
        lines.push_back(line);
    }
    return lines;
}

class PlazaHubTest : public mainscene::MainSceneTest {
protected:
    static constexpr uint32_t kOwnId = 77;

    void SetUp() override
    {
        MainSceneTest::SetUp();
        // Cached faces and names go to the test's own folder.
        ::setenv("APPDATA", folder.c_str(), 1);
        ASSERT_TRUE(plazaServer.isRunning());
        tagGlobalUserData& own = global->globalUserInfo.user();
        own.userId = kOwnId;
        std::memcpy(own.nickname, u"棋手", 3 * sizeof(char16_t));
        PlazaTicker::shared().reset();
        PlazaTicker::shared().setWallClock([this] { return clock; });
        setMusicPlayer(&music);
        host.port = plazaServer.port();
        // The panels queue their boxes on the scene, as on the main scene.
        queueScene = qptest::PopupQueueScene::create();
        scene = queueScene;
        engine->show(scene);
    }
    void TearDown() override
    {
        MainSceneTest::TearDown();
        ::unsetenv("APPDATA");
        setMusicPlayer(nullptr);
        PlazaTicker::shared().reset();
        if (retained) retained->release();
        if (logon) logon->release();
    }

    // Created with this fixture's host; in the scene it enters at once, in a
    // content node scaled to the window as the game layer holds it when
    // `scaledContent` is set.
    PlazaLayer* makePlaza(bool enterScene = true)
    {
        plaza = PlazaLayer::create();
        if (!plaza) return nullptr;
        plaza->setHost(&host);
        plaza->setLogon(&host, host.port);
        plaza->setServerList(&host);
        if (enterScene) {
            plaza->show(true); // as the main scene does before the scene runs
            cocos2d::Node* parent = scene;
            if (scaledContent) {
                parent = cocos2d::Node::create();
                parent->setScale(uiScale);
                scene->addChild(parent);
            }
            parent->addChild(plaza);
        } else {
            plaza->retain();
            retained = plaza;
        }
        return plaza;
    }

    void connectLogon(uint16_t port)
    {
        logon = new LogonClient();
        logon->setServerAddress({TestServer::kHost, port});
        host.logon = logon;
    }

    TestServer plazaServer;
    TestPlazaHost host;
    FakeMusic music;
    LogonClient* logon = nullptr;
    int64_t clock = 1'800'000'000; // a whole hour
    cocos2d::Scene* scene = nullptr;
    qptest::PopupQueueScene* queueScene = nullptr;
    PlazaLayer* plaza = nullptr;
    PlazaLayer* retained = nullptr; // made outside the scene
    bool scaledContent = false;
};

} // namespace plazahub
