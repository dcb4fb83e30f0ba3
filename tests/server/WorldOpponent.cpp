#include "tests/server/WorldOpponent.h"

#include "game/gomoku/GomokuAI.h"
#include "game/renju/RenjuAI.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TableRequestBehaviours.h"
#include "tests/server/TestServer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace WorldOpponent {

using LoginBehaviours::putU16;

namespace {

constexpr uint8_t kRuleFree = 6;
constexpr uint8_t kRuleRenju = 31;
constexpr uint8_t kRuleSwap3Two5 = 2;
constexpr uint16_t kNone = 0xFFFF;
// Engine moves a search may make, by level: the same answers on any machine.
constexpr int64_t kNodesOfLevel[5] = {1500, 8000, 40000, 150000, 600000};
constexpr int kDepthOfLevel[5] = {2, 3, 4, 6, 8};
constexpr size_t kUndosPerGame = 3;
constexpr size_t kDrawAfterMoves = 60;

uint16_t wordAt(const Bytes& bytes, size_t at)
{
    return at + 1 < bytes.size() ? uint16_t(bytes[at] | bytes[at + 1] << 8) : kNone;
}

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

struct Game {
    Opening opening = Opening::None;
    uint16_t table = kNone;
    uint16_t clientChair = 0;
    bool running = false;
    uint8_t board[15][15] = {};
    std::vector<std::array<uint8_t, 3>> moves;
    std::unique_ptr<Engine> engine;
    uint16_t turn = 0;
    uint32_t clocks[2] = {};
    uint16_t byoyomiMoves[2] = {};
    TestServer::Clock::time_point turnStart{};
    size_t undos = 0;
    int winner = -1;

