/*
 * Builds a PlazaLayer on the headless engine and records what it does, without the main scene.
 * FakeHost owns heap-allocated server records behind the same mutex it hands to the plaza, and it
 * holds a FakeRoom that logs each connection as server id, port and pending table.
 * RecordingRequester and FakeHost::requestServerList write lines in one "main/sub (size)" form, so
 * tests can compare request transcripts. PlazaTest::SetUp prepares a scratch writable folder, a
 * 1280×720 design space, the GuideDone key and the frames, in that order, and subclasses swap the
 * pictures by overriding addFrames. makePlaza wires the host, room and server list into a new
 * layer, shows it in a scaled scene and runs one frame.
 */
#pragma once
// A plaza of its own on the headless engine, without the main scene: a
// host that keeps the server list and a room that records how it is
// entered, a requester that records every plaza request with its size,
// and the frames of the plaza and its chooser made on the spot.

#include "common/DesignSpace.h"
#include "common/IGameRoom.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "screens/plaza/IPlazaHost.h"
#include "screens/plaza/PlazaLayer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/QuietPlazaHost.h"
#include "tests/support/QuietRooms.h"
#include "tests/support/RecordingPlaza.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFrames.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace plazatest {

struct EnteredServer {
    uint16_t serverId = 0;
    uint16_t port = 0;
    uint16_t pendingTable = 0;
};

// Keeps the room's state in plain public fields so tests can set them (shown) or read them
// (presentQueries, entered) directly.
class FakeRoom : public qptest::QuietGameRoom {
public:
    bool isRoomShown() const override { return shown; }
    void setGameServer(const tagGameServer& record) override { server = record; }
    void setPendingTableId(uint16_t table) override { pendingTable = table; }
    uint16_t getPendingTableId() const override { return pendingTable; }
    void showRoom() override { shown = true; }
    // A connection always succeeds and is logged with the server last passed to setGameServer and
    // the table set at that moment, so the order of the plaza's set calls shows up in the record.
    bool connectRoom() override
    {
        entered.push_back({server.serverId, server.port, pendingTable});
        return true;
    }

    void queryOnlinePresent() override { ++presentQueries; }

    bool shown = false;
    int presentQueries = 0;
    tagGameServer server{};
    // Starts as kNoTable, so an entry with no table chosen is logged with that value.
    uint16_t pendingTable = kNoTable;
    std::vector<EnteredServer> entered;
};

class FakeHost : public qptest::QuietPlazaHost {
public:
    // The host owns the records made by addServer, so the destructor frees them through
    // clearServers.
    ~FakeHost() override { clearServers(); }
    std::mutex& serverListMutex() override { return mutex; }
    ServerList& serverList() override { return servers; }
    // Only logs the request, in the same text form RecordingRequester uses, so a server-list
    // request sits in one transcript with the plaza's own.
    void requestServerList() override { requests.push_back("login 2/1 (0)"); }
    void openQuitQuestion() override { ++quitQuestions; }

    // Records are value-initialized and the port is derived from the id: id 11 gets port 20011.
    void addServer(uint16_t id, uint16_t kind, uint16_t order, uint32_t online = 0, const char16_t* name = u"")
    {
        auto* server = new tagGameServer{};
        server->serverId = id;
        server->serverKind = kind;
        server->sortOrder = order;
        server->onlineCount = online;
        server->port = uint16_t(20000 + id);
        // Copies only the characters of the name, no terminator; the value-initialized record
        // keeps the bytes after them at zero.
        std::memcpy(server->serverName, name, std::char_traits<char16_t>::length(name) * sizeof(char16_t));
        // The lock is taken only for the insertion, since the plaza reads the list under the mutex
        // returned by serverListMutex.
        std::lock_guard<std::mutex> lock(mutex);
        servers.Add(server);
    }
    void clearServers()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Each record was made with new in addServer and is deleted before the list is emptied,
        // under the same lock.
        for (int i = 0; i < servers.GetSize(); ++i) delete servers.GetData()[i];
        servers.RemoveAll();
    }

    std::mutex mutex;
    ServerList servers;
    FakeRoom room;
    std::vector<std::string> requests;
    int quitQuestions = 0;
};

// "main/sub (size)" per request, as the transcripts of the test server read.
class RecordingRequester : public RecordingPlaza {
public:
    // The payload is ignored; only the command pair and its size are kept, so main 5, sub 200 with
    // 9 bytes reads "5/200 (9)".
    void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void*, size_t size) override
    {
        sent.push_back(std::to_string(mainCommand) + "/" + std::to_string(subCommand) + " (" + std::to_string(size) +
                       ")");
    }

    std::vector<std::string> sent;
};

