#pragma once
// The computer player of the loopback world's rooms: sitting at a free
// table's empty chair (or a pairing request in a wealth room) seats him
// opposite, he answers readiness, plays with the project's own engines (free
// style, the three-stone opening, or renju under the forbidden-move rule),
// answers undo and draw requests by a simple rule, a pass with a pass, and
// ends the game with the result, the table's clocks and the seat's score.
// The player's place (his seat and the tables he watches) is kept here too.
// One game per connection; the server thread runs it all, and his thinking
// time is a wait on the tables' clock that the server's tick ends, so the
// connection's other answers never wait for it.
//
//   WorldOpponent::Options options;
//   options.level = 2;
//   auto games = WorldOpponent::serve(server, 1001, options);

#include "tests/server/Bytes.h"
#include "tests/server/WorldPeople.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ServerSession;
class TestServer;

namespace WorldOpponent {

struct GameView;

struct Options {
    int level = 1; // 0..4: the engines' move budget
    std::chrono::milliseconds think{600}; // before each of his moves
    uint32_t mainMillis = 10 * 60000; // both sides' clocks at the start
    size_t drawAfterMoves = 60; // he agrees to a draw from this many stones on
    std::vector<uint16_t> takenTables; // other people's: a seat there is refused
    // The player's one record: a finished game is paid into it (the end
    // record announces what it paid) and the table list names him from it.
    // Empty: a new player's record of his own.
    std::shared_ptr<WorldPeople::PlayerRecord> player;
    // The tables' clock; empty: the steady clock. Tests move it by hand.
    std::function<std::chrono::steady_clock::time_point()> clock;
    // Every game that ends, once the player's record has counted it, on the
    // server thread (the world keeps its record).
    std::function<void(const GameView&)> onGameEnd;
    // A game's start, once the table has it, and its end, once the end
    // record is out, on the server thread: what the room lists of it.
    std::function<void(ServerSession&, const GameView&)> onGameState;
    // 3/20: the record of someone in the room besides the player and the
    // computer (empty when he is not there); the server answers it as 3/101.
    std::function<Bytes(uint32_t userId)> roomRecord;
    // Someone else's table the player may watch, and what its window is sent
    // when it announces itself (or only its moves, when it is out of step).
    std::function<bool(uint16_t table)> watchable;
    std::function<void(ServerSession&, uint16_t table, bool movesOnly)> showWatched;
};

// The rule of a free table: free style (6) on tables 0, 3, 6 ..., the
// three-stone opening with two fifth-move offers (2) on tables 1, 4, 7 ...
// and renju (31) on tables 2, 5, 8 ...
uint8_t ruleOfTable(uint16_t table);
// The 111-byte rule block of a free table: free mode, its rule, main time
// then byo-yomi, `firstMover` black.
Bytes tableBlock(uint16_t table, uint32_t mainMillis, uint16_t firstMover = 0);
// The computer player of a table.
uint32_t opponentId(uint16_t table);
std::u16string opponentName(uint16_t table);
constexpr uint8_t kOpponentDan = 3;

// 4/100: one 17-byte table status {table, free mode, status (1 playing,
// 2 analysing, 3 over, 4 idle), users, locked}; 4/101 is a run of them.
Bytes tableStatus(uint16_t table, uint8_t status, uint16_t users, uint8_t locked = 0);
// 4/102: the 97-byte names and dans of a table's last game, chairs 0 and 1.
Bytes tableGameInfo(uint16_t table, const std::u16string& name0, uint8_t dan0, const std::u16string& name1,
                    uint8_t dan1);

// What a test reads of a connection's game.
struct GameView {
    uint16_t table = 0xFFFF;
    uint16_t clientChair = 0;
    uint16_t blackChair = 0;
    bool running = false;
    std::vector<std::array<uint8_t, 3>> moves; // {x, y, colour 1 black 2 white, 3 and 4 their passes}
    int winner = -1; // chair; -1 none yet, 0xFFFF a draw
};
// The moves as the online records write them: a stone is its column 'A'..
// and row 'a'.., a pass "P-".
std::u16string recordMoves(const GameView& game);

class Games;
// 3/4 sit (3/115 at a taken table), 3/5 stand up, 3/2 and 3/3 watch and stop
// watching, 3/12 and 3/13 pairing, 3/20 a user's details, 100/1 game option, 100/2 ready, 200/1
// moves and passes, 200/3 and 200/4 the opening's stones and offers, 200/12
// undo, 200/14 draw, 200/17 resign, 200/11 add time, 200/16 main time over,
// 200/18 time out, 200/22 cancel; 200/13, 15 and 23 taken. `playerId` is the
// client.
std::shared_ptr<Games> serve(TestServer& server, uint32_t playerId, const Options& options);
GameView view(const std::shared_ptr<Games>& games, int session);

} // namespace WorldOpponent