    uint16_t botChair() const { return uint16_t(clientChair ^ 1); }
    // Chair 0 plays black.
    uint16_t blackChair = 0;
    uint8_t colourOf(uint16_t chair) const { return chair == blackChair ? 1 : 2; }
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
    uint32_t playerId = 0;
    Options options;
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

namespace {

Bytes status(uint32_t userId, uint16_t table, uint16_t chair, uint8_t state)
{
    TableBehaviours::UserStatusFields fields;
    fields.userId = userId;
    fields.table = table;
    fields.chair = chair;
    fields.status = state;
    return TableBehaviours::userStatus(fields);
}

// 3/100: a user who enters the room already seated (46-byte record and the
// nickname item), the layout of the room's user list.
Bytes seatedUser(uint32_t userId, const std::u16string& nickname, uint16_t table, uint16_t chair)
{
    Bytes bytes;
    LoginBehaviours::putU32(bytes, userId);
    putU16(bytes, 0); // face
    LoginBehaviours::putU32(bytes, 0);
    for (int i = 0; i < 5; ++i) bytes.push_back(0);
    LoginBehaviours::putU32(bytes, 0);
    bytes.push_back(3); // dan
    LoginBehaviours::putU32(bytes, 0);
    bytes.push_back(0);
    bytes.push_back(0);
    putU16(bytes, table);
    putU16(bytes, chair);
    for (int i = 0; i < 5; ++i) putU16(bytes, kNone);
    bytes.push_back(2); // seated
    bytes.push_back(0);
    LoginBehaviours::putU32(bytes, 0);
    putU16(bytes, uint16_t((nickname.size() + 1) * 2));
    putU16(bytes, 10);
    for (char16_t unit : nickname) bytes.push_back(uint8_t(unit)), bytes.push_back(uint8_t(unit >> 8));
    bytes.push_back(0), bytes.push_back(0);
    return bytes;
}

// The side to move used the time since its turn began.
void chargeClock(Game& game)
{
    const auto now = TestServer::Clock::now();
    const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(now - game.turnStart).count();
    uint32_t& clock = game.clocks[game.turn & 1];
    clock = uint32_t(std::max<int64_t>(0, int64_t(clock) - used));
    game.turnStart = now;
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

void endGame(const Options& options, ServerSession& session, Game& game, uint16_t winner, uint8_t reason)
{
    game.running = false;
    game.winner = winner;
    if (options.onGameEnd) options.onGameEnd(viewOf(game));
    TableBehaviours::GameEndFields end;
    end.winner = winner;
    end.reason = reason;
    if (winner < 2) {
        end.trophies[winner] = 15;
        end.trophies[winner ^ 1] = -10;
        end.silver[winner] = 200;
    }
    session.reply(200, 118, TableBehaviours::gameEnd(game.table, end));
}

// What a stone did.
enum class Stone { Plain, Five, Forbidden };

// Records a stone and sends it to the table.
Stone playStone(ServerSession& session, Game& game, uint16_t chair, uint8_t x, uint8_t y)
{
    chargeClock(game);
    const uint8_t colour = game.colourOf(chair);
    game.board[x][y] = colour;
    game.moves.push_back({x, y, colour});
    const bool forbidden = game.engine->place(x, y);
    game.turn = uint16_t(chair ^ 1);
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
    session.reply(200, 101, TableBehaviours::moveMade(game.table, move));
    // Renju: only black's exact five wins; white's longer lines count.
    const bool renju = ruleOfTable(game.table) != kRuleFree;
    if (makesFive(game, x, y, colour, renju && colour == 1)) return Stone::Five;
    return forbidden && colour == 1 ? Stone::Forbidden : Stone::Plain;
}

void opponentMoves(ServerSession& session, Game& game, const Options& options)
{
    if (!game.running || game.turn != game.botChair()) return;
    uint8_t x = 255, y = 255;
    if (!game.engine->choose(options.level, x, y) || game.board[x][y] != 0) {
        // No move left for him: the board is full, a draw.
        return endGame(options, session, game, kNone, 2);
    }
    if (options.think.count() > 0) session.pause(options.think);
    if (playStone(session, game, game.botChair(), x, y) == Stone::Five)
        endGame(options, session, game, game.botChair(), 3);
}

// Chair 0 plays black, but on the three-stone tables the player opens.
uint16_t blackChairOf(uint16_t table, uint16_t clientChair)
{
    return ruleOfTable(table) == kRuleSwap3Two5 ? clientChair : 0;
}

// The opening messages' head: table, mover, next, clocks, byo-yomi moves.
Bytes openingHead(const Game& game, uint16_t moved)
{
    Bytes bytes;
    putU16(bytes, game.table);
    putU16(bytes, moved);
    putU16(bytes, uint16_t(moved ^ 1));
    for (uint32_t clock : game.clocks) LoginBehaviours::putU32(bytes, clock);
    for (uint16_t moves : game.byoyomiMoves) putU16(bytes, moves);
    return bytes;
}

void placeOpeningStone(Game& game, uint8_t x, uint8_t y, uint8_t colour)
{
    game.board[x][y] = colour;
    game.moves.push_back({x, y, colour});
    game.engine->place(x, y);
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

} // namespace

std::shared_ptr<Games> serve(TestServer& server, uint32_t playerId, const Options& options)
{
    auto games = std::make_shared<Games>();
    games->playerId = playerId;
    games->options = options;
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
        if (table == kNone || chair > 1) return;
        const auto& taken = games.options.takenTables;
        if (std::find(taken.begin(), taken.end(), table) != taken.end()) {
            Bytes refusal(4, 0);
            for (char16_t unit : std::u16string(u"座位已有人")) putU16(refusal, uint16_t(unit));
            putU16(refusal, 0);
            return session.reply(3, 115, refusal);
        }
        Game& game = games.bySession[session.id()];
        if (game.running) return;
        game = Game{};
        game.table = table;
        game.clientChair = chair;
        session.reply(3, 100, seatedUser(opponentId(table), opponentName(table), table, game.botChair()));
        session.reply(3, 104, status(games.playerId, table, chair, 2));
    });
    // Standing up: he leaves the table too.
    on(3, 5, [](Games& games, ServerSession& session, const Bytes&) {
        Game* game = gameOf(games, session);
        if (!game) return session.reply(3, 104, status(games.playerId, kNone, kNone, 1));
        if (game->running) endGame(games.options, session, *game, game->botChair(), 1);
        session.reply(3, 104, status(games.playerId, kNone, kNone, 1));
        session.reply(3, 104, status(opponentId(game->table), kNone, kNone, 1));
        games.bySession.erase(session.id());
    });
    on(100, 1, [](Games& games, ServerSession& session, const Bytes& body) {
        const uint16_t table = wordAt(body, 0);
        if (table == kNone) return;
        session.reply(100, 100, TableBehaviours::gameStatus(table, 0, 1));
        const Game* game = gameOf(games, session);
        const uint16_t black = game ? blackChairOf(table, game->clientChair) : 0;
        session.reply(100, 101,
                      TableBehaviours::ruleOptions(table, tableBlock(table, games.options.mainMillis, black)));
    });
    // Ready: he is ready at once and the game starts; black moves first.
    on(100, 2, [](Games& games, ServerSession& session, const Bytes&) {
        Game* game = gameOf(games, session);
        if (!game || game->running) return;
        const uint16_t table = game->table, chair = game->clientChair;
        *game = Game{};
        game->table = table;
        game->clientChair = chair;
        game->running = true;
        game->engine = std::make_unique<Engine>(ruleOfTable(table) != kRuleFree);
        game->blackChair = blackChairOf(table, chair);
        if (ruleOfTable(table) == kRuleSwap3Two5) game->opening = Opening::ThreeStones;
        game->turn = game->blackChair;
        game->clocks[0] = game->clocks[1] = games.options.mainMillis;
        game->turnStart = TestServer::Clock::now();
        session.reply(3, 104, status(opponentId(table), table, game->botChair(), 3));
        session.reply(3, 104, status(games.playerId, table, chair, 3));
        session.reply(200, 100,
                      TableBehaviours::gameStart(table, tableBlock(table, games.options.mainMillis, game->blackChair)));
        opponentMoves(session, *game, games.options);
    });
    // The player's move: echoed, then his answer.
    on(200, 1, [](Games& games, ServerSession& session, const Bytes& body) {
        Game* game = gameOf(games, session);
        if (!game || !game->running || game->opening != Opening::None || game->turn != game->clientChair ||
            body.size() != 6)
            return;
        const uint8_t x = body[2], y = body[3];
        if (x >= 15 || y >= 15 || game->board[x][y] != 0) return;
        const Stone stone = playStone(session, *game, game->clientChair, x, y);
        if (stone == Stone::Five) return endGame(games.options, session, *game, game->clientChair, 3);
        // Black's forbidden point under renju loses the game.
        if (stone == Stone::Forbidden) return endGame(games.options, session, *game, game->botChair(), 4);
        if (game->moves.size() == 225) return endGame(games.options, session, *game, kNone, 2);
        opponentMoves(session, *game, games.options);
    });
    // The opening: the player's three stones are echoed and he keeps white,
    // playing the fourth; of the player's two fifth-move offers he takes the
    // one farther from the centre and plays the sixth.
    on(200, 3, [](Games& games, ServerSession& session, const Bytes& body) {
        Game* game = gameOf(games, session);
        if (!game || !game->running || game->opening != Opening::ThreeStones || body.size() != 9) return;
        const std::vector<std::array<uint8_t, 2>> stones = {{body[2], body[5]}, {body[3], body[6]}, {body[4], body[7]}};
        if (!emptyPoints(*game, stones)) return;
        chargeClock(*game);
        for (size_t i = 0; i < 3; ++i) placeOpeningStone(*game, stones[i][0], stones[i][1], i == 1 ? 2 : 1);
        Bytes echo = openingHead(*game, game->clientChair);
        echo.insert(echo.end(), body.begin() + 2, body.end());
        session.reply(200, 103, echo);
        game->opening = Opening::Offers;
        game->turn = game->botChair();
        opponentMoves(session, *game, games.options);
    });
    on(200, 4, [](Games& games, ServerSession& session, const Bytes& body) {
        Game* game = gameOf(games, session);
        if (!game || !game->running || game->opening != Opening::Offers || game->turn != game->clientChair ||
            body.size() != 6)
            return;
        const std::vector<std::array<uint8_t, 2>> offers = {{body[2], body[3]}, {body[4], body[5]}};
        if (!emptyPoints(*game, offers)) return;
        chargeClock(*game);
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
            return endGame(games.options, session, *game, kNone, 2);
        placeOpeningStone(*game, x, y, 2);
        game->opening = Opening::None;
        game->turn = game->clientChair;
        Bytes chosen = openingHead(*game, game->botChair());
        for (uint8_t value : {fifth[0], fifth[1], x, y}) chosen.push_back(value);
        if (games.options.think.count() > 0) session.pause(games.options.think);
        session.reply(200, 105, chosen);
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
        chargeClock(*game);
        const uint16_t taken = uint16_t(game->moves.size() - (move - 1u));
        while (game->moves.size() >= move) {
            const auto& stone = game->moves.back();
            game->board[stone[0]][stone[1]] = 0;
            game->engine->undo();
            game->moves.pop_back();
        }
        game->turn = game->clientChair;
        session.reply(
            200, 114,
            TableRequestBehaviours::undoDone(game->table, game->clocks, game->clientChair, game->clientChair, taken));
    });
    // A draw: agreed once the board is crowded.
    on(200, 14, [](Games& games, ServerSession& session, const Bytes&) {
        Game* game = gameOf(games, session);
        if (!game || !game->running) return;
        if (game->moves.size() >= kDrawAfterMoves) return endGame(games.options, session, *game, kNone, 2);
        Bytes table;
        putU16(table, game->table);
        session.reply(200, 116, table);
    });
    on(200, 17, [](Games& games, ServerSession& session, const Bytes&) {
        Game* game = gameOf(games, session);
        if (game && game->running) endGame(games.options, session, *game, game->botChair(), 6);
    });
    // Cancel: agreed.
    on(200, 22, [](Games& games, ServerSession& session, const Bytes&) {
        Game* game = gameOf(games, session);
        if (!game || !game->running) return;
        game->running = false;
        Bytes done;
        putU16(done, game->table);
        putU16(done, 0);
        session.reply(200, 122, done);
    });
    on(200, 11, [](Games& games, ServerSession& session, const Bytes& body) {
        Game* game = gameOf(games, session);
        if (!game || !game->running) return;
        const uint8_t minutes = body.size() >= 3 ? body[2] : 0;
        const uint16_t receiver = game->botChair();
        game->clocks[receiver & 1] += uint32_t(minutes) * 60000u;
        session.reply(
            200, 111,
            TableRequestBehaviours::timeAdded(game->table, game->clocks, game->clientChair, receiver, minutes));
    });
    // The player's main time is over: five minutes and ten moves of byo-yomi.
    on(200, 16, [](Games& games, ServerSession& session, const Bytes&) {
        Game* game = gameOf(games, session);
        if (!game || !game->running) return;
        const int side = game->clientChair & 1;
        if (game->byoyomiMoves[side] != 0) return;
        game->clocks[side] = 300000;
        game->byoyomiMoves[side] = 10;
        const uint8_t phases[2] = {uint8_t(side == 0 ? 2 : 1), uint8_t(side == 1 ? 2 : 1)};
        session.reply(200, 125,
                      TableBehaviours::byoyomiStarted(game->table, game->clocks[0], game->clocks[1],
                                                      game->byoyomiMoves[0], game->byoyomiMoves[1], phases[0],
                                                      phases[1]));
    });
    // The player's time is over once byo-yomi ran out too: he wins on time.
    on(200, 18, [](Games& games, ServerSession& session, const Bytes&) {
        Game* game = gameOf(games, session);
        if (!game || !game->running || game->turn != game->clientChair) return;
        if (game->byoyomiMoves[game->clientChair & 1] == 0) return;
        endGame(games.options, session, *game, game->botChair(), 5);
    });
    for (uint16_t sub : {13, 15, 23})
        server.on(200, sub, Behaviour().then([](ServerSession&, const ReceivedMessage&) {}));
    return games;
}

GameView view(const std::shared_ptr<Games>& games, int session)
{
    std::lock_guard<std::mutex> lock(games->mutex);
    const auto found = games->bySession.find(session);
    return found == games->bySession.end() ? GameView{} : viewOf(found->second);
}

} // namespace WorldOpponent
