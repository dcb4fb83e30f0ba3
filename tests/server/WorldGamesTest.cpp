// The loopback world's tables over real sockets: whole games against the
// computer under each rule to every end the world has, the records they
// leave, and the rooms around them (the server list, pairing, watching, the
// table list's rows). The tables' clock is the test's: it moves only when a
// test moves it.

#include "game/renju/RenjuAI.h"
#include "tests/net/TestClient.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TestServer.h"
#include "tests/server/World.h"
#include "tests/server/WorldTables.h"
#include "tests/server/WorldTestClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace worldgames {

using Point = std::array<uint8_t, 2>;
using Stones = std::vector<std::array<uint8_t, 3>>;

constexpr uint32_t kMainMillis = 10 * 60000;
constexpr uint32_t kThinkMillis = 3000; // the player's time per move, on the test's clock
constexpr uint16_t kNone = 0xFFFF;
constexpr size_t kDrawAfter = 8;

enum Table : uint16_t { kFreeStyle = 0, kThreeStones = 1, kRenju = 2 };

// How a game ends, and the reason its end record gives.
enum class Ending { Five, Forbidden, Resigned, Left, Draw, Time, Pass };
uint8_t reasonOf(Ending ending)
{
    switch (ending) {
    case Ending::Left: return 1;
    case Ending::Draw:
    case Ending::Pass: return 2; // two passes in a row draw the game
    case Ending::Five: return 3;
    case Ending::Forbidden: return 4;
    case Ending::Time: return 5;
    case Ending::Resigned: return 6;
    }
    return 0;
}

Bytes words(std::initializer_list<uint16_t> values)
{
    Bytes bytes;
    for (uint16_t value : values) LoginBehaviours::putU16(bytes, value);
    return bytes;
}

