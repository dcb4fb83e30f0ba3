/*
 * Exercises the renju AI's search through its public calls: VCF lookups on the shared engine,
 * timed and node-limited searches on fixed diagrams, searches on a worker thread that are stopped
 * or overlap, and short self-play games. Positions are built with stones() and replayed into a
 * fresh RenjuAI by the fixture's replay() before each search. Every engine-backed call goes
 * through the one RenjuEngine::shared() instance. The thread tests therefore check that this
 * engine is busy during a search and free again after each stop or failed load.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RenjuFixtures.h"
#include "common/WorkerThread.h"
#include "game/renju/RenjuAI.h"
#include "game/renju/RenjuEngine.h"
#include "game/renju/RenjuSearch.h"
#include "tests/support/AnswerWait.h"

using namespace renju_test;
using renju::squareOf;

namespace {

// Seconds handed to searches, one entry per level. The five-and-block test runs each position once
// per entry, and the centre test uses only the first.
const int kLevelSeconds[] = {7, 10, 20, 30, 30};

// Builds a diagram from black and white point lists, moving the vectors in.
Diagram stones(std::vector<Point> black, std::vector<Point> white)
{
    Diagram d;
    d.black = std::move(black);
    d.white = std::move(white);
    return d;
}

// The VCF search of the engine for the side to move in the diagram.
int vcfFor(const Diagram& d, bool blackToMove, int& move)
{
    RenjuAI ai;
    // Replays the stones into a fresh AI so its move list matches the diagram, then loads that
    // list into the shared engine. A failed load is reported by the EXPECT, but the search still
    // runs.
    replay(ai, d, blackToMove);
    renju::RenjuEngine* engine = renju::RenjuEngine::shared();
    EXPECT_TRUE(engine->loadForSearch(ai.moves(), ai.moveCount()));
    // Returns the search score and writes the first move into move. The tests below take 10 as a
    // found VCF and anything lower as none.
    return renju::RenjuSearch::findVcf(*engine, ai, blackToMove ? renju::kBlack : renju::kWhite, move);
}

TEST(RenjuVcf, FoundWhereOneExists)
{
    struct Case {
        const char* name;
        Diagram diagram;
        bool blackToMove;
        std::vector<Point> winningStarts;
    } cases[] = {
        {"white four-three", stones({{3, 7}}, {{4, 7}, {5, 7}, {6, 7}, {7, 5}, {7, 6}}), false, {{7, 7}}},
        {"black four-three", stones({{4, 7}, {5, 7}, {6, 7}, {7, 5}, {7, 6}}, {{3, 7}}), true, {{7, 7}}},
        // (7,2) is a four; after the block at (8,2), (7,4) is a four-three.
        // Black may not block at (7,7): it would make six.
        {"white four aimed at a black overline point",
         stones({{2, 7}, {7, 4}, {7, 5}, {7, 6}, {7, 8}, {7, 9}}, {{3, 7}, {4, 7}, {5, 7}, {11, 2}, {12, 12}}),
         false,
         {{6, 7}}},
        {"white four, block, four-three",
         stones({{3, 2}}, {{4, 2}, {5, 2}, {6, 2}, {7, 5}, {7, 6}, {8, 4}, {9, 4}}),
         false,
         {{7, 2}}},
    };
    for (const Case& c : cases) {
        // Starts at -1, so a search that writes no move fails the membership check below.
        int move = -1;
        EXPECT_EQ(vcfFor(c.diagram, c.blackToMove, move), 10) << c.name;
        bool known = false;
        for (Point p : c.winningStarts) known = known || move == squareOf(p.x, p.y);
        EXPECT_TRUE(known) << c.name << " answered square " << move;
    }
}

TEST(RenjuVcf, NoneWhereNoneExists)
{
    struct Case {
        const char* name;
        Diagram diagram;
        bool blackToMove;
    } cases[] = {
        // The only double four is a forbidden point for black.
        {"black double four is no win", stones({{4, 7}, {5, 7}, {6, 7}, {7, 4}, {7, 5}, {7, 6}}, {{3, 7}, {7, 3}}),
         true},
        {"loose stones", stones({{7, 7}, {9, 9}}, {{5, 5}, {10, 3}}), true},
        {"a lone closed three", stones({{3, 7}}, {{4, 7}, {5, 7}, {6, 7}}), false},
    };
    for (const Case& c : cases) {
        int move = -1;
        EXPECT_LT(vcfFor(c.diagram, c.blackToMove, move), 10) << c.name;
    }
}

// Result of a search, with the chosen point widened from the bytes the AI writes.
struct Answer {
    int result;
    int x, y;
};

Answer searchOn(RenjuAI& ai, int seconds)
{
    uint8_t x = 0, y = 0;
    // Always searches at level 0 with the given seconds; x and y start at 0 and hold whatever the
    // search leaves.
    int result = ai.search(x, y, 0, seconds);
    return {result, x, y};
}

// Searches whose answer depends on how far they get run on engine moves.
Answer searchNodes(RenjuAI& ai, int64_t nodes)
{
    uint8_t x = 0, y = 0;
    // Bounds the work by nodes searched rather than by seconds.
    int result = ai.searchWithNodes(x, y, nodes);
    return {result, x, y};
}

TEST(RenjuSearch, EmptyBoardOpensInTheCentre)
{
    RenjuAI ai;
    Answer a = searchOn(ai, kLevelSeconds[0]);
    EXPECT_EQ(a.result, RenjuAI::kMoveFound);
    EXPECT_EQ(a.x, 7);
    EXPECT_EQ(a.y, 7);
}

TEST(RenjuSearch, TakesItsFiveAndBlocksTheirsAtEveryLevel)
{
    struct Case {
        const char* name;
        Diagram diagram;
        bool blackToMove;
        Point expected;
    } cases[] = {
        {"black makes five", stones({{4, 7}, {5, 7}, {6, 7}, {7, 7}}, {{3, 7}, {9, 2}, {2, 9}}), true, {8, 7}},
        {"white makes five",
         stones({{3, 3}, {9, 9}, {2, 9}, {10, 2}}, {{4, 4}, {5, 5}, {6, 6}, {7, 7}}),
         false,
         {8, 8}},
        {"black blocks a four", stones({{3, 7}, {10, 10}, {2, 12}}, {{4, 7}, {5, 7}, {6, 7}, {7, 7}}), true, {8, 7}},
        {"five before block",
         stones({{4, 9}, {5, 9}, {6, 9}, {7, 9}}, {{3, 9}, {4, 7}, {5, 7}, {6, 7}, {7, 7}}),
         true,
         {8, 9}},
    };
    // Every position is searched once per entry of kLevelSeconds with a fresh AI, so the shortest
    // limit must find the same forced point as the longest. In "five before block" black's own
    // five at (8,9) must come before blocking white's four on row 7.
    for (const Case& c : cases)
        for (int seconds : kLevelSeconds) {
            RenjuAI ai;
            replay(ai, c.diagram, c.blackToMove);
            Answer a = searchOn(ai, seconds);
            EXPECT_EQ(a.result, RenjuAI::kMoveFound) << c.name;
            EXPECT_EQ(a.x, c.expected.x) << c.name << " at " << seconds << " s";
            EXPECT_EQ(a.y, c.expected.y) << c.name << " at " << seconds << " s";
        }
}

TEST(RenjuSearch, PlaysTheWinningFourThree)
{
    RenjuAI ai;
    replay(ai, stones({{3, 7}}, {{4, 7}, {5, 7}, {6, 7}, {7, 5}, {7, 6}}), false);
    // 500000 nodes. (7,7) turns white's (4,7)-(6,7) into a four and (7,5),(7,6) into a three down
    // column 7.
    Answer a = searchNodes(ai, 500000);
    EXPECT_EQ(a.result, RenjuAI::kMoveFound);
    EXPECT_EQ(squareOf(a.x, a.y), squareOf(7, 7));
}

// An open three threatens a straight four: the search answers at its ends.
TEST(RenjuSearch, StopsAnOpenThree)
{
    // The open three stands on (6,7)-(8,7); these are the two points beyond each of its ends.
    const Point ends[] = {{4, 7}, {5, 7}, {9, 7}, {10, 7}};
    struct Case {
        const char* name;
        Diagram diagram;
        bool blackToMove;
    } cases[] = {
        {"black against white's three", stones({{7, 5}, {3, 3}, {11, 11}}, {{6, 7}, {7, 7}, {8, 7}}), true},
        {"white against black's three", stones({{6, 7}, {7, 7}, {8, 7}}, {{7, 5}, {3, 3}}), false},
    };
    for (const Case& c : cases) {
        RenjuAI ai;
        replay(ai, c.diagram, c.blackToMove);
        Answer a = searchNodes(ai, 300000);
        // ASSERT ends the case before the coordinates of a failed search are read.
        ASSERT_EQ(a.result, RenjuAI::kMoveFound) << c.name;
        bool blocks = false;
        for (Point p : ends) blocks = blocks || (a.x == p.x && a.y == p.y);
        EXPECT_TRUE(blocks) << c.name << " answered (" << a.x << ", " << a.y << ")";
    }
}

// With no time left the search still ends with a move, not with "no move".
TEST(RenjuSearch, NoTimeLeftStillGivesAMove)
{
    RenjuAI ai;
    // With the clock at zero, the one-second search must still fall back to an empty point.
    ai.setTimeLeft(0);
    ai.placeStone(7, 7);
    ai.placeStone(6, 6);
    Answer a = searchOn(ai, 1);
    ASSERT_EQ(a.result, RenjuAI::kMoveFound);
    EXPECT_EQ(ai.stoneAt(a.x, a.y), renju::kEmpty);
}

TEST(RenjuSearch, FullBoardHasNoMove)
{
    RenjuAI ai;
    for (int x = 0; x < 15; ++x)
        for (int y = 0; y < 15; ++y) ai.placeStone(x, y);
    // 225 = 15 x 15, checked first so the board is truly full.
    ASSERT_EQ(ai.moveCount(), 225);
    Answer a = searchOn(ai, 1);
    EXPECT_EQ(a.result, RenjuAI::kNoMoveFound);
    // When no move is found, the search sets both coordinates to 255 rather than leaving the 0
    // that searchOn started them at.
    EXPECT_EQ(a.x, 255);
    EXPECT_EQ(a.y, 255);
}

void playOpening(RenjuAI& ai)
{
    // A fixed ten-move opening shared by the thread tests, so each of them searches the same
    // position.
    const Point moves[] = {{7, 7}, {7, 8}, {8, 8}, {6, 6}, {8, 6}, {9, 7}, {6, 8}, {5, 9}, {9, 5}, {10, 4}};
    for (Point p : moves) ai.placeStone(p.x, p.y);
}

// One search on a worker thread, as the offline game runs it.
class SearchWorker {
public:
    // Returns false while the worker is already running a search, as the second start in
    // StopFlagEndsALongSearch checks. The lambda holds ai by reference, so the AI must outlive
    // wait().
    bool start(RenjuAI& ai, int level, int seconds)
    {
        return _worker.start([this, &ai, level, seconds] {
            uint8_t x = 255, y = 255;
            const int result = ai.search(x, y, level, seconds);
            // Written on the worker thread and read only in wait() after join, which orders the
            // write before the read.
            _answer = {result, x, y};
        });
    }
    bool running() const { return _worker.running(); }
    Answer wait()
    {
        _worker.join();
        return _answer;
    }

private:
    WorkerThread _worker;
    // Stays "no move" at 255,255 if the search never writes it.
    Answer _answer{RenjuAI::kNoMoveFound, 255, 255};
};

void waitUntilBusy(renju::RenjuEngine& engine, const SearchWorker& worker)
{
    // The wait also ends when the worker has stopped, so a search that finishes before it is ever
    // seen busy does not keep the wait going.
    qptest::waitWithoutFrames([&] { return engine.busy() || !worker.running(); });
}

TEST(RenjuSearch, StopFlagEndsALongSearch)
{
    renju::RenjuEngine* engine = renju::RenjuEngine::shared();
    RenjuAI ai;
    playOpening(ai);
    SearchWorker worker;
    ASSERT_TRUE(worker.start(ai, 4, 30));
    EXPECT_FALSE(worker.start(ai, 4, 30)); // one search per worker
    waitUntilBusy(*engine, worker);
    // Lets the search run a little after taking the engine before the stop flag is raised.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ai.setStop(true);
    Answer answer = worker.wait();
    // A stopped search may end either way. A reported move must still be on an empty point, and
    // the engine must be released afterwards.
    EXPECT_TRUE(answer.result == RenjuAI::kMoveFound || answer.result == RenjuAI::kNoMoveFound);
    if (answer.result == RenjuAI::kMoveFound) {
        EXPECT_EQ(ai.stoneAt(answer.x, answer.y), renju::kEmpty);
    }
    EXPECT_FALSE(engine->busy());
}

// The engine refuses a second search, yet the second owner still gets an
// empty point (from the engine-free ordering) and the first search runs on.
TEST(RenjuSearch, SecondConcurrentSearchStillAnswers)
{
    renju::RenjuEngine* engine = renju::RenjuEngine::shared();
    RenjuAI first;
    playOpening(first);
    SearchWorker worker;
    ASSERT_TRUE(worker.start(first, 4, 30));
    waitUntilBusy(*engine, worker);
    // The second search below must start while the first still holds the engine.
    ASSERT_TRUE(engine->busy());

    RenjuAI second;
    playOpening(second);
    // Runs on the test thread and must come back with a move even though the engine is taken.
    Answer refused = searchOn(second, 30);
    EXPECT_EQ(refused.result, RenjuAI::kMoveFound);
    EXPECT_EQ(second.stoneAt(refused.x, refused.y), renju::kEmpty);
    // The refused search must not release the engine that the first search holds.
    EXPECT_TRUE(engine->busy());

    first.setStop(true);
    worker.wait();
    EXPECT_FALSE(engine->busy());
    // With the engine free again the same position gets a move.
    RenjuAI third;
    third.placeStone(7, 7);
    Answer a = searchOn(third, 1);
    EXPECT_EQ(a.result, RenjuAI::kMoveFound);
}

TEST(RenjuSearch, FailedLoadLeavesTheEngineFree)
{
    RenjuAI ai;
    // A two-square list that the engine's load rejects. root must report kNoSquare and hand the
    // engine back.
    const uint8_t bad[] = {squareOf(7, 7), 15};
    int remembered = renju::kNoSquare;
    EXPECT_EQ(renju::RenjuSearch::root(ai, bad, 2, remembered), renju::kNoSquare);
    EXPECT_FALSE(renju::RenjuEngine::shared()->busy());
    ai.placeStone(7, 7);
    // A normal search afterwards shows the engine was not left taken.
    EXPECT_EQ(searchOn(ai, 1).result, RenjuAI::kMoveFound);
}

// Judging runs on a position of its own, so it may run beside a search.
TEST(RenjuSearch, JudgingBesideASearchIsSafe)
{
    renju::RenjuEngine* engine = renju::RenjuEngine::shared();
    RenjuAI searching;
    playOpening(searching);
    SearchWorker worker;
    ASSERT_TRUE(worker.start(searching, 4, 30));
    waitUntilBusy(*engine, worker);
    // Called while the worker's search holds the shared engine; the verdicts must still come out
    // right.
    EXPECT_EQ(judge({"XXXX*"}, true), RenjuAI::kFive);
    EXPECT_EQ(judge({"XXX*XX"}, true), RenjuAI::kForbidden);
    searching.setStop(true);
    worker.wait();
}

} // namespace

namespace {

// Short self-play games: every answer is a legal point and each game ends in
// five, a foul or a full board.
TEST(RenjuSearch, SelfPlayStaysLegal)
{
    // Four different second moves give four different games from the same centre start.
    const Point secondMoves[] = {{6, 6}, {8, 7}, {7, 8}, {6, 8}};
    for (Point second : secondMoves) {
        RenjuAI ai;
        ai.placeStone(7, 7);
        ai.placeStone(second.x, second.y);
        int verdict = RenjuAI::kNothing;
        // Stops on the first verdict other than kNothing, or once 225 stones stand.
        while (verdict == RenjuAI::kNothing && ai.moveCount() < 225) {
            uint8_t x = 0, y = 0;
            // 30000 nodes per move keeps each game short. The message names the move at which a
            // search failed.
            ASSERT_EQ(ai.searchWithNodes(x, y, 30000), RenjuAI::kMoveFound) << "move " << ai.moveCount();
            ASSERT_EQ(ai.stoneAt(x, y), renju::kEmpty);
            verdict = ai.placeStone(x, y);
            ASSERT_NE(verdict, RenjuAI::kInvalid);
        }
        // A game may only leave the loop through a verdict or a full board.
        EXPECT_TRUE(verdict != RenjuAI::kNothing || ai.moveCount() == 225);
    }
}

} // namespace