// Frames texts are drawn on take the colour of the generated frame's middle.
inline void addPlazaFrames()
{
    using cocos2d::Color4B;
    using qptest::addFrame;
    // Each frame is a flat colour, so a text check can compare its pixels with a known background.
    addFrame("scale9_panel_bg1.png", 80, 80, Color4B(255, 248, 232, 255));
    addFrame("panel_decorate2.png", 60, 120, Color4B(190, 120, 60, 255));
    addFrame("title_bg2.png", 320, 60, Color4B(252, 232, 190, 255));
    addFrame("panel_close.png", 60, 60, Color4B(200, 70, 50, 255));
    addFrame("panel_bg1.png", 320, 40, Color4B(230, 200, 150, 255));
    addFrame("room_type_bg1.png", 261, 376, Color4B(250, 236, 206, 255));
    addFrame("room_type_bg2.png", 261, 376, Color4B(246, 230, 200, 255));
    addFrame("std_button_back2.png", 120, 48, Color4B(217, 130, 43, 255));
    addFrame("players.png", 40, 40, Color4B(90, 110, 130, 255));
    addFrame("scale9_button1.png", 64, 48, Color4B(251, 241, 221, 255));
    addFrame("scale9_button2.png", 64, 48, Color4B(248, 239, 220, 255));
    addFrame("scale9_button_deep.png", 64, 48, Color4B(226, 200, 154, 255));
    addFrame("popup_menu_bg.png", 40, 40, Color4B(90, 60, 30, 230));
    // Five image/info pairs; the image colour shifts with i, from (180, 210, 240) for i = 0 to
    // (240, 210, 160) for i = 4.
    for (int i = 0; i < 5; ++i) {
        addFrame("room_type_image" + std::to_string(i) + ".png", 220, 240,
                 Color4B(uint8_t(180 + 15 * i), 210, uint8_t(240 - 20 * i), 255));
        addFrame("room_type_info" + std::to_string(i) + ".png", 220, 60, Color4B(108, 49, 10, 255));
    }
    const char* pictures[] = {"map_arena.png",
                              "map_game.png",
                              "map_match.png",
                              "map_puzzle.png",
                              "map_society.png",
                              "map_collection.png",
                              "plaza_manual.png",
                              "plaza_ranklist.png",
                              "plaza_store.png",
                              "plaza_message.png",
                              "plaza_setting.png",
                              "plaza_guide.png",
                              "plaza_society.png",
                              "plaza_match.png",
                              "plaza_collection.png",
                              "plaza_present.png",
                              "plaza_personal_boy.png",
                              "plaza_personal_girl.png",
                              "std_button_close2.png",
                              "plaza_hide_ui.png",
                              "plaza_show_ui.png",
                              "button_notice_flag.png",
                              "cloud.png"};
    int n = 0;
    for (const char* picture : pictures) {
        // Pictures named "map_…" are the buildings and get 240×200 frames; the rest get 100×100.
        const bool building = std::strncmp(picture, "map_", 4) == 0;
        // The colour shifts with the position in the array: n = 0 gives (60, 140, 90), the last
        // picture, n = 22, gives (214, 74, 200), all within a byte.
        addFrame(picture, building ? 240 : 100, building ? 200 : 100,
                 Color4B(uint8_t(60 + 7 * n), uint8_t(140 - 3 * n), uint8_t(90 + 5 * n), 255));
        ++n;
    }
}

// Tests call makePlaza (or their own variant) after SetUp; everything the plaza is given lives in
// the fixture and outlives it.
class PlazaTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Everything below writes into the scratch folder, so the test stops here when it could
        // not be made.
        ASSERT_TRUE(scratch.ok());
        cocos2d::FileUtils::getInstance()->setWritablePath(scratch.path() + "/");
        applyDesignSpace(1280, 720);
        // A returning player: the guide does not open over the map.
        cocos2d::UserDefault::getInstance()->setBoolForKey("GuideDone", true);
        addFrames();
    }
    // The pictures the plaza draws: frames made on the spot by default.
    virtual void addFrames() { addPlazaFrames(); }
    void TearDown() override
    {
        EngineTest::TearDown();
        // Runs after the engine is torn down and drops the UserDefault singleton, so the next test
        // creates its own.
        cocos2d::UserDefault::destroyInstance();
    }

    // The plaza in a scene of its own, shown (so its map is built).
    void makePlaza()
    {
        // Assigned before the assert, so the field already holds the result even when creation
        // fails.
        plaza = PlazaLayer::create();
        ASSERT_NE(plaza, nullptr);
        plaza->setHost(&host);
        // The host serves both as plaza host and logon, with the plaza port.
        plaza->setLogon(&host, IPlazaHost::kPlazaPort);
        plaza->setGameRoom(&host.room);
        plaza->setServerList(&host);
        showInScene(plaza);
        plaza->show(true);
        // One frame lets the layer's first update run before the test looks at it.
        engine->step(1);
    }

    // Design units scaled to the window, as the main scene's content node does.
    void showInScene(cocos2d::Node* layer)
    {
        auto* scene = cocos2d::Scene::create();
        auto* content = cocos2d::Node::create();
        // uiScale maps design units to window pixels, so tests can give positions in design units
        // throughout.
        content->setScale(uiScale);
        scene->addChild(content);
        content->addChild(layer);
        engine->show(scene);
    }

    // A click at a point of the node's own space.
    void clickAt(cocos2d::Node* node, const cocos2d::Vec2& local, const qptest::WaitSite& site = {})
    {
        // The local point is converted through the node itself, unlike clickNode, which converts
        // through the parent.
        engine->clickOn(node, node->convertToWorldSpace(local), site);
        engine->step(1);
    }

    // Frames of 0.04 s covering the given seconds.
    void wait(float seconds) { engine->step(int(seconds / 0.04f + 0.5f)); }

    // A click on the middle of the node, in design units.
    void clickNode(cocos2d::Node* node, const qptest::WaitSite& site = {})
    {
        const cocos2d::Size size = node->getContentSize();
        const cocos2d::Vec2 anchor = node->getAnchorPoint();
        // The offset from the node's position to its middle, scaled: a 100×100 node anchored at
        // (0, 0) with scale 0.9 is clicked 45 units right and up of its position.
        cocos2d::Vec2 middle(size.width * (0.5f - anchor.x) * node->getScaleX(),
                             size.height * (0.5f - anchor.y) * node->getScaleY());
        engine->clickOn(node, node->getParent()->convertToWorldSpace(node->getPosition() + middle), site);
        engine->step(1);
    }

    // Created with the fixture, before SetUp checks it with scratch.ok().
    qptest::ScratchFolder scratch{"qp-plaza"};
    FakeHost host;
    PlazaLayer* plaza = nullptr;
};

} // namespace plazatest