uint16_t wordAt(const Bytes& bytes, size_t at)
{
    return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

uint32_t longAt(const Bytes& bytes, size_t at)
{
    return uint32_t(wordAt(bytes, at)) | uint32_t(wordAt(bytes, at + 2)) << 16;
}

std::u16string unitsAt(const Bytes& bytes, size_t at, size_t units)
{
    std::u16string text;
    for (size_t i = 0; i < units && wordAt(bytes, at + 2 * i) != 0; ++i)
        text.push_back(char16_t(wordAt(bytes, at + 2 * i)));
    return text;
}

// The game-end record as a test reads it.
struct End {
    uint16_t winner = 0;
    uint32_t clocks[2] = {};
    uint8_t reason = 0;
    uint16_t scores[2] = {};
};

End endOf(const Bytes& body)
{
    End end;
    if (body.size() != 115) return end;
    end.winner = wordAt(body, 2);
    end.clocks[0] = longAt(body, 4);
    end.clocks[1] = longAt(body, 8);
    end.reason = body[109];
    end.scores[0] = wordAt(body, 111);
    end.scores[1] = wordAt(body, 113);
    return end;
}

bool fiveThrough(const uint8_t board[15][15], int x, int y, bool exact)
{
    static const int kDirections[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    const uint8_t colour = board[x][y];
    for (const auto& d : kDirections) {
        int count = 1;
        for (int sign : {1, -1})
            for (int step = 1; step < 6; ++step) {
                const int px = x + sign * step * d[0], py = y + sign * step * d[1];
                if (px < 0 || py < 0 || px >= 15 || py >= 15 || board[px][py] != colour) break;
                ++count;
            }
        if (exact ? count == 5 : count >= 5) return true;
    }
    return false;
}

// Replays a record's move text: every stone on an empty point of the board
// in turn (black first, passes "P-" included), none of them making five
// before the last. Returns what the last move did: "five", "forbidden",
// "pass" or "plain"; a fault as "illegal ...".
std::string replay(const std::u16string& moves, bool renju)
{
    if (moves.size() % 2 != 0) return "illegal length";
    uint8_t board[15][15] = {};
    RenjuAI judge; // it knows no passes: it judges only the games without one
    bool judged = renju;
    std::string last = "plain";
    for (size_t i = 0; i < moves.size(); i += 2) {
        if (last == "five" || last == "forbidden") return "illegal move after the end";
        const uint8_t colour = (i / 2) % 2 == 0 ? 1 : 2;
        if (moves[i] == u'P') {
            last = "pass";
            judged = false;
            continue;
        }
        const int x = moves[i] - u'A', y = moves[i + 1] - u'a';
        if (x < 0 || y < 0 || x >= 15 || y >= 15 || board[x][y] != 0) return "illegal point " + std::to_string(i / 2);
        board[x][y] = colour;
        const int judgement = judged ? judge.placeStone(x, y) : 0;
        last = fiveThrough(board, x, y, renju && colour == 1) ? "five"
            : judgement == RenjuAI::kForbidden && colour == 1 ? "forbidden"
                                                              : "plain";
    }
    return last;
}

// A free point far from the centre on the even grid: the player's stones
// there never touch, so they make no line of their own.
std::optional<Point> quietPoint(const uint8_t board[15][15])
{
    for (int ring = 7; ring >= 3; --ring)
        for (int x = 0; x < 15; x += 2)
            for (int y = 0; y < 15; y += 2)
                if (std::max(std::abs(x - 7), std::abs(y - 7)) == ring && board[x][y] == 0)
                    return Point{uint8_t(x), uint8_t(y)};
    return std::nullopt;
}

// The points where white's stone would make five.
std::vector<Point> whiteFives(uint8_t board[15][15])
{
    std::vector<Point> points;
    for (uint8_t x = 0; x < 15; ++x)
        for (uint8_t y = 0; y < 15; ++y) {
            if (board[x][y] != 0) continue;
            board[x][y] = 2;
            if (fiveThrough(board, x, y, false)) points.push_back(Point{x, y});
            board[x][y] = 0;
        }
    return points;
}

// Black's next stone toward a forbidden point: the point itself when there
// is one; a block where white threatens five or a win black could not stop;
// else the stone near black's that leaves the most forbidden points and
// fours. Only points near stones of a colour are weighed: the judge is slow
// under the sanitizers.
Point towardForbidden(const Stones& moves)
{
    RenjuAI judge;
    uint8_t board[15][15] = {};
    for (const auto& stone : moves) {
        judge.placeStone(stone[0], stone[1]);
        board[stone[0]][stone[1]] = stone[2];
    }
    auto near = [&](int x, int y, uint8_t colour, int distance) {
        for (int dx = -distance; dx <= distance; ++dx)
            for (int dy = -distance; dy <= distance; ++dy)
                if (x + dx >= 0 && y + dy >= 0 && x + dx < 15 && y + dy < 15 && board[x + dx][y + dy] == colour)
                    return true;
        return false;
    };
    // Black to move: what his stone on each empty point near his would be.
    auto judgeNearBlack = [&](const std::function<bool(uint8_t x, uint8_t y, int judged)>& stop) {
        for (uint8_t x = 0; x < 15; ++x)
            for (uint8_t y = 0; y < 15; ++y) {
                if (board[x][y] != 0 || !near(x, y, 1, 2)) continue;
                const int judged = judge.placeStone(x, y);
                judge.undoMove();
                if (stop(x, y, judged)) return;
            }
    };
    std::optional<Point> forbidden;
    judgeNearBlack([&](uint8_t x, uint8_t y, int judged) {
        if (judged == RenjuAI::kForbidden) forbidden = Point{x, y};
        return forbidden.has_value();
    });
    if (forbidden) return *forbidden;
    const std::vector<Point> threats = whiteFives(board);
    if (!threats.empty()) return threats[0];
    // White's next stone that black could not answer: an open four, a four
    // with an open three, two open threes. Black takes the point first.
    auto openFours = [&] {
        std::vector<Point> points;
        for (uint8_t x = 0; x < 15; ++x)
            for (uint8_t y = 0; y < 15; ++y) {
                if (board[x][y] != 0 || !near(x, y, 2, 2)) continue;
                board[x][y] = 2;
                if (whiteFives(board).size() >= 2) points.push_back(Point{x, y});
                board[x][y] = 0;
            }
        return points;
    };
    const std::vector<Point> fours = openFours();
    if (!fours.empty()) return fours[0];
    for (uint8_t x = 0; x < 15; ++x)
        for (uint8_t y = 0; y < 15; ++y) {
            if (board[x][y] != 0 || !near(x, y, 2, 2)) continue;
            board[x][y] = 2;
            const std::vector<Point> fives = whiteFives(board);
            bool lost = fives.size() >= 2;
            if (fives.size() == 1) {
                const Point block = fives[0];
                board[block[0]][block[1]] = 1;
                lost = !openFours().empty();
                board[block[0]][block[1]] = 0;
            } else if (fives.empty()) {
                lost = openFours().size() >= 3;
            }
            board[x][y] = 0;
            if (lost) return Point{x, y};
        }
    // A white stone in a far corner keeps black to move while a candidate is weighed.
    Point corner{14, 14};
    for (Point c : {Point{14, 14}, Point{0, 14}, Point{14, 0}, Point{0, 0}})
        if (board[c[0]][c[1]] == 0) corner = c;
    Point best{7, 7};
    int bestCount = -1, bestDistance = 99;
    for (uint8_t x = 1; x < 14; ++x)
        for (uint8_t y = 1; y < 14; ++y) {
            if (board[x][y] != 0 || Point{x, y} == corner || (!moves.empty() && !near(x, y, 1, 1))) continue;
            int count = 0;
            // Before black's fifth stone nothing is forbidden: the nearest point.
            if (moves.size() >= 6) {
                if (judge.placeStone(x, y) != RenjuAI::kNothing) {
                    judge.undoMove();
                    continue;
                }
                board[x][y] = 1;
                judge.placeStone(corner[0], corner[1]);
                board[corner[0]][corner[1]] = 2;
                // Forbidden points, and fours: white must answer those at once.
                judgeNearBlack([&](uint8_t, uint8_t, int judged) {
                    count += judged == RenjuAI::kForbidden ? 4 : judged == RenjuAI::kFive ? 3 : 0;
                    return false;
                });
                judge.undoMove();
                judge.undoMove();
                board[corner[0]][corner[1]] = 0;
                board[x][y] = 0;
            }
            const int distance = std::abs(x - 7) + std::abs(y - 7);
            if (count > bestCount || (count == bestCount && distance < bestDistance))
                best = Point{x, y}, bestCount = count, bestDistance = distance;
        }
    return best;
}

// The tables' clock: the steady clock's time at the start, moved by hand.
struct TestClock {
    const TestServer::Clock::time_point start = TestServer::Clock::now();
    std::atomic<int64_t> millis{0};
    TestServer::Clock::time_point now() const { return start + std::chrono::milliseconds(millis.load()); }
};

class WorldTables_ : public ::testing::Test {
protected:
    World::Options quietWorld()
    {
        World::Options options = worldtest::quietWorld();
        options.opponent.mainMillis = kMainMillis;
        options.opponent.drawAfterMoves = kDrawAfter;
        options.opponent.clock = [clock = _clock] { return clock->now(); };
        return options;
    }

    void connectTo(uint16_t port) { worldtest::connectClient(client, port); }
    void send(uint16_t main, uint16_t sub, const Bytes& body = {}) { worldtest::sendTo(client, main, sub, body); }
    size_t seen() const { return client.delivered().size(); }
    // The first message `main`/`sub` delivered from `from` on (about the
    // user `userId` when given), waiting for it.
    std::optional<TestClient::Message> awaited(size_t from, uint16_t main, uint16_t sub, uint32_t userId = 0)
    {
        std::optional<TestClient::Message> found;
        client.pumpUntil([&] {
            const auto all = client.delivered();
            for (size_t i = from; i < all.size() && !found; ++i)
                if (all[i].mainCommand == main && all[i].subCommand == sub &&
                    (userId == 0 || longAt(all[i].payload, 0) == userId))
                    found = all[i];
            return found.has_value();
        });
        return found;
    }
    // "main/sub" of the messages from `from` on.
    std::vector<std::string> lines(size_t from) const
    {
        std::vector<std::string> read;
        const auto all = client.delivered();
        for (size_t i = from; i < all.size(); ++i)
            read.push_back(std::to_string(all[i].mainCommand) + "/" + std::to_string(all[i].subCommand));
        return read;
    }
    // A request the world always answers (an undo of move 0 is refused): all
    // that came before it has arrived.
    std::vector<std::string> settled(size_t from)
    {
        send(200, 12, Bytes{0, 0, 0});
        awaited(from, 200, 113);
        std::vector<std::string> read = lines(from);
        if (!read.empty() && read.back() == "200/113") read.pop_back();
        return read;
    }
    void advance(uint32_t millis) { _clock->millis += millis; }

    WorldOpponent::GameView game() { return WorldOpponent::view(world.games(World::kFreeRoom), 1); }

    std::shared_ptr<TestClock> _clock = std::make_shared<TestClock>();
    World world{quietWorld()};
    TestClient client; // declared last: its thread ends before the servers go
};

// A whole game against the computer at one table of the free room.
class WorldGames : public WorldTables_ {
protected:
    // Seated and ready; `chosen`: the rule block sent with the readiness.
    void sitAndStart(uint16_t table, uint16_t chair, const Bytes& chosen = {})
    {
        connectTo(world.gamePort(World::kFreeRoom));
        Bytes sit = words({table, chair});
        sit.resize(71, 0);
        send(3, 4, sit);
        ASSERT_TRUE(awaited(0, 4, 100)) << "the table's row";
        send(100, 1, words({table}));
        ASSERT_TRUE(awaited(0, 100, 101));
        const size_t from = seen();
        Bytes ready = words({table, 0});
        ready.insert(ready.end(), chosen.begin(), chosen.end());
        send(100, 2, ready);
        const auto start = awaited(from, 200, 100);
        ASSERT_TRUE(start);
        _started = start->payload;
        _table = table;
        // He opens as black, except on the three-stone tables.
        if (table != kThreeStones && chair == 1) {
            ASSERT_TRUE(awaited(from, 200, 101));
        }
        if (table == kThreeStones) {
            ASSERT_NO_FATAL_FAILURE(open());
        }
    }
    // The player's three stones, then his two offers far away: he keeps the
    // farther and plays the sixth.
    void open()
    {
        advance(kThinkMillis);
        ++_playerActions;
        size_t from = seen();
        send(200, 3, Bytes{1, 0, 7, 8, 9, 7, 8, 6, 2});
        ASSERT_TRUE(awaited(from, 200, 101)) << "his fourth";
        advance(kThinkMillis);
        ++_playerActions;
        from = seen();
        send(200, 4, Bytes{1, 0, 0, 0, 14, 0});
        ASSERT_TRUE(awaited(from, 200, 105));
    }
    bool over() { return !game().running; }
    // One player move (`point`, or a quiet one); true while the game goes on.
    bool move(std::optional<Point> point = std::nullopt)
    {
        const WorldOpponent::GameView now = game();
        uint8_t board[15][15] = {};
        for (const auto& stone : now.moves)
            if (stone[2] <= 2) board[stone[0]][stone[1]] = stone[2];
        if (!point) point = quietPoint(board);
        if (!point) return false;
        const uint8_t colour = now.blackChair == now.clientChair ? 1 : 2;
        advance(kThinkMillis);
        ++_playerActions;
        const size_t from = seen();
        Bytes body = words({_table});
        for (uint8_t value : {(*point)[0], (*point)[1], colour, uint8_t(now.moves.size() + 1)}) body.push_back(value);
        send(200, 1, body);
        client.pumpUntil([&] {
            size_t moves = 0, ends = 0;
            const auto all = client.delivered();
            for (size_t i = from; i < all.size(); ++i) {
                moves += all[i].mainCommand == 200 && all[i].subCommand == 101;
                ends += all[i].mainCommand == 200 && all[i].subCommand == 118;
            }
            return ends > 0 || moves >= 2;
        });
        return !over();
    }
    void playTo(size_t stones)
    {
        while (game().moves.size() < stones && move()) {}
    }
    // The end record once it came, from `from` on.
    End ended(size_t from)
    {
        const auto end = awaited(from, 200, 118);
        return end ? endOf(end->payload) : End{};
    }
    // The clocks as the table kept them: the player's moves took his time,
    // the computer's took none.
    std::array<uint32_t, 2> tableClocks() const
    {
        const WorldOpponent::GameView now = WorldOpponent::view(world.games(World::kFreeRoom), 1);
        std::array<uint32_t, 2> clocks{kMainMillis, kMainMillis};
        clocks[now.clientChair] = kMainMillis - kThinkMillis * _playerActions;
        return clocks;
    }

    uint16_t _table = 0;
    uint32_t _playerActions = 0;
    Bytes _started; // the game start: table, series scores, the rules played
};

struct GameCase {
    const char* name;
    uint16_t table;
    uint16_t chair;
    Ending ending;
};

void PrintTo(const GameCase& c, std::ostream* out)
{
    *out << c.name;
}

class WorldGameEnds : public WorldGames, public ::testing::WithParamInterface<GameCase> {};

// Every end the world has, under each rule: the end record carries the
// table's clocks and the winner's points, and the record that goes to the
// online records replays with legal moves to the same end.
TEST_P(WorldGameEnds, EndsWithTheTablesClocksAndPointsAndLeavesALegalRecord)
{
    const GameCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(sitAndStart(c.table, c.chair));
    const uint16_t player = game().clientChair, him = uint16_t(player ^ 1);
    uint16_t winner = him;
    size_t from = 0;
    uint16_t lost = 0; // games he won before this one
    switch (c.ending) {
    case Ending::Five: // he makes five against the player's quiet stones
        for (int moves = 0; moves < 60 && move();) ++moves;
        break;
    case Ending::Forbidden:
        // The player, black, plays toward a forbidden point until he is on
        // one. The computer may win first: then a new game at the table, a
        // few times (his answers depend on what his engine searched before).
        for (int games = 1;; ++games) {
            from = seen();
            for (int moves = 0; moves < 40 && move(towardForbidden(game().moves));) ++moves;
            if (ended(from).reason == reasonOf(Ending::Forbidden) || games == 3) break;
            ++lost;
            _playerActions = 0;
            const size_t ready = seen();
            send(100, 2, words({_table, 0}));
            ASSERT_TRUE(awaited(ready, 200, 100));
        }
        break;
    case Ending::Resigned:
    case Ending::Left:
        playTo(kDrawAfter);
        advance(kThinkMillis);
        ++_playerActions;
        from = seen();
        if (c.ending == Ending::Resigned)
            send(200, 17, words({_table}));
        else
            send(3, 5, Bytes{0, 0, 0, 0, 1});
        break;
    case Ending::Draw:
        playTo(kDrawAfter - 2);
        from = seen();
        send(200, 14, words({_table}));
        ASSERT_TRUE(awaited(from, 200, 116)) << "refused with few stones on the board";
        playTo(kDrawAfter);
        from = seen();
        send(200, 14, words({_table}));
        winner = kNone;
        break;
    case Ending::Pass: {
        playTo(kDrawAfter);
        const WorldOpponent::GameView before = game();
        const uint8_t own = before.blackChair == player ? 1 : 2;
        auto passing = [&](uint8_t colour) {
            Bytes body = words({_table});
            for (uint8_t value : {uint8_t(0), uint8_t(0), colour, uint8_t(before.moves.size() + 1)})
                body.push_back(value);
            send(200, 1, body);
        };
        from = seen();
        passing(own == 1 ? 4 : 3);
        EXPECT_EQ(settled(from), std::vector<std::string>{}) << "the other side's pass";
        advance(kThinkMillis);
        ++_playerActions;
        from = seen();
        passing(uint8_t(own + 2));
        ASSERT_TRUE(awaited(from, 200, 118));
        const auto all = client.delivered();
        std::vector<uint8_t> colours;
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].mainCommand == 200 && all[i].subCommand == 101) colours.push_back(all[i].payload[20]);
        EXPECT_EQ(colours, (std::vector<uint8_t>{uint8_t(own + 2), uint8_t((own ^ 3) + 2)})) << "his pass answers";
        const WorldOpponent::GameView after = game();
        ASSERT_EQ(after.moves.size(), before.moves.size() + 2);
        EXPECT_EQ(after.moves.back()[2], (own ^ 3) + 2) << "no stone";
        winner = kNone;
        break;
    }
    case Ending::Time: {
        playTo(kDrawAfter);
        // A report before the table's clock is out gets nothing.
        advance(kThinkMillis);
        from = seen();
        send(200, 16, words({_table}));
        EXPECT_EQ(settled(from), std::vector<std::string>{}) << "main time not over yet";
        advance(kMainMillis - kThinkMillis * (_playerActions + 1));
        from = seen();
        send(200, 16, words({_table}));
        const auto byoyomi = awaited(from, 200, 125);
        ASSERT_TRUE(byoyomi);
        EXPECT_EQ(longAt(byoyomi->payload, 2 + 4 * player), 300000u) << "five minutes of byo-yomi";
        EXPECT_EQ(wordAt(byoyomi->payload, 10 + 2 * player), 10) << "for ten moves";
        advance(297000);
        from = seen();
        send(200, 18, words({_table}));
        EXPECT_EQ(settled(from), std::vector<std::string>{}) << "three seconds of byo-yomi left";
        advance(3000);
        from = seen();
        send(200, 18, words({_table}));
        break;
    }
    }
    if (c.ending == Ending::Five || c.ending == Ending::Forbidden) {
        ASSERT_TRUE(over()) << "no end after the moves played";
        winner = uint16_t(game().winner);
    }
    std::array<uint32_t, 2> clocks = tableClocks();
    if (c.ending == Ending::Time) clocks[player] = 0;
    const End end = ended(from);
    EXPECT_EQ(end.reason, reasonOf(c.ending));
    EXPECT_EQ(end.winner, winner);
    EXPECT_EQ(end.clocks[0], clocks[0]);
    EXPECT_EQ(end.clocks[1], clocks[1]);
    std::array<uint16_t, 2> scores{1, 1};
    if (winner != kNone) scores = {0, 0}, scores[winner] = 2;
    scores[him] = uint16_t(scores[him] + 2 * lost); // the points of the games before
    EXPECT_EQ(end.scores[0], scores[0]);
    EXPECT_EQ(end.scores[1], scores[1]);
    if (c.ending == Ending::Forbidden) {
        EXPECT_EQ(winner, him) << "black's forbidden point loses";
    }
    // After the end the room hears the player's new score.
    const auto score = awaited(from, 3, 103, world.player().id);
    ASSERT_TRUE(score);
    EXPECT_EQ(longAt(score->payload, 5), world.player().counters[WorldPeople::kScore]);

    const auto played = world.playedGames();
    ASSERT_EQ(played.size(), 1u + lost);
    const World::PlayedGame& record = played.back();
    const std::string last = replay(record.moves, c.table != kFreeStyle);
    EXPECT_EQ(last,
              c.ending == Ending::Five            ? "five"
                  : c.ending == Ending::Forbidden ? "forbidden"
                  : c.ending == Ending::Pass      ? "pass"
                                                  : "plain");
    const bool blackWon = winner != kNone && winner == game().blackChair;
    EXPECT_EQ(record.result, winner == kNone ? u"和棋" : blackWon ? u"黑胜" : u"白胜");
}

