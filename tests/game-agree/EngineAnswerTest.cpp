// Both computer opponents answer an empty point on any board that has one,
// however small their budget: random boards from empty to full, searched
// with a few engine moves, so the outcome is the same under any load.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/gomoku/GomokuAI.h"
#include "game/renju/RenjuAI.h"
#include "game/rules/CForbiddenPointFinder.h"

namespace {

struct RandomBoard {
    std::vector<std::pair<int, int>> moves; // black first, alternating
    int cell[15][15] = {}; // 0 empty, 1 black, 2 white
};

enum class Spread { kAnywhere, kCentre, kCorner };

// Stones anywhere; packed into the centre, where fours abound and a search
// for continuous fours runs long; or crowded into a corner, so that the
// stones' surroundings fill up while far points stay empty.
RandomBoard randomBoard(std::mt19937& rng, int stones, Spread spread)
{
    RandomBoard board;
    while (static_cast<int>(board.moves.size()) < stones) {
        int x = static_cast<int>(rng() % 15), y = static_cast<int>(rng() % 15);
        const int placed = static_cast<int>(board.moves.size());
        if (spread == Spread::kCorner && placed < 36) {
            x = static_cast<int>(rng() % 6);
            y = static_cast<int>(rng() % 6);
        } else if (spread == Spread::kCentre && placed < 70) {
            x = 3 + static_cast<int>(rng() % 9);
            y = 3 + static_cast<int>(rng() % 9);
        }
        if (board.cell[x][y] != 0) continue;
        board.cell[x][y] = board.moves.size() % 2 == 0 ? 1 : 2;
        board.moves.emplace_back(x, y);
    }
    return board;
}

int stoneCountFor(std::mt19937& rng, int i)
{
    switch (i % 4) {
    case 0: return static_cast<int>(rng() % 20);
    case 1: return 20 + static_cast<int>(rng() % 60);
    case 2: return 200 + static_cast<int>(rng() % 26); // up to a full board
    default: return static_cast<int>(rng() % 226);
    }
}

bool hasEmpty(const RandomBoard& board)
{
    return board.moves.size() < 225;
}

TEST(EngineAnswers, FreeStyleAnswersAnEmptyPointOnAnyBoard)
{
    std::mt19937 rng(23);
    GomokuAI ai;
    for (int i = 0; i < 160; ++i) {
        const RandomBoard board = randomBoard(rng, stoneCountFor(rng, i), static_cast<Spread>(i % 3));
        ai.init();
        for (const auto& m : board.moves) ai.placeStone(m.first, m.second);
        ai.setNodeLimit(1 + static_cast<int64_t>(rng() % 50));
        for (int depth : {0, 3, 8}) {
            int x = -1, y = -1;
            ai.search(x, y, depth);
            SCOPED_TRACE(testing::Message()
                         << "board " << i << ", " << board.moves.size() << " stones, depth " << depth);
            if (!hasEmpty(board)) {
                EXPECT_EQ(x, 255);
                EXPECT_EQ(y, 255);
                continue;
            }
            ASSERT_TRUE(x >= 0 && x < 15 && y >= 0 && y < 15) << x << "," << y;
            EXPECT_EQ(board.cell[x][y], 0) << x << "," << y;
        }
    }
}

TEST(EngineAnswers, RenjuAnswersAnEmptyPointNotForbiddenWhileOneIsLegal)
{
    std::mt19937 rng(31);
    for (int i = 0; i < 120; ++i) {
        const RandomBoard board = randomBoard(rng, stoneCountFor(rng, i), static_cast<Spread>(i % 3));
        RenjuAI ai;
        for (const auto& m : board.moves) ai.placeStone(m.first, m.second);
        ASSERT_EQ(ai.moveCount(), static_cast<int>(board.moves.size()));
        // The game record's judge, independent of the engine.
        CForbiddenPointFinder finder;
        for (int x = 0; x < 15; ++x)
            for (int y = 0; y < 15; ++y)
                if (board.cell[x][y] != 0)
                    finder.SetCell(
                        x, y, board.cell[x][y] == 1 ? CForbiddenPointFinder::kBlack : CForbiddenPointFinder::kWhite);
        finder.FindForbiddenPoints();
        const bool black = board.moves.size() % 2 == 0;
        const int empties = 225 - static_cast<int>(board.moves.size());
        const bool legalExists = !black || finder.GetForbiddenCount() < empties;

        uint8_t x = 0, y = 0;
        const int result = ai.searchWithNodes(x, y, 1 + static_cast<int64_t>(rng() % 200));
        SCOPED_TRACE(testing::Message() << "board " << i << ", " << board.moves.size() << " stones");
        if (!hasEmpty(board)) {
            EXPECT_EQ(result, RenjuAI::kNoMoveFound);
            EXPECT_EQ(x, 255);
            continue;
        }
        ASSERT_EQ(result, RenjuAI::kMoveFound);
        ASSERT_TRUE(x < 15 && y < 15) << int(x) << "," << int(y);
        EXPECT_EQ(board.cell[x][y], 0) << int(x) << "," << int(y);
        if (black && legalExists) {
            EXPECT_FALSE(finder.IsListedForbidden(x, y)) << "forbidden answer " << int(x) << "," << int(y);
        }
    }
}

// A stop requested before the search begins still leaves an answer.
TEST(EngineAnswers, StoppedSearchesStillAnswer)
{
    std::mt19937 rng(5);
    const RandomBoard board = randomBoard(rng, 40, Spread::kAnywhere);
    RenjuAI renjuAi;
    GomokuAI freeAi;
    freeAi.init();
    for (const auto& m : board.moves) {
        renjuAi.placeStone(m.first, m.second);
        freeAi.placeStone(m.first, m.second);
    }
    renjuAi.setStop(true);
    uint8_t rx = 0, ry = 0;
    ASSERT_EQ(renjuAi.searchWithNodes(rx, ry, 100000), RenjuAI::kMoveFound);
    EXPECT_EQ(board.cell[rx][ry], 0);
    freeAi.setStopFlag(1);
    for (int depth : {0, 8}) {
        int fx = -1, fy = -1;
        freeAi.search(fx, fy, depth);
        ASSERT_TRUE(fx >= 0 && fx < 15 && fy >= 0 && fy < 15);
        EXPECT_EQ(board.cell[fx][fy], 0);
    }
}

} // namespace
