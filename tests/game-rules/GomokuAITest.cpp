/*
 * Checks the gomoku engine in three layers: its static tables, its incremental board state and its
 * search answers. The tables are checked on nine-point line pictures: line codes, ordering values,
 * stone values and threat classes. The board state is rebuilt from the stones alone and compared
 * with what the engine holds. After random make/undo runs, the whole state is compared byte for
 * byte with a Snapshot taken before. Search is checked on set positions, empty, full and nearly
 * full boards, random middle games, a preset or cross-thread stop flag and a clock limit.
 * placeStone, search answers and isEmpty use board coordinates 0..14, while cellAt, makeMove and
 * boundingBox use grid coordinates shifted by kB.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <random>
#include <set>
#include <thread>

#include "game/gomoku/GomokuAI.h"
#include "tests/game-rules/BoardPicture.h"
#include "tests/support/AnswerWait.h"

namespace {

// Offset from a board coordinate (0..14) to the engine's grid coordinate; cellAt and makeMove need
// the shifted value, placeStone does not.
constexpr int kB = GomokuAI::kBorder;

// Plays the picture's stones alternately, black first (black count equals
// white count, or exceeds it by one).
void load(GomokuAI& ai, const BoardPicture& picture)
{
    // Clears any earlier position so a reused engine replays the picture from an empty board.
    ai.init();
    // A failed ASSERT here only returns from load, so the calling test goes on with an empty board
    // and fails on its own checks.
    ASSERT_TRUE(picture.black.size() == picture.white.size() || picture.black.size() == picture.white.size() + 1);
    for (size_t i = 0; i < picture.black.size(); ++i) {
        ai.placeStone(picture.black[i].x, picture.black[i].y);
        // White stone i follows black stone i; when black has one extra, the last black stone is
        // placed alone and white is to move.
        if (i < picture.white.size()) ai.placeStone(picture.white[i].x, picture.white[i].y);
    }
}

bool isEmpty(const GomokuAI& ai, int x, int y)
{
    // Board coordinates are shifted by kB before the grid is read.
    return ai.cellAt(x + kB, y + kB).state == GomokuAI::kEmpty;
}

// Own/opponent bytes from a nine-point line: X own, O opponent, # off board, '+' the cell.
std::pair<uint8_t, uint8_t> bytes(const char* line)
{
    // Index 4 is the cell itself and carries no bit. The four points left of it give bits 0..3 and
    // the four on the right give bits 4..7, so bit 3 and bit 4 are the nearest neighbours,
    // matching the layout expectConsistent rebuilds. Example: "XXXX+...." gives own 0x0F, opp 0;
    // "###O+...." gives own 0x07, opp 0x0F.
    uint8_t own = 0, opp = 0;
    for (int i = 0; i < 9; ++i) {
        if (i == 4) continue;
        const uint8_t mask = static_cast<uint8_t>(1 << (i < 4 ? i : i - 1));
        // An off-board point sets the bit in both bytes, as the engine's patterns do for
        // kOffBoard.
        if (line[i] == 'X' || line[i] == '#') own |= mask;
        if (line[i] == 'O' || line[i] == '#') opp |= mask;
    }
    return {own, opp};
}

TEST(GomokuAITables, LineCodes)
{
    const std::pair<const char*, int> cases[] = {
        {"XXXX+....", 9}, {"XXX.+XX..", 7}, {"XXXX+X...", 9}, {".XXX+....", 8}, {"OXXX+....", 7}, {"..XX+....", 6},
        {"O.XX+O...", 0}, {"OXX.+.O..", 5}, {"...X+....", 4}, {"....+....", 2}, {"###O+....", 1}, {"X.X.+X.X.", 6},
    };
    // Streaming the picture names the failing case, since all twelve share one loop.
    for (const auto& [line, code] : cases) {
        const auto [own, opp] = bytes(line);
        EXPECT_EQ(GomokuAI::lineCode(own, opp), code) << line;
    }
}

TEST(GomokuAITables, MoveOrderingRuleAndExceptions)
{
    const std::pair<const char*, int> cases[] = {
        {"...X+....", 4}, {"X...+X...", 5},  {"XX..+X..X", 8}, {"..XX+....", 15}, {".X..+....", 0},
        {"X..X+.XO.", 5}, {"O...+..XO", 15}, {"OX.X+..X.", 6}, {"##X.+X..X", 5},  {"X..X+.X##", 5},
    };
    for (const auto& [line, value] : cases) {
        const auto [own, opp] = bytes(line);
        EXPECT_EQ(GomokuAI::orderingValue(own, opp), value) << line;
    }
}

// stoneValue is checked on an empty line, a line closed on the left by off-board points and an
// opponent stone, and a line with four own stones to the left.
TEST(GomokuAITables, StoneValuesAndTuples)
{
    EXPECT_EQ(GomokuAI::stoneTupleCount(), 107);
    EXPECT_EQ(GomokuAI::stoneValue(bytes("....+....").first, 0), 5 * 3);
    EXPECT_EQ(GomokuAI::stoneValue(bytes("###O+....").first, bytes("###O+....").second), 3);
    EXPECT_EQ(GomokuAI::stoneValue(bytes("XXXX+....").first, 0), 19 + 15 + 11 + 7 + 3);
}

TEST(GomokuAITables, ThreatClasses)
{
    const std::pair<std::array<int, 4>, int> cases[] = {
        {{9, 0, 0, 0}, 8}, {{0, 8, 0, 0}, 7}, {{7, 7, 0, 0}, 7}, {{7, 6, 0, 0}, 6},
        {{7, 5, 0, 0}, 5}, {{7, 4, 0, 0}, 5}, {{7, 3, 2, 0}, 4}, {{6, 6, 0, 0}, 3},
        {{6, 5, 0, 0}, 2}, {{6, 3, 0, 0}, 1}, {{5, 5, 4, 4}, 0},
    };
    // classifyCell takes a pointer to four direction codes, the same form expectConsistent passes
    // from its int[4].
    for (const auto& [codes, cls] : cases) EXPECT_EQ(GomokuAI::classifyCell(codes.data()), cls);
}

// Holds every field the engine exposes: all grid cells including the border, the class counts of
// both players, the bounding box, the table slot and keys, the side to move and the move count.
// Comparing two Snapshots shows whether make/undo or a search left the engine exactly as it was.
struct Snapshot {
    std::vector<GomokuAI::Cell> cells;
    std::vector<int> counts;
    GomokuAI::Box box;
    uint32_t slot, key1, key2;
    int side, moves;

    explicit Snapshot(const GomokuAI& ai)
    {
        for (int gx = 0; gx < GomokuAI::kGridSize; ++gx)
            for (int gy = 0; gy < GomokuAI::kGridSize; ++gy) cells.push_back(ai.cellAt(gx, gy));
        for (int p = 0; p < 2; ++p)
            for (int c = 0; c < GomokuAI::kClasses; ++c) counts.push_back(ai.classCount(p, c));
        box = ai.boundingBox();
        slot = ai.tableSlot();
        key1 = ai.tableKey1();
        key2 = ai.tableKey2();
        side = ai.sideToMove();
        moves = ai.moveCount();
    }
    bool operator==(const Snapshot& o) const
    {
        // Cells and the box are compared as raw bytes with memcmp, so no field of a Cell can
        // differ unnoticed.
        return std::memcmp(cells.data(), o.cells.data(), cells.size() * sizeof(GomokuAI::Cell)) == 0 &&
            counts == o.counts && std::memcmp(&box, &o.box, sizeof(box)) == 0 && slot == o.slot && key1 == o.key1 &&
            key2 == o.key2 && side == o.side && moves == o.moves;
    }
};

// Returns board coordinates, not grid ones, in x-major order.
std::vector<std::pair<int, int>> emptyPoints(const GomokuAI& ai)
{
    std::vector<std::pair<int, int>> out;
    for (int x = 0; x < 15; ++x)
        for (int y = 0; y < 15; ++y)
            if (isEmpty(ai, x, y)) out.push_back({x, y});
    return out;
}

// Recomputes every incremental field from the stones alone.
void expectConsistent(const GomokuAI& ai)
{
    // The engine's own self-check runs first; the loops below then rebuild the same fields
    // independently, so an error shared by the engine's incremental and full paths is still
    // caught.
    EXPECT_TRUE(ai.matchesFullRecompute());
    static const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    int counts[2][9] = {};
    // Only board cells are checked, but each reads neighbours up to four steps away, into the
    // border cells.
    for (int gx = kB; gx < kB + 15; ++gx) {
        for (int gy = kB; gy < kB + 15; ++gy) {
            const GomokuAI::Cell& cell = ai.cellAt(gx, gy);
            int nearStones = 0, farStones = 0;
            for (int d = 0; d < 4; ++d) {
                for (int p = 0; p < 2; ++p) {
                    uint8_t expected = 0;
                    for (int k = 1; k <= 4; ++k) {
                        const int low = ai.cellAt(gx - k * steps[d][0], gy - k * steps[d][1]).state;
                        const int high = ai.cellAt(gx + k * steps[d][0], gy + k * steps[d][1]).state;
                        // For player p, the point k steps back sets bit 4-k and the point k steps
                        // ahead sets bit 3+k; an off-board point counts as p's stone for either
                        // player. Example: a stone directly to the left (k=1) sets bit 3, one
                        // directly to the right sets bit 4.
                        if (low == p || low == GomokuAI::kOffBoard) expected |= static_cast<uint8_t>(1 << (4 - k));
                        if (high == p || high == GomokuAI::kOffBoard) expected |= static_cast<uint8_t>(1 << (3 + k));
                    }
                    // ASSERT stops at the first wrong cell, so one error does not flood the
                    // output.
                    ASSERT_EQ(cell.pattern[d][p], expected) << gx << "," << gy << " d" << d << " p" << p;
                }
                for (int sense : {-1, 1}) {
                    // States 0 and 1 are the two players' stones, so "< 2" counts a stone of
                    // either colour. nearCount sums the eight points one step away in the four
                    // directions, farCount the eight points two steps away.
                    nearStones += ai.cellAt(gx + sense * steps[d][0], gy + sense * steps[d][1]).state < 2;
                    farStones += ai.cellAt(gx + 2 * sense * steps[d][0], gy + 2 * sense * steps[d][1]).state < 2;
                }
            }
            ASSERT_EQ(cell.nearCount, nearStones);
            ASSERT_EQ(cell.farCount, farStones);
            // Codes and classes are only kept for empty cells, so occupied ones are skipped here.
            if (cell.state != GomokuAI::kEmpty) continue;
            for (int p = 0; p < 2; ++p) {
                int codes[4];
                for (int d = 0; d < 4; ++d) {
                    // The player's own pattern goes first and the opponent's second, as in the
                    // bytes() cases above.
                    codes[d] = GomokuAI::lineCode(cell.pattern[d][p], cell.pattern[d][1 - p]);
                    ASSERT_EQ(cell.code[d][p], codes[d]);
                }
                ASSERT_EQ(cell.cls[p], GomokuAI::classifyCell(codes));
                ++counts[p][cell.cls[p]];
            }
        }
    }
    // Class 0 is never compared; only classes 1..8 are tallied against classCount.
    for (int p = 0; p < 2; ++p)
        for (int c = 1; c < 9; ++c) EXPECT_EQ(ai.classCount(p, c), counts[p][c]) << "player " << p << " class " << c;
}

TEST(GomokuAI, MakeAndUndoRestoreTheWholeState)
{
    std::mt19937 random(7);
    GomokuAI ai;
    ai.init();
    ai.growTable(50000);
    for (int round = 0; round < 30; ++round) {
        const Snapshot before(ai);
        // Each round plays between 1 and 12 moves before undoing them all.
        const int depth = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < depth; ++i) {
            auto empty = emptyPoints(ai);
            auto [x, y] = empty[random() % empty.size()];
            // makeMove takes grid coordinates, hence the shift by kB.
            ai.makeMove(x + kB, y + kB);
        }
        expectConsistent(ai);
        for (int i = 0; i < depth; ++i) ai.undoMove();
        // The undo count equals the make count, so the whole state must be byte-identical to the
        // snapshot taken at the start of the round.
        ASSERT_TRUE(Snapshot(ai) == before) << "round " << round;
        // Keep a stone now and then so that later rounds start from fuller boards.
        auto empty = emptyPoints(ai);
        auto [x, y] = empty[random() % empty.size()];
        // The stone is placed after the comparison, so it is part of the next round's "before"
        // snapshot. At most 29 kept stones plus 12 moves are ever on the board, far below 225, so
        // emptyPoints is never empty.
        ai.placeStone(x, y);
    }
    expectConsistent(ai);
}

TEST(GomokuAI, PlaceStoneReportsWhoMoved)
{
    GomokuAI ai;
    ai.init();
    // placeStone returns the player who moved: 0, then 1, after which player 0 is to move again.
    EXPECT_EQ(ai.placeStone(7, 7), 0);
    EXPECT_EQ(ai.placeStone(7, 8), 1);
    EXPECT_EQ(ai.sideToMove(), 0);
    // With stones at (7,7) and (7,8), the box spans two points beyond them: minX 7-2=5 and maxY
    // 8+2=10, in grid terms.
    EXPECT_EQ(ai.boundingBox().minX, 5 + kB);
    EXPECT_EQ(ai.boundingBox().maxY, 10 + kB);
}

TEST(GomokuAI, EmptyBoardAnswersTheCentre)
{
    GomokuAI ai;
    ai.init();
    int x = -1, y = -1;
    ai.search(x, y, 8);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
    // The centre answer on an empty board comes without visiting any search node.
    EXPECT_EQ(ai.nodeCount(), 0) << "no search";
}

struct PositionCase {
    const char* name;
    std::string picture;
    std::set<std::pair<int, int>> answers;
};

// Lets gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const PositionCase& c, std::ostream* out)
{
    *out << c.name;
}

class GomokuAIAnswers : public ::testing::TestWithParam<PositionCase> {};

TEST_P(GomokuAIAnswers, PlaysTheNecessaryPoint)
{
    const PositionCase& c = GetParam();
    GomokuAI ai;
    load(ai, BoardPicture::parse(c.picture));
    // All three depths search the same loaded position, which relies on search leaving the
    // position as it found it.
    for (int depth : {3, 4, 6}) {
        int x = -1, y = -1;
        ai.search(x, y, depth);
        EXPECT_TRUE(c.answers.count({x, y})) << c.name << " depth " << depth << " answered " << x << "," << y;
    }
}

// Each case lists every point it accepts as an answer; the open three accepts four blocking
// points.
INSTANTIATE_TEST_SUITE_P(
    Positions, GomokuAIAnswers,
    ::testing::Values(
        // Black to move completes five rather than blocking white's four.
        PositionCase{"takes an immediate five",
                     boardRows({".....XXXX......", "...............", "....OOOO......."}, 5),
                     {{4, 5}, {9, 5}}},
        PositionCase{
            "six counts as five", boardRows({"...XXX.XX......", "...........O...", ".....OO.O.O...."}, 5), {{6, 5}}},
        PositionCase{"blocks a four",
                     boardRows({"....XOOOO......", ".......X.......", "..........X....", "...X..........."}, 3),
                     {{9, 3}}},
        PositionCase{"meets an open four at one end",
                     boardRows({"...OOOO.......X", ".......X.......", "..........X....", "...X..........."}, 3),
                     {{2, 3}, {7, 3}}},
        PositionCase{"stops an open three",
                     boardRows({"....OOO........", "......X........", "..........X....", "..X............"}, 3),
                     {{3, 3}, {7, 3}, {2, 3}, {8, 3}}}));

TEST(GomokuAI, AnswersTheFirstMoveNextToIt)
{
    GomokuAI ai;
    ai.init();
    ai.placeStone(7, 7);
    for (int depth : {3, 4}) {
        int x = -1, y = -1;
        ai.search(x, y, depth);
        EXPECT_LE(std::abs(x - 7), 2) << depth;
        EXPECT_LE(std::abs(y - 7), 2) << depth;
        // The answer must lie within two points of the centre stone on both axes and must not be
        // the centre itself.
        EXPECT_FALSE(x == 7 && y == 7);
    }
}

TEST(GomokuAI, FullBoardHasNoMove)
{
    GomokuAI ai;
    ai.init();
    // i/15 and i%15 cover each of the 225 points exactly once, filling the board column by column.
    for (int i = 0; i < 225; ++i) ai.placeStone(i / 15, i % 15);
    int x = 0, y = 0;
    ai.search(x, y, 8);
    // With no empty point, search reports 255,255 at depth 8 and at depth 0 alike.
    EXPECT_EQ(x, 255);
    EXPECT_EQ(y, 255);
    ai.search(x, y, 0);
    EXPECT_EQ(x, 255);
    EXPECT_EQ(y, 255);
}

TEST(GomokuAI, NearFullBoardAnswersTheLastEmptyPoints)
{
    GomokuAI ai;
    ai.init();
    const std::set<std::pair<int, int>> holes = {{3, 4}, {11, 9}, {14, 14}};
    for (int i = 0; i < 225; ++i)
        if (!holes.count({i / 15, i % 15})) ai.placeStone(i / 15, i % 15);
    int x = -1, y = -1;
    ai.search(x, y, 8);
    // Only three points are empty, so any legal answer must be one of them.
    EXPECT_TRUE(holes.count({x, y})) << x << "," << y;
}

// Seeded middle-game positions: two clusters of stones around the centre.
void randomMiddleGame(GomokuAI& ai, std::mt19937& random, int stones)
{
    // Stones fall in 4..10 on both axes and alternate colours through placeStone. That area holds
    // 49 points and no test asks for more than 25 stones, so the retry loop always ends.
    ai.init();
    for (int i = 0; i < stones; ++i) {
        int x, y;
        do {
            x = 4 + static_cast<int>(random() % 7);
            y = 4 + static_cast<int>(random() % 7);
        } while (!isEmpty(ai, x, y));
        ai.placeStone(x, y);
    }
}

TEST(GomokuAI, NeverAnswersAnOccupiedPoint)
{
    std::mt19937 random(11);
    GomokuAI ai;
    for (int i = 0; i < 20; ++i) {
        // Positions grow from 6 to 25 stones over the twenty rounds.
        randomMiddleGame(ai, random, 6 + i);
        int x = -1, y = -1;
        ai.search(x, y, 3);
        ASSERT_TRUE(x >= 0 && x < 15 && y >= 0 && y < 15) << i;
        EXPECT_TRUE(isEmpty(ai, x, y)) << i;
    }
}

TEST(GomokuAI, PresetStopFlagStillAnswersALegalPoint)
{
    std::mt19937 random(5);
    GomokuAI ai;
    randomMiddleGame(ai, random, 14);
    ai.setStopFlag(1);
    int x = -1, y = -1;
    // The flag is already set when search starts, yet it must still return a legal empty point.
    ai.search(x, y, 12);
    ASSERT_TRUE(x >= 0 && x < 15 && y >= 0 && y < 15);
    EXPECT_TRUE(isEmpty(ai, x, y));
    EXPECT_EQ(ai.getStopFlag(), 1) << "the engine never clears the owner's flag";
}

TEST(GomokuAI, StopFlagFromAnotherThreadEndsADeepSearch)
{
    std::mt19937 random(9);
    GomokuAI ai;
    randomMiddleGame(ai, random, 12);
    const Snapshot before(ai);
    int x = -1, y = -1;
    // The lambda captures ai, x and y by reference. If an ASSERT below returns early, the
    // std::async future's destructor blocks until the search thread ends, so those locals are
    // never left in use.
    auto done = std::async(std::launch::async, [&] { ai.search(x, y, 40); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ai.setStopFlag(1);
    // 100 ms gives the search time to go deep before the flag stops it; kAnswerCeiling bounds how
    // long the stop may take.
    ASSERT_EQ(done.wait_for(qptest::kAnswerCeiling), std::future_status::ready) << "search did not stop";
    ASSERT_TRUE(x >= 0 && x < 15 && y >= 0 && y < 15);
    EXPECT_TRUE(isEmpty(ai, x, y));
    Snapshot after(ai);
    // The slot may change as the table grows, so only the slot is taken from the earlier snapshot.
    after.slot = before.slot; // the table may have grown during the search
    EXPECT_TRUE(after == before) << "the search leaves the position as it found it";
}

} // namespace

namespace {

TEST(GomokuAI, ClockLimitedSearchAnswersAndLeavesNoStopBehind)
{
    std::mt19937 random(3);
    GomokuAI ai;
    randomMiddleGame(ai, random, 16);
    ai.setTimeLimits(40, 1000000000); // 10 ms a move: the clock fires
    // Two rounds on one engine: had the time-out left the stop flag set, the flag check would fail
    // in the first round and the second search would start stopped.
    for (int round = 0; round < 2; ++round) {
        int x = -1, y = -1;
        auto done = std::async(std::launch::async, [&] { ai.search(x, y, 0); });
        ASSERT_EQ(done.wait_for(qptest::kAnswerCeiling), std::future_status::ready);
        ASSERT_TRUE(x >= 0 && x < 15 && y >= 0 && y < 15) << round;
        EXPECT_TRUE(isEmpty(ai, x, y));
        EXPECT_EQ(ai.getStopFlag(), 0) << "the engine's own time-out is not a game over";
    }
}

} // namespace