INSTANTIATE_TEST_SUITE_P(EveryRule, WorldGameEnds,
                         ::testing::Values(GameCase{"FreeStyleFive", kFreeStyle, 1, Ending::Five},
                                           GameCase{"FreeStyleResigned", kFreeStyle, 0, Ending::Resigned},
                                           GameCase{"FreeStyleTime", kFreeStyle, 1, Ending::Time},
                                           GameCase{"FreeStyleDraw", kFreeStyle, 0, Ending::Draw},
                                           GameCase{"FreeStylePass", kFreeStyle, 1, Ending::Pass},
                                           GameCase{"FreeStyleLeft", kFreeStyle, 0, Ending::Left},
                                           GameCase{"ThreeStonesFive", kThreeStones, 0, Ending::Five},
                                           GameCase{"ThreeStonesResigned", kThreeStones, 0, Ending::Resigned},
                                           GameCase{"ThreeStonesTime", kThreeStones, 0, Ending::Time},
                                           GameCase{"ThreeStonesDraw", kThreeStones, 0, Ending::Draw},
                                           GameCase{"ThreeStonesPass", kThreeStones, 0, Ending::Pass},
                                           GameCase{"RenjuFive", kRenju, 1, Ending::Five},
                                           GameCase{"RenjuForbidden", kRenju, 0, Ending::Forbidden},
                                           GameCase{"RenjuResigned", kRenju, 1, Ending::Resigned},
                                           GameCase{"RenjuTime", kRenju, 0, Ending::Time},
                                           GameCase{"RenjuDraw", kRenju, 1, Ending::Draw},
                                           GameCase{"RenjuPass", kRenju, 0, Ending::Pass}),
                         [](const ::testing::TestParamInfo<GameCase>& info) { return std::string(info.param.name); });

