#pragma once
// The game server's side of a whole game at one table, for tests: the
// opening and the moves as TableOpeningBehaviours plays them, the player's
// status on Ready, the main time running out into byo-yomi, the answers the
// client gives to the opponent's requests, and his undo request granted.
//
//   auto game = TableWholeGameBehaviours::playWholeGame(server, block, 0, 1001, script);
//   // 100/2 -> 3/104 status 3, 200/100; 200/16 -> 200/125; 200/12 {n} -> 200/114

#include "tests/server/Bytes.h"
#include "tests/server/TableOpeningBehaviours.h"

#include <cstdint>
#include <memory>
#include <vector>

class TestServer;

namespace TableWholeGameBehaviours {

// The clocks a game starts with: `mainMillis` on both sides; byo-yomi gives
// the reporting side `byoyomiMillis` and `byoyomiMoves` moves.
struct GameClocks {
    uint32_t mainMillis = 60000;
    uint32_t byoyomiMillis = 300000;
    uint16_t byoyomiMoves = 10;
};

// TableOpeningBehaviours::playOpening with the script (the opponent's
// opening steps and then his replies to the client's moves), and:
// 100/2 (Ready) -> 3/104 for the user at the table with status 3, then
// 200/100; 200/16 (his main time is over) -> 200/125 with his byo-yomi
// clock and moves, phases 2 and 1; 200/12 {move} -> 200/114 back to before
// that move, the client to move; 200/13, 200/15 and 200/18 are taken.
std::shared_ptr<TableOpeningBehaviours::OpeningGame>
playWholeGame(TestServer& server, const Bytes& block, uint16_t clientChair, uint32_t userId,
              const std::vector<TableOpeningBehaviours::Step>& script, const GameClocks& clocks = {});

} // namespace TableWholeGameBehaviours
