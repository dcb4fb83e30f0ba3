#pragma once
// The real room logged on to the loopback game server, with table windows
// made by the host as the main scene makes them: the player's user data in
// the test's own folder, the server's transcript from the player's arrival.

#include "common/CGlobalUserInfo.h"
#include "common/tagGameServer.h"
#include "engine/2d/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "screens/room/RoomLayer.h"
#include "screens/table/TableLayer.h"
#include "tests/screens-room/QuietRoomHost.h"
#include "tests/server/TestServer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Settle.h"
#include "tests/support/TestFrames.h"
#include "tests/support/WindowPopupQueue.h"
#include "widgets/PopupLayer.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace onlinetable {

using Lines = std::vector<std::string>;

// Little-endian fields: {value, size in bytes}.
inline Bytes le(std::initializer_list<std::pair<uint32_t, int>> fields)
{
    Bytes bytes;
    for (const auto& [value, size] : fields)
        for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
    return bytes;
}

// 3/100: the 46-byte record of a user standing in the room (status 1),
// seated, or watching one table, then the nickname item {size, type 10,
// units and NUL}.
inline Bytes userEntered(uint32_t userId, const std::u16string& nickname, uint16_t table = 0xFFFF,
                         uint16_t chair = 0xFFFF, uint8_t status = 1, uint16_t watched = 0xFFFF)
{
    Bytes bytes = le({{userId, 4},
                      {0, 2},
                      {0, 4},
                      {0, 1},
                      {0, 1},
                      {0, 1},
                      {0, 1},
                      {0, 1},
                      {0, 4},
                      {3, 1},
                      {0, 4},
                      {0, 1},
                      {0, 1},
                      {table, 2},
                      {chair, 2}});
    const Bytes slots = le({{watched, 2}, {0xFFFF, 2}, {0xFFFF, 2}, {0xFFFF, 2}, {0xFFFF, 2}});
    bytes.insert(bytes.end(), slots.begin(), slots.end());
    const Bytes tail =
        le({{status, 1}, {watched != 0xFFFF ? 6u : 0u, 1}, {0, 4}, {uint32_t((nickname.size() + 1) * 2), 2}, {10, 2}});
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    for (char16_t unit : nickname) bytes.push_back(uint8_t(unit)), bytes.push_back(uint8_t(unit >> 8));
    bytes.push_back(0), bytes.push_back(0);
    return bytes;
}

// The main scene's side: table windows from the table screen, kept for the
// checks after they close; popups held until the end; the awards shown.
class WindowHost : public QuietRoomHost {
public:
    void setPlazaUiShown(bool shown) override { plazaUiShown = shown; }
    void addPopup(PopupLayer* popup) override
    {
        popup->retain();
        popups.push_back(popup);
    }
    void showAward(uint32_t kind, const AwardItems&) override { awards.push_back(kind); }
    ITableWindow* createTableWindow() override
    {
        TableLayer* window = TableLayer::create();
        qptest::WindowPopupQueue::attach(window);
        if (window) {
            window->retain();
            windows.push_back(window);
        }
        return window;
    }

    void releaseAll()
    {
        for (TableLayer* window : windows) window->release();
        for (PopupLayer* popup : popups) popup->release();
        windows.clear();
        popups.clear();
    }

    std::vector<TableLayer*> windows;
    std::vector<PopupLayer*> popups;
    std::vector<uint32_t> awards;
    bool plazaUiShown = true;
};

class OnlineTableTest : public qptest::EngineTest {
protected:
    explicit OnlineTableTest(const char* folderName) : folder{folderName} {}