// The login's list names each server by the room it is: the chooser's
// cards (2 wealth, 3 free, 4 four-player, 5 professional) list only rooms
// of their kind, and the room's own configuration says the same kind.
TEST_F(WorldTables_, EveryListedServerIsTheRoomItsCardPromises)
{
    TestClient login;
    login.setPort(world.loginPort());
    ASSERT_TRUE(login.connect());
    ASSERT_TRUE(login.waitForEvent("connected"));
    login.sendRequest(2, 1, nullptr, 0);
    ASSERT_TRUE(login.pumpUntil([&] { return !login.delivered().empty(); }));
    const Bytes list = login.delivered()[0].payload;
    ASSERT_EQ(list.size(), 148u * World::kGameServers);
    std::vector<uint16_t> kinds;
    for (size_t at = 0; at < list.size(); at += 148) {
        const uint16_t kind = wordAt(list, at + 8), port = wordAt(list, at + 10);
        kinds.push_back(kind);
        TestClient room;
        room.setPort(port);
        ASSERT_TRUE(room.connect());
        ASSERT_TRUE(room.waitForEvent("connected"));
        room.sendRequest(1, 1, nullptr, 0);
        ASSERT_TRUE(room.pumpUntil([&] { return room.delivered().size() >= 2; }));
        ASSERT_EQ(room.delivered()[1].subCommand, 101);
        EXPECT_EQ(wordAt(room.delivered()[1].payload, 4), kind);
    }
    EXPECT_EQ(kinds, (std::vector<uint16_t>{2, 2, 3, 3, 5})) << "no four-player room: its card lists none";
}

