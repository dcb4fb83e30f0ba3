// The free-style opponent's answers on the bench positions at small depths.
// Speed work must not change a single move: the expected moves were taken
// from the engine before it was made faster.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/game-positions/PositionSet.h"
#include "game/gomoku/GomokuAI.h"

namespace {

// "x,y" per position in file order, at depth 4 and depth 6.
const char* const kExpectedDepth4 = "9,8 5,4 3,6 7,3 6,10 7,10 10,9 8,6 5,10 7,10 3,9 12,4 "
                                    "12,5 2,11 7,5 2,8 3,2 4,9 10,7 4,10 9,11 7,8 6,3 7,11 "
                                    "11,5 7,4 5,10 10,4 7,3 4,7 5,4 12,6 10,2 6,4 2,9 9,6 "
                                    "7,10 5,8 8,3 3,4 12,5 4,4 8,7 3,7 6,5 4,5 9,7 6,4 "
                                    "5,9 7,9 8,12 11,7 8,10 4,4 7,9 4,11 7,5 6,12 3,12 3,3 "
                                    "4,5 12,8 4,11 10,8 8,8 6,12";
const char* const kExpectedDepth6 = "9,8 5,4 6,11 11,9 3,8 7,10 11,8 8,6 5,10 7,10 9,3 3,6 "
                                    "3,8 2,11 7,5 4,11 3,4 9,6 10,7 4,11 8,3 7,8 6,3 2,10 "
                                    "12,8 10,10 7,10 4,3 6,3 4,7 5,4 12,6 3,5 6,4 2,9 5,6 "
                                    "7,10 5,8 8,3 3,4 12,5 4,4 8,7 3,7 6,5 4,5 9,5 6,4 "
                                    "5,9 9,6 8,12 11,4 9,5 4,4 7,9 4,11 7,11 7,5 3,12 3,3 "
                                    "13,6 12,8 4,11 4,8 8,8 10,8";

std::string answers(const std::vector<bench_positions::Moves>& games, int depth)
{
    GomokuAI ai;
    std::string text;
    for (const auto& game : games) {
        ai.init();
        for (const auto& [x, y] : game) ai.placeStone(x, y);
        int x = 255, y = 255;
        ai.search(x, y, depth);
        text += (text.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y);
    }
    return text;
}

TEST(GomokuBenchMoves, SameMovesAtSmallDepths)
{
    const auto games = bench_positions::read(QP_BENCH_POSITIONS "/freestyle.txt");
    ASSERT_GE(games.size(), 60u);
    EXPECT_EQ(answers(games, 4), kExpectedDepth4);
    EXPECT_EQ(answers(games, 6), kExpectedDepth6);
}

} // namespace
