#include "tests/server/WorldOpponent.h"

#include "game/gomoku/GomokuAI.h"
#include "game/renju/RenjuAI.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TableRequestBehaviours.h"
#include "tests/server/TestServer.h"
#include "tests/server/WorldPeople.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace WorldOpponent {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

namespace {

constexpr uint8_t kRuleFree = 6;
constexpr uint8_t kRuleRenju = 31;
constexpr uint8_t kRuleSwap3Two5 = 2;
constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kTables = 20;
// Engine moves a search may make, by level: the same answers on any machine.
constexpr int64_t kNodesOfLevel[5] = {1500, 8000, 40000, 150000, 600000};
constexpr int kDepthOfLevel[5] = {2, 3, 4, 6, 8};
constexpr size_t kUndosPerGame = 3;
// The rule block and the time controls of its byte 82 besides main time
// alone (0).
constexpr size_t kBlockSize = 111;
constexpr uint8_t kByoyomi = 1;
constexpr uint8_t kIncrement = 2;
// How far the client's clock may run ahead of the table's when it reports
// its time over: the answer to its last move may still be on the way.
constexpr uint32_t kClockSlackMillis = 2000;
// User statuses of 3/104.
constexpr uint8_t kUserSeated = 2;
constexpr uint8_t kUserPlaying = 4;
// Table status bytes of 4/100.
constexpr uint8_t kTablePlaying = 1;
constexpr uint8_t kTableOver = 3;
constexpr uint8_t kTableIdle = 4;
// End reasons of 200/118.
constexpr uint8_t kEndLeft = 1;
constexpr uint8_t kEndDraw = 2;
constexpr uint8_t kEndFive = 3;
constexpr uint8_t kEndForbidden = 4;
constexpr uint8_t kEndTime = 5;
constexpr uint8_t kEndResigned = 6;

uint16_t wordAt(const Bytes& bytes, size_t at)
{
    return at + 1 < bytes.size() ? uint16_t(bytes[at] | bytes[at + 1] << 8) : kNone;
}

void putWordAt(Bytes& bytes, size_t at, uint16_t value)
{
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

// The clocks a game's rule block sets.
struct TimeControl {
    uint8_t kind = kByoyomi;
    uint32_t mainMillis = 0;
    uint32_t periodMillis = 5 * 60000; // byo-yomi: a period ...
    uint16_t periodMoves = 10; // ... for this many moves
    uint32_t incrementMillis = 0; // added with every move

    static TimeControl of(const Bytes& block, uint32_t mainMillis)
    {
        TimeControl time;
        time.kind = block[82];
        time.mainMillis = mainMillis;
        time.periodMillis = uint32_t(wordAt(block, 86)) * 60000u;
        time.periodMoves = wordAt(block, 88);
        time.incrementMillis = uint32_t(wordAt(block, 90)) * 1000u;
        return time;
    }
};

// The engine of one game: free style or renju, fed every stone in order.
class Engine {
public:
    explicit Engine(bool renju) : _renju(renju)
    {
        if (renju)
            _renjuAi = std::make_unique<RenjuAI>();
        else {
            _freeAi = std::make_unique<GomokuAI>();
            _freeAi->init();
        }
    }
    // True when the renju judge finds black's stone on a forbidden point.
    bool place(int x, int y)
    {
        if (_renju) return _renjuAi->placeStone(x, y) == RenjuAI::kForbidden;
        _freeAi->placeStone(x, y);
        return false;
    }
    void undo()
    {
        if (_renju)
            _renjuAi->undoMove();
        else
            _freeAi->undoMove();
    }
    bool choose(int level, uint8_t& x, uint8_t& y)
    {
        level = std::clamp(level, 0, 4);
        x = y = 255;
        if (_renju) {
            _renjuAi->searchWithNodes(x, y, kNodesOfLevel[level]);
        } else {
            int ax = 255, ay = 255;
            _freeAi->setNodeLimit(kNodesOfLevel[level]);
            _freeAi->search(ax, ay, kDepthOfLevel[level]);
            if (ax >= 0 && ax < 15 && ay >= 0 && ay < 15) x = uint8_t(ax), y = uint8_t(ay);
        }
        return x < 15 && y < 15;
    }

private:
    bool _renju;
    std::unique_ptr<GomokuAI> _freeAi;
    std::unique_ptr<RenjuAI> _renjuAi;
};

// The opening of the three-stone rule with the player black: his three
// stones, then (after the fourth) his two fifth-move offers.
enum class Opening { None, ThreeStones, Offers };

// What he answers once he has thought: a stone, a pass, or the opening's
// chosen offer and sixth stone.
enum class Answer { None, Stone, Pass, Sixth };

struct Game {
    Opening opening = Opening::None;
    uint16_t table = kNone;
    uint16_t clientChair = 0;
    bool running = false;
    bool paired = false; // seated by the pairing: he asks for readiness himself
    uint8_t board[15][15] = {};
    std::vector<std::array<uint8_t, 3>> moves;
    std::unique_ptr<Engine> engine;
    uint16_t turn = 0;
    uint32_t clocks[2] = {};
    uint16_t byoyomiMoves[2] = {}; // not 0: the side is in byo-yomi
    TimeControl time;
    // When the side to move began its turn; later than now while his
    // answer is still on its way to the player.
    TestServer::Clock::time_point turnStart{};
    size_t undos = 0;
    // His answer while he thinks, due on the tables' clock: the server's
    // tick plays it, so his thinking holds up none of the session's other
    // answers (the room's heartbeat among them).
    Answer answer = Answer::None;
    TestServer::Clock::time_point answerDue{};
    std::array<uint8_t, 2> answerStone{};
    std::array<uint8_t, 2> chosenOffer{};
    int winner = -1;
    // After a game's end the seated player places stones freely and steps
    // back, as the review's hint invites; a cancelled game has no review.
    bool reviewing = false;
    uint16_t series[2] = {}; // the chairs' half points over the games of this seat

    uint16_t botChair() const { return uint16_t(clientChair ^ 1); }
    // Chair 0 plays black.
    uint16_t blackChair = 0;
    uint8_t colourOf(uint16_t chair) const { return chair == blackChair ? 1 : 2; }
};

// Where the player is: his seat and the tables he watches.
struct Place {
    uint16_t table = kNone;
    uint16_t chair = kNone;
    uint16_t watched[5] = {kNone, kNone, kNone, kNone, kNone};
    uint16_t watchedChairs[5] = {kNone, kNone, kNone, kNone, kNone};
};

bool makesFive(const Game& game, int x, int y, uint8_t colour, bool exact)
{
    static const int kDirections[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (const auto& d : kDirections) {
        int count = 1;
        for (int sign : {1, -1})
            for (int step = 1; step < 6; ++step) {
                const int px = x + sign * step * d[0], py = y + sign * step * d[1];
                if (px < 0 || py < 0 || px >= 15 || py >= 15 || game.board[px][py] != colour) break;
                ++count;
            }
        if (exact ? count == 5 : count >= 5) return true;
    }
    return false;
}

} // namespace

class Games {
public:
    std::mutex mutex;
    std::map<int, Game> bySession;
    std::map<int, Place> places;
    uint32_t playerId = 0;
    Options options;
    size_t pairings = 0;
    // Pairings under way by connection: when he is found, and the table.
    std::map<int, std::pair<TestServer::Clock::time_point, uint16_t>> pairingsDue;

    TestServer::Clock::time_point now() const { return options.clock ? options.clock() : TestServer::Clock::now(); }
};

uint8_t ruleOfTable(uint16_t table)
{
    return table % 3 == 2 ? kRuleRenju : table % 3 == 1 ? kRuleSwap3Two5 : kRuleFree;
}

Bytes tableBlock(uint16_t table, uint32_t mainMillis, uint16_t firstMover)
{
    Bytes block = TableBehaviours::ruleBlock(6, ruleOfTable(table));
    block[82] = 1; // main time, then byo-yomi
    const uint16_t minutes = uint16_t(std::max<uint32_t>(1, mainMillis / 60000));
    block[84] = uint8_t(minutes);
    block[85] = uint8_t(minutes >> 8);
    block[83] = 1; // the first mover is the block's
    block[94] = uint8_t(firstMover);
    block[95] = 0;
    block[96] = uint8_t(firstMover ^ 1);
    block[97] = 0;
    return block;
}

uint32_t opponentId(uint16_t table)
{
    return 9000u + table;
}

std::u16string opponentName(uint16_t table)
{
    std::u16string name = u"电脑棋手";
    for (char c : std::to_string(table + 1)) name.push_back(char16_t(c));
    return name;
}

Bytes tableStatus(uint16_t table, uint8_t status, uint16_t users, uint8_t locked)
{
    Bytes bytes;
    putU16(bytes, table);
    bytes.push_back(kRuleFree); // the free mode's code is the free rule's
    bytes.push_back(0);
    bytes.push_back(status);
    bytes.push_back(0);
    putU16(bytes, users);
    bytes.push_back(0);
    putU32(bytes, 0);
    bytes.push_back(0);
    bytes.push_back(locked);
    putU16(bytes, 0);
    return bytes;
}

Bytes tableGameInfo(uint16_t table, const std::u16string& name0, uint8_t dan0, const std::u16string& name1,
                    uint8_t dan1)
{
    Bytes bytes;
    putU16(bytes, table);
    for (const std::u16string* name : {&name0, &name1}) {
        Bytes field(22, 0);
        for (size_t i = 0; i < name->size() && i < 10; ++i) {
            field[2 * i] = uint8_t((*name)[i]);
            field[2 * i + 1] = uint8_t((*name)[i] >> 8);
        }
        bytes.insert(bytes.end(), field.begin(), field.end());
    }
    bytes.resize(bytes.size() + 44, 0); // chairs 2 and 3
    bytes.insert(bytes.end(), {dan0, dan1, 0, 0});
    putU16(bytes, 0);
    bytes.push_back(0);
    return bytes;
}

std::u16string recordMoves(const GameView& game)
{
    std::u16string text;
    for (const auto& move : game.moves) {
        const bool pass = move[2] == 3 || move[2] == 4;
        text.push_back(pass ? u'P' : char16_t(u'A' + move[0]));
        text.push_back(pass ? u'-' : char16_t(u'a' + move[1]));
    }
    return text;
}

namespace {

// 3/104 of someone else: seat and status, nothing watched.
Bytes status(uint32_t userId, uint16_t table, uint16_t chair, uint8_t state)
{
    TableBehaviours::UserStatusFields fields;
    fields.userId = userId;
    fields.table = table;
    fields.chair = chair;
    fields.status = state;
    return TableBehaviours::userStatus(fields);
}

// 3/104 of the player: his place, with the watch action that changed it.
Bytes playerStatus(const Games& games, const Place& place, uint8_t state, uint8_t watchAction = 0)
{
    TableBehaviours::UserStatusFields fields;
    fields.userId = games.playerId;
    fields.table = place.table;
    fields.chair = place.chair;
    std::copy(std::begin(place.watched), std::end(place.watched), fields.watchedTables);
    std::copy(std::begin(place.watchedChairs), std::end(place.watchedChairs), fields.watchedChairs);
    fields.status = state;
    fields.watchAction = watchAction;
    return TableBehaviours::userStatus(fields);
}

// The side to move used the time from its turn's start to `at`.
void chargeClock(Game& game, TestServer::Clock::time_point at)
{
    const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(at - game.turnStart).count();
    uint32_t& clock = game.clocks[game.turn & 1];
    clock = uint32_t(std::max<int64_t>(0, int64_t(clock) - std::max<int64_t>(0, used)));
    game.turnStart = std::max(game.turnStart, at);
}
void chargeClock(const Games& games, Game& game)
{
    chargeClock(game, games.now());
}

// A move made: under byo-yomi a side that made its moves of the period
// starts a new one; under increment timing the mover gains his seconds.
void countMove(Game& game, uint16_t chair)
{
    if (game.time.kind == kIncrement) {
        game.clocks[chair & 1] += game.time.incrementMillis;
        return;
    }
    uint16_t& left = game.byoyomiMoves[chair & 1];
    if (game.time.kind != kByoyomi || left == 0 || --left > 0) return;
    left = game.time.periodMoves;
    game.clocks[chair & 1] = game.time.periodMillis;
}

// A side whose main time is over under byo-yomi: a first period.
void startByoyomi(ServerSession& session, Game& game, int side)
{
    game.clocks[side] = game.time.periodMillis;
    game.byoyomiMoves[side] = game.time.periodMoves;
    const uint8_t phases[2] = {uint8_t(game.byoyomiMoves[0] != 0 ? 2 : 1), uint8_t(game.byoyomiMoves[1] != 0 ? 2 : 1)};
    session.reply(200, 125,
                  TableBehaviours::byoyomiStarted(game.table, game.clocks[0], game.clocks[1], game.byoyomiMoves[0],
                                                  game.byoyomiMoves[1], phases[0], phases[1]));
}

GameView viewOf(const Game& game)
{
    GameView seen;
    seen.table = game.table;
    seen.clientChair = game.clientChair;
    seen.blackChair = game.blackChair;
    seen.running = game.running;
    seen.moves = game.moves;
    seen.winner = game.winner;
    return seen;
}

// The table's row for the room: idle with its two people, or playing.
void sendTableState(ServerSession& session, const Game& game, uint8_t state)
{
    session.reply(4, 100, tableStatus(game.table, state, 2));
}

// Both players' statuses at their table: playing through a game, seated
// before and after it.
void sendSeated(const Games& games, ServerSession& session, const Game& game, uint8_t state)
{
    session.reply(3, 104, status(opponentId(game.table), game.table, game.botChair(), state));
    const auto place = games.places.find(session.id());
    if (place != games.places.end()) session.reply(3, 104, playerStatus(games, place->second, state));
}

void endGame(const Games& games, ServerSession& session, Game& game, uint16_t winner, uint8_t reason)
{
    chargeClock(games, game);
    game.running = false;
    game.reviewing = true;
    game.answer = Answer::None;
    game.winner = winner;
    if (winner < 2)
        game.series[winner] = uint16_t(game.series[winner] + 2);
    else
        ++game.series[0], ++game.series[1];
    // The end announces what the player's record keeps; the computer's
    // figures do not move, so his chair announces nothing.
    const int outcome = winner > 1 ? 0 : winner == game.clientChair ? 1 : -1;
    WorldPeople::GamePay pay;
    games.options.player->change(
        [&pay, outcome](WorldPeople::Person& player) { pay = WorldPeople::addResult(player, outcome); });
    if (games.options.onGameEnd) games.options.onGameEnd(viewOf(game));
    TableBehaviours::GameEndFields end;
    end.winner = winner;
    end.reason = reason;
    std::copy(game.clocks, game.clocks + 2, end.clocks);
    std::copy(game.series, game.series + 2, end.scores);
    end.trophies[game.clientChair] = pay.score;
    end.silver[game.clientChair] = pay.silver;
    session.reply(200, 118, TableBehaviours::gameEnd(game.table, end));
    // The row shows the game over with its players' names.
    const bool playerFirst = game.clientChair == 0;
    const WorldPeople::Person now = games.options.player->get();
    const std::u16string& player = now.name;
    const std::u16string him = opponentName(game.table);
    const uint8_t playerDan = now.dan;
    session.reply(4, 100, tableStatus(game.table, kTableOver, 2));
    session.reply(4, 102,
                  playerFirst ? tableGameInfo(game.table, player, playerDan, him, kOpponentDan)
                              : tableGameInfo(game.table, him, kOpponentDan, player, playerDan));
    sendSeated(games, session, game, kUserSeated);
    if (games.options.onGameState) games.options.onGameState(session, viewOf(game));
}

// What a stone did.
enum class Stone { Plain, Five, Forbidden };

Bytes moveOf(const Game& game, uint16_t chair, uint8_t x, uint8_t y, uint8_t colour)
{
    TableBehaviours::MoveFields move;
    move.moved = chair;
    move.next = game.turn;
    move.clocks[0] = game.clocks[0];
    move.clocks[1] = game.clocks[1];
    move.byoyomiMoves[0] = game.byoyomiMoves[0];
    move.byoyomiMoves[1] = game.byoyomiMoves[1];
    move.x = x;
    move.y = y;
    move.colour = colour;
    move.number = uint8_t(game.moves.size());
    return TableBehaviours::moveMade(game.table, move);
}

// Records a stone and sends it to the table.
Stone playStone(const Games& games, ServerSession& session, Game& game, uint16_t chair, uint8_t x, uint8_t y)
{
    chargeClock(games, game);
    countMove(game, chair);
    const uint8_t colour = game.colourOf(chair);
    game.board[x][y] = colour;
    game.moves.push_back({x, y, colour});
    const bool forbidden = game.engine->place(x, y);
    game.turn = uint16_t(chair ^ 1);
    session.reply(200, 101, moveOf(game, chair, x, y, colour));
    // Renju: only black's exact five wins; white's longer lines count.
    const bool renju = ruleOfTable(game.table) != kRuleFree;
    if (makesFive(game, x, y, colour, renju && colour == 1)) return Stone::Five;
    return forbidden && colour == 1 ? Stone::Forbidden : Stone::Plain;
}

// A pass: a move without a stone, in the pass colour of the chair's side
// (3 black, 4 white).
void pass(const Games& games, ServerSession& session, Game& game, uint16_t chair)
{
    chargeClock(games, game);
    countMove(game, chair);
    const uint8_t colour = uint8_t(game.colourOf(chair) + 2);
    game.moves.push_back({0, 0, colour});
    game.turn = uint16_t(chair ^ 1);
    session.reply(200, 101, moveOf(game, chair, 0, 0, colour));
}

// The opening messages' head: table, mover, next, clocks, byo-yomi moves.
Bytes openingHead(const Game& game, uint16_t moved)
{
    Bytes bytes;
    putU16(bytes, game.table);
    putU16(bytes, moved);
    putU16(bytes, uint16_t(moved ^ 1));
    for (uint32_t clock : game.clocks) putU32(bytes, clock);
    for (uint16_t moves : game.byoyomiMoves) putU16(bytes, moves);
    return bytes;
}

void placeOpeningStone(Game& game, uint8_t x, uint8_t y, uint8_t colour)
{
    game.board[x][y] = colour;
    game.moves.push_back({x, y, colour});
    game.engine->place(x, y);
}

// His turn: his search and his wait before the answer go on his own clock.
// The answer is played once due (at once without a wait), and the player's
// turn starts when it reaches him.
void answerIfDue(const Games& games, ServerSession& session, Game& game);
void think(const Games& games, ServerSession& session, Game& game, Answer answer)
{
    game.turn = game.botChair();
    chargeClock(games, game);
    game.answer = answer;
    game.answerDue = game.turnStart + games.options.think;
    answerIfDue(games, session, game);
}

void answerIfDue(const Games& games, ServerSession& session, Game& game)
{
    if (!game.running || game.answer == Answer::None) return;
    const auto now = games.now();
    const int side = game.botChair() & 1;
    // His time runs out before he answers: byo-yomi's first period, or he
    // loses on time then.
    for (;;) {
        const auto out = game.turnStart + std::chrono::milliseconds(game.clocks[side]);
        if (out > std::min(now, game.answerDue)) break;
        chargeClock(game, out);
        const bool periods = game.time.periodMillis > 0 && game.time.periodMoves > 0;
        if (game.time.kind == kByoyomi && game.byoyomiMoves[side] == 0 && periods) {
            startByoyomi(session, game, side);
            continue;
        }
        return endGame(games, session, game, game.clientChair, kEndTime);
    }
    if (now < game.answerDue) return;
    chargeClock(game, game.answerDue);
    game.turnStart = std::max(game.turnStart, now);
    const Answer answer = game.answer;
    game.answer = Answer::None;
    const uint16_t bot = game.botChair();
    switch (answer) {
    case Answer::Stone:
        if (playStone(games, session, game, bot, game.answerStone[0], game.answerStone[1]) == Stone::Five)
            endGame(games, session, game, bot, kEndFive);
        return;
    case Answer::Pass:
        // Two passes in a row draw the game.
        pass(games, session, game, bot);
        return endGame(games, session, game, kNone, kEndDraw);
    case Answer::Sixth: {
        placeOpeningStone(game, game.answerStone[0], game.answerStone[1], 2);
        game.opening = Opening::None;
        game.turn = game.clientChair;
        Bytes chosen = openingHead(game, bot);
        for (uint8_t value : {game.chosenOffer[0], game.chosenOffer[1], game.answerStone[0], game.answerStone[1]})
            chosen.push_back(value);
        session.reply(200, 105, chosen);
        return;
    }
    case Answer::None: return;
    }
}

void opponentMoves(const Games& games, ServerSession& session, Game& game)
{
    const Options& options = games.options;
    if (!game.running || game.turn != game.botChair()) return;
    uint8_t x = 255, y = 255;
    if (!game.engine->choose(options.level, x, y) || game.board[x][y] != 0) {
        // No move left for him: the board is full, a draw.
        return endGame(games, session, game, kNone, kEndDraw);
    }
    game.answerStone = {x, y};
    think(games, session, game, Answer::Stone);
}

// Chair 0 plays black, but on the three-stone tables the player opens.
uint16_t blackChairOf(uint16_t table, uint16_t clientChair)
{
    return ruleOfTable(table) == kRuleSwap3Two5 ? clientChair : 0;
}

// Who plays black in a game the player chose rules for: on the three-stone
// tables the player, who opens; elsewhere the chosen first mover, or by
// lot (chair 0 in the seat's first game, then in turn).
uint16_t firstMover(uint16_t table, uint16_t clientChair, const Bytes& chosen, size_t gamesAtSeat)
{
    if (ruleOfTable(table) == kRuleSwap3Two5 || chosen.size() < kBlockSize) return blackChairOf(table, clientChair);
    return chosen[83] == 1 ? uint16_t(wordAt(chosen, 94) & 1) : uint16_t(gamesAtSeat % 2);
}

// The rules a game is played under: the table's own mode and rule (the
// only ones he plays there), the clocks the player chose within the rule
// panel's limits, and black as settled.
Bytes playedBlock(uint16_t table, uint32_t mainMillis, uint16_t black, const Bytes& chosen)
{
    Bytes block = tableBlock(table, mainMillis, black);
    if (chosen.size() < kBlockSize || chosen[82] > kIncrement) return block;
    block[82] = chosen[82];
    struct Limit {
        size_t at;
        uint16_t low, high;
    };
    // Main minutes, byo-yomi minutes, moves per period, seconds per move.
    for (const Limit& limit : {Limit{84, 1, 180}, Limit{86, 1, 20}, Limit{88, 1, 20}, Limit{90, 1, 120}})
        putWordAt(block, limit.at, std::clamp(wordAt(chosen, limit.at), limit.low, limit.high));
    return block;
}

bool emptyPoints(const Game& game, const std::vector<std::array<uint8_t, 2>>& points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i][0] >= 15 || points[i][1] >= 15 || game.board[points[i][0]][points[i][1]] != 0) return false;
        for (size_t k = 0; k < i; ++k)
            if (points[k] == points[i]) return false;
    }
    return true;
}

