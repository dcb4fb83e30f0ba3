#include <gtest/gtest.h>

#include "game/renju/RenjuAI.h"
#include "game/renju/RenjuPosition.h"
#include "tests/game-renju/RenjuJudgeCases.h"

using namespace renju_test;

namespace {

TEST(RenjuJudge, VerdictsOfDrawnPositions)
{
    for (const JudgeCase& c : judgeCases()) EXPECT_EQ(judge(c.rows, c.moverBlack), c.expected) << c.name;
}

// One of the two threes can reach a straight four only through (8,7), which is
// an overline point for black: the double three stands.
TEST(RenjuJudge, DoubleThreeThroughForbiddenSquareIsAllowed)
{
    Diagram d = doubleThreeThroughForbiddenSquare();
    RenjuAI ai;
    replay(ai, d, true);
    renju::RenjuPosition position(*renju::RenjuPatterns::shared());
    ASSERT_TRUE(position.load(ai.moves(), ai.moveCount()));
    EXPECT_EQ(position.type(renju::kBlack, renju::squareOf(7, 7)), renju::kTypeDoubleThree);
    EXPECT_TRUE(position.isForbidden(renju::squareOf(8, 7)));
    EXPECT_EQ(ai.placeStone(7, 7), RenjuAI::kNothing);

    // With an allowed straight-four point the same shape is a real double three.
    replay(ai, doubleThreeThroughPlayableSquare(), true);
    EXPECT_EQ(ai.placeStone(7, 7), RenjuAI::kForbidden);
}

TEST(RenjuJudge, RefusesBadSquaresAndUndoes)
{
    RenjuAI ai;
    EXPECT_EQ(ai.placeStone(15, 0), RenjuAI::kInvalid);
    EXPECT_EQ(ai.placeStone(0, 255), RenjuAI::kInvalid);
    EXPECT_EQ(ai.placeStone(7, 7), RenjuAI::kNothing);
    EXPECT_EQ(ai.placeStone(7, 7), RenjuAI::kInvalid);
    EXPECT_EQ(ai.moveCount(), 1);
    EXPECT_EQ(ai.stoneAt(7, 7), renju::kBlack);
    EXPECT_EQ(ai.undoMove(), renju::squareOf(7, 7));
    EXPECT_EQ(ai.stoneAt(7, 7), renju::kEmpty);
    EXPECT_EQ(ai.undoMove(), 0);
    // After the undo the point is free again and white's turn is black's again.
    EXPECT_EQ(ai.placeStone(7, 7), RenjuAI::kNothing);
    EXPECT_EQ(ai.stoneAt(7, 7), renju::kBlack);
}

} // namespace
