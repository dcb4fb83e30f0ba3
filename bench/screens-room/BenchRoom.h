#pragma once
// What the room benches share: the logged-in player 1001, a room on the
// headless engine's scene in room kind 3 (on a loopback server's port when
// given), and the records a room takes in (an arriving user, a hall line).

#include "common/CGlobalUserInfo.h"
#include "common/RoomTableRecords.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "screens/room/RoomLayer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TestFrames.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace benchroom {

// The headless window drawing as the program's window does: on the machine's cores.
inline void drawAsTheProgramsWindow(qptest::EngineHarness& engine)
{
    engine.director()->getRenderer()->setDrawThreads(cocos2d::GLViewImpl::windowDrawThreads());
}

// The player 1001 logged in while it lives.
struct OwnUser {
    OwnUser()
    {
        CGlobalUserInfo::instance = &info;
        info.user().userId = 1001;
    }
    ~OwnUser() { CGlobalUserInfo::instance = nullptr; }
    OwnUser(const OwnUser&) = delete;
    OwnUser& operator=(const OwnUser&) = delete;

    CGlobalUserInfo info;
};

// Plain frames of 40 x 40 under the names the room looks up.
inline void addFrames(std::initializer_list<const char*> names)
{
    for (const char* name : names) qptest::addFrame(name, 40, 40, cocos2d::Color4B(200, 180, 140, 255));
}

// A room shown on a scene of its own, as the plaza shows it before it
// connects; port 0 leaves it without a server to connect to. The caller
// holds the reference the room is returned with (closeRoom drops it).
inline RoomLayer* showRoom(qptest::EngineHarness& engine, IRoomHost& host, uint16_t port = 0)
{
    RoomLayer* room = RoomLayer::create();
    room->retain();
    room->setHost(&host);
    cocos2d::Scene* scene = cocos2d::Scene::create();
    scene->addChild(room);
    engine.show(scene);
    tagGameServer record;
    std::memset(&record, 0, sizeof record);
    record.serverKind = 3;
    if (port) {
        record.port = port;
        const std::u16string address = u"127.0.0.1";
        std::memcpy(record.serverAddress, address.data(), address.size() * 2);
    }
    room->setGameServer(record);
    room->showRoom();
    return room;
}

// Takes the room off its scene and lets a frame run, which frees it.
inline void closeRoom(qptest::EngineHarness& engine, RoomLayer* room)
{
    room->removeFromParent();
    room->release();
    engine.step();
}

// A user at `table` and `chair` (0xFFFF for none), watching nothing.
inline UserEnteredRecord userRecord(uint32_t id, uint16_t table, uint16_t chair, uint8_t status)
{
    UserEnteredRecord user{};
    user.userId = id;
    user.tableId = table;
    user.chairId = chair;
    for (uint16_t& watched : user.watchedTables) watched = 0xFFFF;
    user.userStatus = status;
    user.dan = 3;
    return user;
}

// A hall line (kind 1, no target) of 刷屏 from `sender`, the body of 3/221.
inline std::vector<uint8_t> hallLine(uint32_t sender)
{
    std::vector<uint8_t> line(15, 0);
    line[0] = 1;
    line[1] = 3; // units with the NUL
    std::memcpy(line.data() + 7, &sender, 4);
    for (char16_t unit : std::u16string(u"刷屏") + u'\0') line.insert(line.end(), {uint8_t(unit), uint8_t(unit >> 8)});
    return line;
}

// Frames at 25 a second until the frame drawn with the room entered (its
// logon taken and nothing left queued): how many, and the longest in ms.
struct EntryFrames {
    int frames = 0;
    double longestMs = 0;
};
inline EntryFrames stepUntilEntered(qptest::EngineHarness& engine, RoomLayer* room)
{
    using Clock = std::chrono::steady_clock;
    EntryFrames entry;
    bool entered = false;
    for (;;) {
        const Clock::time_point frameStart = Clock::now();
        engine.step();
        ++entry.frames;
        entry.longestMs =
            std::max(entry.longestMs, std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
        if (entered) return entry;
        entered = room->getStage() == RoomSession::kStageInRoom && room->connection().receiveQueueSize() == 0;
        std::this_thread::sleep_until(frameStart + std::chrono::milliseconds(40));
    }
}

} // namespace benchroom