Game* gameOf(Games& games, const ServerSession& session)
{
    const auto found = games.bySession.find(session.id());
    return found == games.bySession.end() ? nullptr : &found->second;
}

bool taken(const Games& games, uint16_t table)
{
    const auto& tables = games.options.takenTables;
    return std::find(tables.begin(), tables.end(), table) != tables.end();
}

// He enters seated opposite, then the player's seat and the table's row.
void seat(Games& games, ServerSession& session, uint16_t table, uint16_t chair, bool paired)
{
    Game& game = games.bySession[session.id()];
    game = Game{};
    game.table = table;
    game.clientChair = chair;
    game.paired = paired;
    Place& place = games.places[session.id()];
    place.table = table;
    place.chair = chair;
    session.reply(3, 101, WorldPeople::roomRecord(WorldPeople::person(opponentId(table)), table, game.botChair(), 2));
    session.reply(3, 104, playerStatus(games, place, 2));
    sendTableState(session, game, kTableIdle);
}

// The player stands up and he leaves the table too; a running game is lost.
void standUp(Games& games, ServerSession& session)
{
    Place& place = games.places[session.id()];
    Game* game = gameOf(games, session);
    if (game && game->running) endGame(games, session, *game, game->botChair(), kEndLeft);
    place.table = place.chair = kNone;
    session.reply(3, 104, playerStatus(games, place, 1));
    if (!game) return;
    session.reply(3, 104, status(opponentId(game->table), kNone, kNone, 1));
    session.reply(4, 100, tableStatus(game->table, kTableIdle, 0));
    games.bySession.erase(session.id());
}

