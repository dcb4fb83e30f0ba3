#pragma once
// The game server's side of a table's opening, for tests: it starts the game
// on Ready, answers each of the client's opening steps with its echo (200/101
// to 106, or 117 for a swap, with the 18-byte move head) and then plays the
// opponent's next scripted step. It keeps the record of the stones as the
// server sees them.
//
//   auto game = TableOpeningBehaviours::playOpening(server, block, 1, {
//       TableOpeningBehaviours::threeStones(7, 7, 8, 8, 9, 9, 2),   // chair 0 opens
//       TableOpeningBehaviours::fourth(6, 6, 2),                    // after the client's swap
//   });

#include "tests/server/Bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class ServerSession;
class TestServer;

namespace TableOpeningBehaviours {

// One step of the opponent: a game sub (101 move, 102 to 106 opening, 117
// swap) and its data after the move head (none for a swap); sub 0 sends
// nothing (the test plays that turn itself).
struct Step {
    uint16_t sub = 0;
    Bytes data;
};
Step move(uint8_t x, uint8_t y, uint8_t colour);
Step twoStones(uint8_t x1, uint8_t y1, uint8_t colour1, uint8_t x2, uint8_t y2, uint8_t colour2);
Step threeStones(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t x3, uint8_t y3, uint8_t count);
Step offers(const std::vector<std::array<uint8_t, 2>>& points);
Step fifthAndSixth(uint8_t x5, uint8_t y5, uint8_t x6, uint8_t y6);
Step fourth(uint8_t x, uint8_t y, uint8_t count);
Step swap();

struct OpeningGame {
    std::mutex mutex;
    uint16_t table = 0xFFFF;
    uint16_t clientChair = 0;
    uint16_t blackSide = 0;
    std::vector<std::array<uint8_t, 3>> moves; // {x, y, colour} as the server recorded them
    std::vector<std::array<uint8_t, 2>> offers;
    std::vector<Step> script; // the opponent's steps, one per turn
    size_t nextStep = 0;
    size_t answered = 0; // client messages answered in full, the answers logged
    uint32_t clocks[2] = {600000, 600000}; // the side clocks every message carries
    uint16_t byoyomiMoves[2] = {0, 0};
};

// Counts one client message answered once the replies queued on `session`
// so far have gone out.
void countAnswered(ServerSession& session, const std::shared_ptr<OpeningGame>& game);

// 100/2 (Ready) -> 200/100 with the block, then the opponent's first step
// when the block's first mover is not `clientChair`; 200/1 to 6 and 200/21
// from the client -> the echo (a swap exchanges the colours and gives the
// turn to the other chair), then the opponent's next step.
std::shared_ptr<OpeningGame> playOpening(TestServer& server, const Bytes& block, uint16_t clientChair,
                                         const std::vector<Step>& script);

} // namespace TableOpeningBehaviours