// In the wealth room the server pairs: a request seats the player opposite
// the computer at a table of the rule he prefers, the table asks him to be
// ready and the game starts; the next request takes him to another table.
TEST_F(WorldTables_, ThePairingRoomSeatsThePlayerAtATableOfHisRuleAndStartsTheGame)
{
    connectTo(world.gamePort(World::kPairingRoom));
    const auto& games = world.games(World::kPairingRoom);
    auto pair = [&](uint8_t rule) {
        const size_t from = seen();
        send(3, 12, Bytes{rule, 1});
        const auto seat = awaited(from, 4, 100);
        EXPECT_TRUE(seat);
        const WorldOpponent::GameView seated = WorldOpponent::view(games, 1);
        send(100, 1, words({seated.table}));
        EXPECT_TRUE(awaited(from, 100, 2)) << "the table asks him to be ready";
        const size_t ready = seen();
        send(100, 2, words({seated.table}));
        EXPECT_TRUE(awaited(ready, 200, 100));
        return std::make_pair(seated.table, lines(from));
    };
    const auto [renju, talk] = pair(2);
    EXPECT_NE(WorldOpponent::ruleOfTable(renju), 6) << "a rule with forbidden points";
    EXPECT_EQ(std::vector<std::string>(talk.begin(), talk.begin() + 3),
              (std::vector<std::string>{"3/101", "3/104", "4/100"}))
        << "he enters seated, then the player's seat and the row";
    EXPECT_TRUE(WorldOpponent::view(games, 1).running);

    size_t from = seen();
    send(200, 17, words({renju}));
    ASSERT_TRUE(awaited(from, 4, 102)) << "the game's end and its row";
    ASSERT_TRUE(awaited(from, 3, 104, 1001)) << "the player seated again";
    from = seen();
    const uint16_t free = pair(1).first;
    EXPECT_EQ(WorldOpponent::ruleOfTable(free), 6) << "free style";
    EXPECT_NE(free, renju);
    const auto up = awaited(from, 3, 104, 1001);
    ASSERT_TRUE(up);
    EXPECT_EQ(wordAt(up->payload, 5), kNone) << "up from the last table first";
}