bool watching(Games& games, const ServerSession& session, uint16_t table)
{
    if (!games.options.showWatched || table == kNone) return false;
    const Place& place = games.places[session.id()];
    return std::find(std::begin(place.watched), std::end(place.watched), table) != std::end(place.watched);
}

// A stone placed after the game {table, x, y, colour, move number}: on
// an empty point, black or white as the player's board counts, and the
// next number; echoed to the table with the clocks as they stopped.
void placeFreely(ServerSession& session, Game& game, const Bytes& body)
{
    if (body.size() != 6) return;
    const uint8_t x = body[2], y = body[3], colour = body[4], number = body[5];
    if (x >= 15 || y >= 15 || game.board[x][y] != 0 || (colour != 1 && colour != 2) || number != game.moves.size() + 1)
        return;
    game.board[x][y] = colour;
    game.moves.push_back({x, y, colour});
    game.turn = game.clientChair;
    session.reply(200, 101, moveOf(game, game.clientChair, x, y, colour));
}

// A step back after the game {table, move, 1}: back to that move.
void stepBack(ServerSession& session, Game& game, const Bytes& body)
{
    if (body.size() != 4 || body[3] != 1 || body[2] >= game.moves.size()) return;
    const uint16_t taken = uint16_t(game.moves.size() - body[2]);
    while (game.moves.size() > body[2]) {
        const auto& stone = game.moves.back();
        if (stone[2] == 1 || stone[2] == 2) game.board[stone[0]][stone[1]] = 0;
        game.moves.pop_back();
    }
    game.turn = game.clientChair;
    session.reply(200, 114,
                  TableRequestBehaviours::undoDone(game.table, game.clocks, game.clientChair, game.clientChair, taken));
}

