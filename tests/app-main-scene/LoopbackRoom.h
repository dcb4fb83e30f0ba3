#pragma once
// A room entered from the plaza on a second loopback server playing the game
// server, with the own user standing in it: what the hub tests need when a
// request must go out on the room's connection.

#include "PlazaHubFixture.h"

#include "common/BoundedText.h"
#include "screens/room/RoomLayer.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace plazahub {

inline Bytes roomFields(std::initializer_list<std::pair<uint32_t, int>> fields)
{
    Bytes bytes;
    for (const auto& [value, size] : fields)
        for (int i = 0; i < size; ++i) bytes.push_back(i < 4 ? uint8_t(value >> (8 * i)) : 0);
    return bytes;
}

// Room 3/100: a user standing in the room, then his nickname item.
inline Bytes roomUserEntered(uint32_t userId, const std::u16string& nickname)
{
    Bytes bytes =
        roomFields({{userId, 4}, {0, 2}, {0, 4}, {0, 5}, {0, 4}, {3, 1}, {0, 4}, {0, 2}, {0xFFFF, 2}, {0xFFFF, 2}});
    for (int slot = 0; slot < 5; ++slot) bytes.push_back(0xFF), bytes.push_back(0xFF);
    const Bytes tail = roomFields({{1, 1}, {0, 1}, {0, 4}, {uint32_t((nickname.size() + 1) * 2), 2}, {10, 2}});
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    for (char16_t unit : nickname) bytes.push_back(uint8_t(unit)), bytes.push_back(uint8_t(unit >> 8));
    bytes.push_back(0), bytes.push_back(0);
    return bytes;
}

// A room on the scene, held by the plaza and entered through the plaza's door
// on a loopback game server's port; null when it was not made or the door
// refused.
inline RoomLayer* openLoopbackRoom(cocos2d::Node* scene, PlazaLayer* plaza, uint16_t port)
{
    RoomLayer* room = RoomLayer::create();
    if (!room) return nullptr;
    scene->addChild(room);
    room->setVisible(false);
    plaza->setGameRoom(room);
    tagGameServer server{};
    server.serverId = 3;
    server.serverKind = 3;
    server.port = port;
    storeBoundedText(server.serverAddress, 32, u"127.0.0.1");
    return plaza->enterGameServer(&server, 0xFFFF) ? room : nullptr;
}

// Logs on to the game server through the plaza and stands the own user in the
// room; null when a step did not arrive. The caller stops the room's network
// thread before the server goes.
template <typename Settle>
RoomLayer* enterLoopbackRoom(cocos2d::Node* scene, PlazaLayer* plaza, TestServer& game, uint32_t ownId, Settle settle)
{
    RoomLayer* room = openLoopbackRoom(scene, plaza, game.port());
    if (!room || !game.waitForMessage(1, 1)) return nullptr;
    // As the logon's answers come: the room, its people, then its end.
    game.send(1, 100, Bytes(8, 0));
    game.send(2, 101, roomFields({{10, 2}, {2, 2}, {3, 2}, {0, 4}}));
    game.send(3, 100, roomUserEntered(ownId, u"棋手"));
    game.send(1, 102);
    if (!settle([&] { return room->getStage() == RoomLayer::kStageInRoom && room->getOwnUserItem() != nullptr; }))
        return nullptr;
    return room;
}

} // namespace plazahub