// Watching table 13, where a game goes on: the window gets the game's
// scene and moves, then the moves the room's life plays, the end with its
// clocks and points, and the row keeps the players' names.
TEST_F(WorldTables_, WatchingTheLiveGameShowsItsSceneMovesAndEnd)
{
    const auto& live = WorldTables::liveGame();
    std::u16string text;
    for (const auto& stone : live) text += {char16_t(u'A' + stone[0]), char16_t(u'a' + stone[1])};
    ASSERT_EQ(replay(text, false), "five") << "the scripted game is legal and ends in five";

    connectTo(world.gamePort(World::kFreeRoom));
    send(3, 2, words({0, 0})); // an idle table: nothing to watch
    Bytes watch = words({WorldTables::kLiveTable, 0});
    watch.resize(71, 0);
    send(3, 2, watch);
    const auto watching = awaited(0, 3, 104);
    ASSERT_TRUE(watching);
    EXPECT_EQ(seen(), 1u);
    EXPECT_EQ(wordAt(watching->payload, 9), WorldTables::kLiveTable) << "the first watched slot";
    EXPECT_EQ(+watching->payload[30], 6) << "began watching";

    send(100, 1, words({WorldTables::kLiveTable}));
    const auto moves = awaited(1, 200, 130);
    ASSERT_TRUE(moves);
    EXPECT_EQ(lines(1), (std::vector<std::string>{"100/100", "100/101", "100/102", "200/130"}));
    const Bytes scene = client.delivered()[3].payload;
    ASSERT_EQ(scene.size(), 337u);
    EXPECT_EQ(+scene[150], 1) << "running";
    EXPECT_EQ(unitsAt(scene, 164, 11), u"黑子");
    EXPECT_EQ(unitsAt(scene, 186, 11), u"白子");
    EXPECT_EQ(moves->payload.size(), 2 + 3 * WorldTables::liveMoves(0));

    // The life plays on until the game ends.
    size_t from = seen();
    while (world.lifeStepsDone() < 5) world.liveOnce();
    const auto end = awaited(from, 200, 118);
    ASSERT_TRUE(end);
    const End ended = endOf(end->payload);
    EXPECT_EQ(ended.winner, 0);
    EXPECT_EQ(ended.reason, 3);
    EXPECT_EQ(ended.scores[0], 2);
    EXPECT_EQ(ended.scores[1], 0);
    // The game ran six life steps from its start: its clocks together fell
    // by that time, as fast as a watcher's own clock, black more than white.
    EXPECT_EQ(2 * kMainMillis - ended.clocks[0] - ended.clocks[1], 6 * world.lifeStepMillis());
    EXPECT_LT(ended.clocks[0], ended.clocks[1]) << "black's nine moves took longer";
    size_t played = 0;
    for (const auto& message : client.delivered()) played += message.mainCommand == 200 && message.subCommand == 101;
    EXPECT_EQ(played, live.size() - WorldTables::liveMoves(0));
    const auto names = awaited(from, 4, 102);
    ASSERT_TRUE(names);
    EXPECT_EQ(unitsAt(names->payload, 2, 11), u"黑子") << "the finished game's row keeps its names";

    from = seen();
    send(3, 3, words({WorldTables::kLiveTable, 0}));
    const auto left = awaited(from, 3, 104, 1001);
    ASSERT_TRUE(left);
    EXPECT_EQ(wordAt(left->payload, 9), kNone);
    EXPECT_EQ(+left->payload[30], 7) << "stopped watching";
}

