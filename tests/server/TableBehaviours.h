#pragma once
// The game server's half of the table conversation, for tests: the seat and
// watch answers, the answer to a window's GameOption, table messages laid out
// byte by byte (independently of the client's records) and the catalogue's
// misfits for fault injection.
//
//   TableBehaviours::seatClient(server, 501);     // 3/4, 3/2, 3/5, 3/3 -> 3/104
//   TableBehaviours::acceptGameOption(server);    // 100/1 -> 100/100, 100/101
//   server.send(200, 101, TableBehaviours::misfit(200, 101, 0, -1));  // a 21-byte move

#include "tests/server/Bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TestServer;

namespace TableBehaviours {

// The table id, then zeros up to `size` bytes.
Bytes tablePayload(uint16_t table, size_t size);
// A server's table message as the room hands it to its windows:
// {u16 class, u16 sub, payload}.
Bytes wrapped(uint16_t cls, uint16_t sub, const Bytes& payload);

// 3/104: {u32 user id, byte 195, u16 table, u16 chair, five watched tables,
// five watched chairs, byte status, byte watch action, u32 refuse flags}.
struct UserStatusFields {
    uint32_t userId = 0;
    uint16_t table = 0xFFFF;
    uint16_t chair = 0xFFFF;
    uint16_t watchedTables[5] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    uint16_t watchedChairs[5] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    uint8_t status = 1;
    uint8_t watchAction = 0;
};
Bytes userStatus(const UserStatusFields& fields);

// The 111-byte rule block: no name, mode, rule, time kind 2, 30/5/10/30,
// no per-move limit, chairs 0 and 1, no wager (reserved -1), no option bits.
Bytes ruleBlock(uint8_t mode = 6, uint8_t rule = 0);
// Frame 100 sub 100: {table id, game state, look-on allowed}.
Bytes gameStatus(uint16_t table, uint8_t state, uint8_t lookOn);
// Frame 100 sub 101: {table id, rule block}.
Bytes ruleOptions(uint16_t table, const Bytes& block);

// The catalogue's exact payload size of a server table message (table id
// included); 0 for messages without one.
size_t exactSize(uint16_t cls, uint16_t sub);
// A payload `delta` bytes off that size for the table: a misfit every window
// refuses.
Bytes misfit(uint16_t cls, uint16_t sub, uint16_t table, int delta);

// The user's seat and watched tables, kept across requests: 3/4 sits down
// (status 2) at the requested table and chair, 3/2 watches the requested
// table in the next free slot (watch action 6), 3/5 stands up (status 1),
// 3/3 stops watching (watch action 7). Each answers with 3/104.
void seatClient(TestServer& server, uint32_t userId);
// 100/1 (the window announces itself) -> 100/100 no game with look-on
// allowed, then 100/101 with the block, both for the announcing table.
void acceptGameOption(TestServer& server, const Bytes& block = ruleBlock());

// A game's messages (payloads with the table id first).
// Game 100: {table, the sides' series scores, the 111-byte rule block}.
Bytes gameStart(uint16_t table, const Bytes& block, uint16_t series0 = 0, uint16_t series1 = 0);
// Game 101: the move head, then x, y, colour (3/4 passes) and move number.
struct MoveFields {
    uint16_t moved = 0;
    uint16_t next = 1;
    uint32_t clocks[2] = {600000, 600000};
    uint16_t byoyomiMoves[2] = {0, 0};
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t colour = 1;
    uint8_t number = 1;
};
Bytes moveMade(uint16_t table, const MoveFields& move);
// Game 124: side clocks and per-move clocks.
Bytes clockUpdate(uint16_t table, uint32_t clock0, uint32_t clock1, uint32_t move0, uint32_t move1);
// Game 125: side clocks, byo-yomi moves left and time phases.
Bytes byoyomiStarted(uint16_t table, uint32_t clock0, uint32_t clock1, uint16_t moves0, uint16_t moves1, uint8_t phase0,
                     uint8_t phase1);
// Game 130 (or 119): {table, n x {x, y, colour}}.
Bytes moveList(uint16_t table, const std::vector<std::array<uint8_t, 3>>& records);

// Frame 102, a running game's scene: the block, black at chair 0 and chair 0
// to move, side clocks 300 and 240 s, per-move clocks 30 and 20 s, rule 1-3
// swap flags 1 and 0, seat names, no result, the table name and the offers.
Bytes gameScene(uint16_t table, const Bytes& block, const std::vector<std::array<uint8_t, 2>>& offers);
// Game 118: {table, winning chair, clocks, trophies, arena, silver, honour,
// match reward of chairs 0..3, match kind, cards, reason, stake outcome, scores}.
struct GameEndFields {
    uint16_t winner = 0xFFFF;
    uint32_t clocks[2] = {100000, 90000}; // side clocks; the per-move clocks are 0
    uint16_t scores[2] = {2, 0}; // series scores in half points
    int32_t trophies[4] = {};
    int32_t silver[4] = {};
    uint16_t cards[4] = {}; // collection card sub ids
    uint8_t reason = 3;
    uint8_t stakeOutcome = 0;
};
Bytes gameEnd(uint16_t table, const GameEndFields& fields);

// The server's side of one game, shared with the test.
struct TableGame {
    std::mutex mutex;
    uint16_t table = 0xFFFF;
    uint16_t clientChair = 0;
    std::vector<std::array<uint8_t, 3>> moves; // as the server recorded them
    std::vector<std::array<uint8_t, 3>> replies; // the opponent's, one per client move
    size_t nextReply = 0;
    uint32_t clocks[2] = {600000, 600000};
    uint16_t byoyomiMoves[2] = {0, 0};
};
// 100/2 (Ready) -> 200/100 with the block; 200/1 -> 200/101 echoing the
// move with the next chair, clocks and byo-yomi moves, then the opponent's
// next reply as 200/101 (colour 3 or 4: a pass); 200/30 -> 200/130 with the
// server's moves; 200/16 and 200/18 are taken, however often they come.
std::shared_ptr<TableGame> playGame(TestServer& server, const Bytes& block,
                                    const std::vector<std::array<uint8_t, 3>>& replies);

} // namespace TableBehaviours
