// The loopback world's handlers fed the client's bytes without sockets. An
// input is a run of messages, each {u8 server, u16 main, u16 sub, u16 size,
// size bytes}, handed in order to one world (server 0 the login, 1 the plaza,
// 2..6 the game servers, 7 the society chat; others by modulo) on one
// offline session per server, so the state one message leaves (a seat, a
// game, a purchase, a claim) meets the next. A handler refuses what it cannot
// read; it never reads past the bytes nor crashes.
//
// Readiness (100/2) starts one game a run, and only at a free-style table:
// a new game's engine clears its tables (a second under the sanitizers) and
// the renju engine of the other tables searches for seconds more, so more
// would pass the run's time-out (the world's tests play those games).

#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"
#include "tests/server/World.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

World& fuzzWorld()
{
    static World* world = [] {
        World::Options options;
        options.lifetime = std::chrono::seconds(24 * 3600);
        options.record = false;
        options.lifeEvery = std::chrono::milliseconds(0);
        options.opponent.level = 0;
        options.opponent.think = std::chrono::milliseconds(0);
        return new World(options);
    }();
    return *world;
}

TestServer& serverOf(World& world, uint8_t index)
{
    switch (index % 8) {
    case 0: return world.login();
    case 1: return world.plaza();
    case 7: return world.chat();
    default: return world.game(index % 8 - 2);
    }
}

uint16_t wordAt(const uint8_t* data)
{
    return uint16_t(data[0] | data[1] << 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = fuzzWorld();
    std::array<std::unique_ptr<ServerSession>, 8> sessions;
    bool gameStarted = false;
    size_t at = 0;
    while (at + 7 <= size) {
        const uint8_t server = data[at];
        ReceivedMessage message;
        message.session = 1;
        message.mainCommand = wordAt(data + at + 1);
        message.subCommand = wordAt(data + at + 3);
        const size_t length = wordAt(data + at + 5);
        at += 7;
        const size_t taken = length < size - at ? length : size - at;
        message.payload.assign(data + at, data + at + taken);
        message.wireSize = taken;
        at += taken;
        if (message.mainCommand == 100 && message.subCommand == 2 && server % 8 >= 2 && server % 8 < 7) {
            const uint16_t table = WorldOpponent::view(world.games(server % 8 - 2), 1).table;
            if (gameStarted || table == 0xFFFF || WorldOpponent::ruleOfTable(table) != 6) continue;
            gameStarted = true;
        }
        auto& session = sessions[server % 8];
        if (!session) session = std::make_unique<ServerSession>(1, -1);
        serverOf(world, server).handle(*session, message);
    }
    return 0;
}