// The player's status where he is: playing through a game, seated at his
// table, else standing in the room. Watching another table changes none.
uint8_t placeState(Games& games, const ServerSession& session, const Place& place)
{
    const Game* game = gameOf(games, session);
    if (game && game->running) return kUserPlaying;
    return place.table == kNone ? 1 : kUserSeated;
}

// The pairing's table for the player's rule preference (1 free style, 2
// rules with forbidden points, 3 either), a different one each time.
uint16_t pairingTable(Games& games, uint8_t preference)
{
    std::vector<uint16_t> tables;
    for (uint16_t table = 0; table < kTables; ++table) {
        const bool free = ruleOfTable(table) == kRuleFree;
        const bool wanted = preference == 2 ? !free : preference == 3 ? true : free;
        if (wanted && !taken(games, table)) tables.push_back(table);
    }
    return tables.empty() ? kNone : tables[games.pairings++ % tables.size()];
}

// A pairing is found after a moment (his thinking time): the player leaves
// his last table and sits opposite him.
void pairIfDue(Games& games, ServerSession& session)
{
    const auto pairing = games.pairingsDue.find(session.id());
    if (pairing == games.pairingsDue.end() || games.now() < pairing->second.first) return;
    const uint16_t table = pairing->second.second;
    games.pairingsDue.erase(pairing);
    const Game* game = gameOf(games, session);
    if (game && game->running) return;
    if (game) standUp(games, session);
    seat(games, session, table, 0, true);
}

} // namespace

