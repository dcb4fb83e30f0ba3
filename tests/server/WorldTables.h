#pragma once
// The other people's tables of the loopback world's rooms: a game in
// progress at table 13 that the room's life plays on, ends and starts again,
// a game over at 14 whose players have left, an analysis at 15 and a locked
// table at 16. The player may watch the first three.
//
//   WorldTables::show(session, 12, stepsDone, 600000, 6000); // what a watching window is sent
//   for (const auto& message : WorldTables::life(step)) ...  // the life step's table messages

#include "tests/server/Bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class ServerSession;

namespace WorldTables {

struct Busy {
    uint16_t table;
    uint8_t status; // 1 playing, 2 analysing, 3 over, 4 idle
    uint16_t users;
    uint8_t locked;
    // The last game's players, chairs 0 and 1.
    const char16_t* names[2];
    uint8_t dans[2];
};
extern const Busy kBusy[4];
constexpr uint16_t kLiveTable = 12;

bool watchable(uint16_t table);
// The room logon's table states (4/101) and the busy tables' last games (4/103).
Bytes tableStates(uint16_t tables);
Bytes gameInfos();

// The game the life plays at table 13: black's five on the last move.
const std::vector<std::array<uint8_t, 3>>& liveGame();
// Its moves on the board and whether it runs, after `stepsDone` life steps.
size_t liveMoves(size_t stepsDone);
bool liveRunning(size_t stepsDone);

// A watching window's answer to its announcement: the status, the rules, the
// scene and the moves; with `movesOnly` the moves alone. `stepMillis` is the
// time between life steps: the moves a step brings took that long.
void show(ServerSession& session, uint16_t table, size_t stepsDone, uint32_t mainMillis, uint32_t stepMillis,
          bool movesOnly = false);

// The table messages of life step `stepsDone` (counted from 1) to every
// connection: the live game's moves, its end and the next one's start.
struct Message {
    uint16_t main, sub;
    Bytes body;
};
std::vector<Message> life(size_t stepsDone, uint32_t mainMillis, uint32_t stepMillis);

} // namespace WorldTables