    // A 1280 x 720 engine, the user data in the test's folder, plain frames
    // of the given names, and the player as the own user.
    void prepare(uint32_t playerId, std::initializer_list<const char*> frames)
    {
        engine = std::make_unique<qptest::EngineHarness>(1280, 720);
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(server.isRunning());
        ::setenv("APPDATA", folder.path().c_str(), 1);
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        cocos2d::UserDefault::destroyInstance();
        for (const char* frame : frames) qptest::addFrame(frame, 40, 40, cocos2d::Color4B(200, 200, 200, 255));
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = playerId;
    }
    // The room with the host, a fixed clock and dice and a short connect
    // timeout; on the screen, the windows build their screens as they enter it.
    void createRoom(bool onScreen)
    {
        room = RoomLayer::create();
        ASSERT_NE(room, nullptr);
        room->retain();
        // The ticks from naught, whatever the tests before left: the
        // heartbeat (every 60 ticks) stays out of the transcripts.
        RoomLayer::setTickCount(0);
        room->setHost(&host);
        room->clock = [] { return int64_t(1700000000); };
        room->random = [] { return 3; };
        room->connection().setConnectTimeout(0.3f);
        if (!onScreen) return;
        scene = cocos2d::Scene::create();
        scene->addChild(room);
        engine->show(scene);
    }
    void TearDown() override
    {
        if (room) {
            room->connection().stopNetworkThread();
            host.releaseAll();
            room->removeFromParent();
            room->release();
            room = nullptr;
        }
        host.releaseAll();
        engine->step(1);
        CGlobalUserInfo::instance = nullptr;
        server.stop();
        EngineTest::TearDown();
        cocos2d::UserDefault::destroyInstance();
    }

    // Logged on to a room of ten two-chair tables, up to the server's wait
    // for the user list; the caller sends the users who are there.
    void logOn(const std::u16string& serverName = u"")
    {
        tagGameServer record;
        std::memset(&record, 0, sizeof record);
        record.serverId = 7;
        record.serverKind = 3;
        record.port = server.port();
        const std::u16string address = u"127.0.0.1";
        std::memcpy(record.serverAddress, address.data(), address.size() * 2);
        std::memcpy(record.serverName, serverName.data(), std::min<size_t>(serverName.size(), 31) * 2);
        room->setGameServer(record);
        room->showRoom();
        room->connectRoom();
        ASSERT_TRUE(server.waitForMessage(1, 1));
        server.send(1, 100, Bytes(8, 0));
        server.send(2, 101, le({{10, 2}, {2, 2}, {3, 2}, {0, 4}}));
        server.send(1, 102);
        ASSERT_TRUE(settle([&] { return room->getStage() == RoomLayer::kStageInRoom; }));
        ASSERT_TRUE(server.waitForMessage(3, 120));
    }
    // The transcript starts from here.
    void startTranscript() { _from = server.transcript().size(); }

    bool settle(const std::function<bool()>& done, const qptest::WaitSite& site = {})
    {
        return qptest::settle(done, site);
    }
    Lines transcript() const
    {
        const Lines all = server.transcript();
        return Lines(all.begin() + long(std::min(_from, all.size())), all.end());
    }
    // Waits until the transcript has that many lines.
    bool transcriptReaches(size_t lines)
    {
        return settle([&] { return transcript().size() >= lines; });
    }

    TableLayer* window(uint16_t table) const
    {
        return dynamic_cast<TableLayer*>(room->tableWindows().findTable(table));
    }
    size_t windowCount() const { return room->tableWindows().getTableWindows().size(); }
    // Asks for the seat or the table and waits for the window, announced
    // and answered: the server's game status and rules are in.
    void sitAndWait(uint16_t table, uint16_t chair)
    {
        ASSERT_TRUE(room->seatingView().sitDown(table, chair, true));
        ASSERT_TRUE(settle([&] { return window(table) && window(table)->model().lookOnAllowed(); }));
    }
    void watchAndWait(uint16_t table)
    {
        ASSERT_TRUE(room->lookOnTable(table, 0));
        ASSERT_TRUE(settle([&] { return window(table) && window(table)->model().lookOnAllowed(); }));
    }

    TestServer server;
    qptest::ScratchFolder folder;
    CGlobalUserInfo userInfo;
    WindowHost host;
    cocos2d::Scene* scene = nullptr;
    RoomLayer* room = nullptr;

private:
    size_t _from = 0;
};

} // namespace onlinetable