std::shared_ptr<Games> serve(TestServer& server, uint32_t playerId, const Options& options)
{
    auto games = std::make_shared<Games>();
    games->playerId = playerId;
    games->options = options;
    if (!games->options.player)
        games->options.player = std::make_shared<WorldPeople::PlayerRecord>(WorldPeople::newPlayer(playerId, u"新手"));
    using Handler = void (*)(Games&, ServerSession&, const Bytes&);
    auto on = [&](uint16_t main, uint16_t sub, Handler handler) {
        server.on(main, sub, Behaviour().then([games, handler](ServerSession& session, const ReceivedMessage& message) {
            std::lock_guard<std::mutex> lock(games->mutex);
            handler(*games, session, message.payload);
        }));
    };
    // Sitting at a table: he enters seated opposite, then the player's seat.
    on(3, 4, [](Games& games, ServerSession& session, const Bytes& body) {
        const uint16_t table = wordAt(body, 0), chair = wordAt(body, 2);
        if (table >= kTables || chair > 1) return;
        if (taken(games, table)) {
            Bytes refusal(4, 0);
            for (char16_t unit : std::u16string(u"座位已有人")) putU16(refusal, uint16_t(unit));
            putU16(refusal, 0);
            return session.reply(3, 115, refusal);
        }
        const Game* game = gameOf(games, session);
        if (game && game->running) return;
        if (game && game->table != table) standUp(games, session); // and he leaves the last table
        seat(games, session, table, chair, false);
    });
    // Standing up: he leaves the table too.
    on(3, 5, [](Games& games, ServerSession& session, const Bytes&) { standUp(games, session); });
    // Watching someone else's table, in the first free slot, and leaving it.
    on(3, 2, [](Games& games, ServerSession& session, const Bytes& body) {
        const uint16_t table = wordAt(body, 0), chair = wordAt(body, 2);
        if (!games.options.watchable || !games.options.watchable(table)) return;
        Place& place = games.places[session.id()];
        uint16_t* slot = std::find(std::begin(place.watched), std::end(place.watched), table);
        if (slot != std::end(place.watched)) return;
        slot = std::find(std::begin(place.watched), std::end(place.watched), kNone);
        if (slot == std::end(place.watched)) return;
        *slot = table;
        place.watchedChairs[slot - place.watched] = chair;
        session.reply(3, 104, playerStatus(games, place, placeState(games, session, place), 6));
    });
    on(3, 3, [](Games& games, ServerSession& session, const Bytes& body) {
        const uint16_t table = wordAt(body, 0);
        Place& place = games.places[session.id()];
        uint16_t* slot = std::find(std::begin(place.watched), std::end(place.watched), table);
        if (table == kNone || slot == std::end(place.watched)) return;
        *slot = kNone;
        place.watchedChairs[slot - place.watched] = kNone;
        session.reply(3, 104, playerStatus(games, place, placeState(games, session, place), 7));
    });
    // Pairing: after a moment he is found at a free table of the wanted
    // rule; the player leaves his last table first.
    on(3, 12, [](Games& games, ServerSession& session, const Bytes& body) {
        if (body.size() != 2) return;
        const Game* game = gameOf(games, session);
        if (game && game->running) return;
        const uint16_t table = pairingTable(games, body[0]);
        if (table == kNone) return;
        games.pairingsDue[session.id()] = {games.now() + games.options.think, table};
        pairIfDue(games, session);
    });
    // A user's details, as the room knows him now: the player in his place
    // (his seat and the tables he watches), the computer at his table.
    on(3, 20, [](Games& games, ServerSession& session, const Bytes& body) {
        if (body.size() != 4) return;
        const uint32_t userId = uint32_t(wordAt(body, 0)) | uint32_t(wordAt(body, 2)) << 16;
        const Game* game = gameOf(games, session);
        if (userId == games.playerId) {
            const Place& place = games.places[session.id()];
            const uint8_t state = placeState(games, session, place);
            return session.reply(
                3, 101,
                WorldPeople::roomRecord(games.options.player->get(), place.table, place.chair, state, place.watched));
        }
        if (game && userId == opponentId(game->table))
            return session.reply(3, 101,
                                 WorldPeople::roomRecord(WorldPeople::person(userId), game->table, game->botChair(),
                                                         game->running ? kUserPlaying : kUserSeated));
        if (!games.options.roomRecord) return;
        const Bytes record = games.options.roomRecord(userId);
        if (!record.empty()) session.reply(3, 101, record);
    });
    // Cancelled pairing: he is not looked for any more.
    on(3, 13, [](Games& games, ServerSession& session, const Bytes&) { games.pairingsDue.erase(session.id()); });
    on(100, 1, [](Games& games, ServerSession& session, const Bytes& body) {
        const uint16_t table = wordAt(body, 0);
        if (table == kNone) return;
        const Game* game = gameOf(games, session);
        if ((!game || game->table != table) && watching(games, session, table))
            return games.options.showWatched(session, table, false);
        session.reply(100, 100, TableBehaviours::gameStatus(table, 0, 1));
        const uint16_t black = game ? blackChairOf(table, game->clientChair) : 0;
        Bytes block = tableBlock(table, games.options.mainMillis, black);
        // A paired player does not choose rules (no rule in the block, so no
        // rule panel): the table asks him to be ready, and the game start
        // brings the rules.
        const bool paired = game && game->table == table && game->paired && !game->running;
        if (paired) block[81] = 0;
        session.reply(100, 101, TableBehaviours::ruleOptions(table, block));
        if (paired) session.reply(100, 2, Bytes{});
    });
    // Ready: he is ready at once and the game starts, both playing; black
    // moves first. Rules the player chose come with it (table id, two
    // bytes, the block): their clocks and first mover are played.
    on(100, 2, [](Games& games, ServerSession& session, const Bytes& body) {
        Game* game = gameOf(games, session);
        if (!game || game->running) return;
        const uint16_t table = game->table, chair = game->clientChair;
        const bool paired = game->paired;
        uint16_t series[2] = {game->series[0], game->series[1]};
        *game = Game{};
        game->table = table;
        game->clientChair = chair;
        game->paired = paired;
        std::copy(series, series + 2, game->series);
        game->running = true;
        game->engine = std::make_unique<Engine>(ruleOfTable(table) != kRuleFree);
        const Bytes chosen =
            body.size() >= 4 + kBlockSize ? Bytes(body.begin() + 4, body.begin() + 4 + kBlockSize) : Bytes{};
        game->blackChair = firstMover(table, chair, chosen, size_t(series[0] + series[1]) / 2);
        const Bytes block = playedBlock(table, games.options.mainMillis, game->blackChair, chosen);
        game->time =
            TimeControl::of(block, chosen.empty() ? games.options.mainMillis : uint32_t(wordAt(block, 84)) * 60000u);
        if (ruleOfTable(table) == kRuleSwap3Two5) game->opening = Opening::ThreeStones;
        game->turn = game->blackChair;
        game->clocks[0] = game->clocks[1] = game->time.mainMillis;
        game->turnStart = games.now();
        sendSeated(games, session, *game, kUserPlaying);
        session.reply(200, 100, TableBehaviours::gameStart(table, block, game->series[0], game->series[1]));
        sendTableState(session, *game, kTablePlaying);
        if (games.options.onGameState) games.options.onGameState(session, viewOf(*game));
        opponentMoves(games, session, *game);
    });
    // The player's move: echoed, then his answer. A pass (colour 3 black, 4
    // white) he answers with a pass, and two passes in a row draw the game.
    on(200, 1, [](Games& games, ServerSession& session, const Bytes& body) {
        Game* game = gameOf(games, session);
        if (game && game->reviewing) return placeFreely(session, *game, body);
        if (!game || !game->running || game->opening != Opening::None || game->turn != game->clientChair ||
            body.size() != 6)
            return;
        const uint8_t x = body[2], y = body[3], colour = body[4];
        const uint8_t own = game->colourOf(game->clientChair);
        if (colour != own && colour != own + 2) return;
        if (colour == own + 2) {
            pass(games, session, *game, game->clientChair);
            return think(games, session, *game, Answer::Pass);
        }
        if (x >= 15 || y >= 15 || game->board[x][y] != 0) return;
        const Stone stone = playStone(games, session, *game, game->clientChair, x, y);
        if (stone == Stone::Five) return endGame(games, session, *game, game->clientChair, kEndFive);
        // Black's forbidden point under renju loses the game.
        if (stone == Stone::Forbidden) return endGame(games, session, *game, game->botChair(), kEndForbidden);
        if (game->moves.size() == 225) return endGame(games, session, *game, kNone, kEndDraw);
        opponentMoves(games, session, *game);
    });
    // The opening: the player's three stones are echoed and he keeps white,
    // playing the fourth; of the player's two fifth-move offers he takes the
    // one farther from the centre and plays the sixth.
    on(200, 3, [](Games& games, ServerSession& session, const Bytes& body) {
        Game* game = gameOf(games, session);
        if (!game || !game->running || game->opening != Opening::ThreeStones || body.size() != 9) return;
        const std::vector<std::array<uint8_t, 2>> stones = {{body[2], body[5]}, {body[3], body[6]}, {body[4], body[7]}};
        if (!emptyPoints(*game, stones)) return;
        chargeClock(games, *game);
        for (size_t i = 0; i < 3; ++i) placeOpeningStone(*game, stones[i][0], stones[i][1], i == 1 ? 2 : 1);
        Bytes echo = openingHead(*game, game->clientChair);
        echo.insert(echo.end(), body.begin() + 2, body.end());
        session.reply(200, 103, echo);
        game->opening = Opening::Offers;
        game->turn = game->botChair();
        opponentMoves(games, session, *game);
    });
    on(200, 4, [](Games& games, ServerSession& session, const Bytes& body) {
        Game* game = gameOf(games, session);
        if (!game || !game->running || game->opening != Opening::Offers || game->turn != game->clientChair ||
            body.size() != 6)
            return;
        const std::vector<std::array<uint8_t, 2>> offers = {{body[2], body[3]}, {body[4], body[5]}};
        if (!emptyPoints(*game, offers)) return;
        chargeClock(games, *game);
        Bytes echo = openingHead(*game, game->clientChair);
        echo.insert(echo.end(), body.begin() + 2, body.end());
        session.reply(200, 104, echo);
        auto distance = [](const std::array<uint8_t, 2>& point) {
            return std::abs(point[0] - 7) + std::abs(point[1] - 7);
        };
        const auto fifth = distance(offers[1]) > distance(offers[0]) ? offers[1] : offers[0];
        placeOpeningStone(*game, fifth[0], fifth[1], 1);
        uint8_t x = 255, y = 255;
        if (!game->engine->choose(games.options.level, x, y) || game->board[x][y] != 0)
            return endGame(games, session, *game, kNone, kEndDraw);
        game->chosenOffer = fifth;
        game->answerStone = {x, y};
        think(games, session, *game, Answer::Sixth);
    });
    // Undo: granted a few times a game when the asked move is the player's own.
    on(200, 12, [](Games& games, ServerSession& session, const Bytes& body) {
        Game* game = gameOf(games, session);
        if (!game || !game->running) return;
        const uint8_t move = body.size() >= 3 ? body[2] : 0;
        Bytes table;
        putU16(table, game->table);
        const bool own =
            move >= 1 && move <= game->moves.size() && game->moves[move - 1][2] == game->colourOf(game->clientChair);
        const size_t openingStones = ruleOfTable(game->table) == kRuleSwap3Two5 ? 6 : 0;
        if (!own || game->undos >= kUndosPerGame || move <= openingStones) {
            table.push_back(2);
            return session.reply(200, 113, table);
        }
        ++game->undos;
        chargeClock(games, *game);
        game->answer = Answer::None; // he stops thinking about the move taken back
        const uint16_t takenBack = uint16_t(game->moves.size() - (move - 1u));
        while (game->moves.size() >= move) {
            const auto& stone = game->moves.back();
            game->board[stone[0]][stone[1]] = 0;
            game->engine->undo();
            game->moves.pop_back();
        }
        game->turn = game->clientChair;
        session.reply(200, 114,
                      TableRequestBehaviours::undoDone(game->table, game->clocks, game->clientChair, game->clientChair,
                                                       takenBack));
    });
    // A draw: agreed once the board is crowded.
    on(200, 14, [](Games& games, ServerSession& session, const Bytes&) {
        Game* game = gameOf(games, session);
        if (!game || !game->running) return;
        if (game->moves.size() >= games.options.drawAfterMoves) return endGame(games, session, *game, kNone, kEndDraw);
        Bytes table;
        putU16(table, game->table);
        session.reply(200, 116, table);
    });
    on(200, 17, [](Games& games, ServerSession& session, const Bytes&) {
        Game* game = gameOf(games, session);
        if (game && game->running) endGame(games, session, *game, game->botChair(), kEndResigned);
    });
    // Cancel: agreed.
    on(200, 22, [](Games& games, ServerSession& session, const Bytes&) {
        Game* game = gameOf(games, session);
        if (!game || !game->running) return;
        game->running = false;
        game->answer = Answer::None;
        Bytes done;
        putU16(done, game->table);
        putU16(done, 0);
        session.reply(200, 122, done);
        sendSeated(games, session, *game, kUserSeated);
        sendTableState(session, *game, kTableIdle);
    });
    on(200, 11, [](Games& games, ServerSession& session, const Bytes& body) {
        Game* game = gameOf(games, session);
        if (!game || !game->running) return;
        const uint8_t minutes = body.size() >= 3 ? body[2] : 0;
        const uint16_t receiver = game->botChair();
        chargeClock(games, *game);
        game->clocks[receiver & 1] += uint32_t(minutes) * 60000u;
        session.reply(
            200, 111,
            TableRequestBehaviours::timeAdded(game->table, game->clocks, game->clientChair, receiver, minutes));
    });
    // The player's main time is over by the table's clock under byo-yomi:
    // the block's period and moves.
    on(200, 16, [](Games& games, ServerSession& session, const Bytes&) {
        Game* game = gameOf(games, session);
        if (!game || !game->running || game->turn != game->clientChair || game->time.kind != kByoyomi) return;
        const int side = game->clientChair & 1;
        if (game->byoyomiMoves[side] != 0) return;
        chargeClock(games, *game);
        if (game->clocks[side] > kClockSlackMillis) return;
        startByoyomi(session, *game, side);
    });
    // The player's time is over (under byo-yomi once the periods ran out
    // too): he wins on time.
    on(200, 18, [](Games& games, ServerSession& session, const Bytes&) {
        Game* game = gameOf(games, session);
        if (!game || !game->running || game->turn != game->clientChair) return;
        const int side = game->clientChair & 1;
        if (game->time.kind == kByoyomi && game->byoyomiMoves[side] == 0) return;
        chargeClock(games, *game);
        if (game->clocks[side] > kClockSlackMillis) return;
        game->clocks[side] = 0;
        endGame(games, session, *game, game->botChair(), kEndTime);
    });
    // Out of step: the whole move list of the player's game or of a table he watches.
    on(200, 30, [](Games& games, ServerSession& session, const Bytes& body) {
        const uint16_t table = wordAt(body, 0);
        const Game* game = gameOf(games, session);
        if (game && game->table == table) return session.reply(200, 130, TableBehaviours::moveList(table, game->moves));
        if (watching(games, session, table)) games.options.showWatched(session, table, true);
    });
    // After the game the player's step back {move, 1} takes the stones
    // after that move off; in a game he never asks to undo, so the player's
    // answers (13, 15, 23) are taken silently.
    on(200, 13, [](Games& games, ServerSession& session, const Bytes& body) {
        Game* game = gameOf(games, session);
        if (game && game->reviewing) stepBack(session, *game, body);
    });
    for (uint16_t sub : {15, 23}) server.on(200, sub, Behaviour().then([](ServerSession&, const ReceivedMessage&) {}));
    // What comes when due: a pairing's find and his answers.
    server.setTicker([games](ServerSession& session) {
        std::lock_guard<std::mutex> lock(games->mutex);
        pairIfDue(*games, session);
        if (Game* game = gameOf(*games, session)) answerIfDue(*games, session, *game);
    });
    return games;
}

GameView view(const std::shared_ptr<Games>& games, int session)
{
    std::lock_guard<std::mutex> lock(games->mutex);
    const auto found = games->bySession.find(session);
    return found == games->bySession.end() ? GameView{} : viewOf(found->second);
}

} // namespace WorldOpponent