// The table list's rows: the room logon names the busy tables' last
// players, and the player's own table follows his seat, his game and its end.
TEST_F(WorldTables_, TheRowsOfTheTableListFollowTheSeatsAndGames)
{
    connectTo(world.gamePort(World::kFreeRoom));
    send(1, 1);
    const auto infos = awaited(0, 4, 103);
    ASSERT_TRUE(infos);
    ASSERT_EQ(infos->payload.size(), 3 * 97u) << "the game, the game over and the analysis";
    EXPECT_EQ(wordAt(infos->payload, 97), 13);
    EXPECT_EQ(unitsAt(infos->payload, 97 + 2, 11), u"落子无悔");
    const auto states = awaited(0, 4, 101);
    ASSERT_TRUE(states);
    EXPECT_EQ(+states->payload[13 * 17 + 4], 3) << "table 14: its game is over";
    EXPECT_EQ(wordAt(states->payload, 13 * 17 + 6), 0) << "and its players have left";

    auto rowAfter = [&](size_t from) {
        const auto row = awaited(from, 4, 100);
        return row ? std::make_pair(int(row->payload[4]), int(wordAt(row->payload, 6))) : std::make_pair(-1, 0);
    };
    size_t from = seen();
    Bytes sit = words({3, 0});
    sit.resize(71, 0);
    send(3, 4, sit);
    EXPECT_EQ(rowAfter(from), std::make_pair(4, 2)) << "two people at the table";
    from = seen();
    send(100, 2, words({3, 0}));
    EXPECT_EQ(rowAfter(from), std::make_pair(1, 2)) << "playing";
    from = seen();
    send(200, 17, words({3}));
    EXPECT_EQ(rowAfter(from), std::make_pair(3, 2)) << "over";
    const auto names = awaited(from, 4, 102);
    ASSERT_TRUE(names);
    EXPECT_EQ(unitsAt(names->payload, 2, 11), u"新手");
    EXPECT_EQ(unitsAt(names->payload, 24, 11), WorldOpponent::opponentName(3));
    from = seen();
    send(3, 5, Bytes{3, 0, 0, 0, 1});
    EXPECT_EQ(rowAfter(from), std::make_pair(4, 0)) << "empty again";
}

// The rules the player sends with his readiness: the table keeps its own
// rule and plays his clocks (main time alone, byo-yomi of his periods, or
// seconds added with each move) and his first mover.
TEST_F(WorldGames, TheClocksAndTheFirstMoverThePlayerChoseArePlayed)
{
    struct Choice {
        uint8_t kind; // 0 main time only, 1 byo-yomi, 2 increment
        uint16_t mainMinutes, periodMinutes, periodMoves, seconds;
        uint16_t firstMover; // with the opening flag set
    };
    const auto block = [](const Choice& choice) {
        Bytes chosen = TableBehaviours::ruleBlock(6, 7); // a rule the table does not play
        chosen[82] = choice.kind;
        chosen[83] = 1;
        size_t at = 84;
        for (uint16_t value : {choice.mainMinutes, choice.periodMinutes, choice.periodMoves, choice.seconds,
                               uint16_t(0), choice.firstMover, uint16_t(choice.firstMover ^ 1)})
            chosen[at] = uint8_t(value), chosen[at + 1] = uint8_t(value >> 8), at += 2;
        return chosen;
    };
    const auto played = [&] { return Bytes(_started.begin() + 6, _started.end()); };
    const auto lastMove = [&](size_t from) {
        const auto all = client.delivered();
        Bytes move;
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].mainCommand == 200 && all[i].subCommand == 101) move = all[i].payload;
        return move;
    };

    // Sudden death: 3 minutes each and nothing after them.
    ASSERT_NO_FATAL_FAILURE(sitAndStart(kFreeStyle, 0, block({0, 3, 5, 10, 30, 0})));
    EXPECT_EQ(played()[81], 6) << "the table's own rule";
    EXPECT_EQ(played()[82], 0);
    EXPECT_EQ(wordAt(played(), 84), 3);
    size_t from = seen();
    ASSERT_TRUE(move());
    EXPECT_EQ(longAt(lastMove(from), 6), 3 * 60000u - kThinkMillis);
    advance(3 * 60000);
    from = seen();
    send(200, 16, words({_table}));
    EXPECT_EQ(settled(from), std::vector<std::string>{}) << "no byo-yomi to enter";
    from = seen();
    send(200, 18, words({_table}));
    const End end = ended(from);
    EXPECT_EQ(end.reason, 5) << "on time";
    EXPECT_EQ(end.winner, 1);
    EXPECT_EQ(end.clocks[0], 0u);
    ASSERT_TRUE(awaited(from, 3, 104, 1001)) << "seated again";

    // Byo-yomi of his own periods: 2 minutes for 3 moves after 1 minute.
    from = seen();
    send(100, 2, [&] {
        Bytes ready = words({_table, 0});
        const Bytes chosen = block({1, 1, 2, 3, 30, 0});
        ready.insert(ready.end(), chosen.begin(), chosen.end());
        return ready;
    }());
    ASSERT_TRUE(awaited(from, 200, 100));
    advance(60000);
    from = seen();
    send(200, 16, words({_table}));
    const auto byoyomi = awaited(from, 200, 125);
    ASSERT_TRUE(byoyomi);
    EXPECT_EQ(longAt(byoyomi->payload, 2), 2 * 60000u);
    EXPECT_EQ(wordAt(byoyomi->payload, 10), 3);
    EXPECT_EQ(byoyomi->payload.at(14), 2) << "his phase";
    EXPECT_EQ(byoyomi->payload.at(15), 1) << "the computer still in main time";
    send(200, 17, words({_table}));
    ASSERT_TRUE(awaited(from, 200, 118));

    // Seconds added with each move, and the computer opening as he chose.
    from = seen();
    send(100, 2, [&] {
        Bytes ready = words({_table, 0});
        const Bytes chosen = block({2, 5, 5, 10, 7, 1});
        ready.insert(ready.end(), chosen.begin(), chosen.end());
        return ready;
    }());
    const auto start = awaited(from, 200, 100);
    ASSERT_TRUE(start);
    EXPECT_EQ(wordAt(start->payload, 6 + 94), 1) << "the computer's chair moves first";
    const auto opened = awaited(from, 200, 101);
    ASSERT_TRUE(opened);
    EXPECT_EQ(wordAt(opened->payload, 2), 1) << "his stone first";
    EXPECT_EQ(longAt(opened->payload, 10), 5 * 60000u + 7000) << "his seconds for the move";
    from = seen();
    ASSERT_TRUE(move());
    EXPECT_EQ(longAt(lastMove(from), 6), 5 * 60000u - kThinkMillis + 7000);
    EXPECT_EQ(game().blackChair, 1);
}

} // namespace worldgames
