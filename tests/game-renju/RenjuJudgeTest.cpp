#include <gtest/gtest.h>

#include "game/RenjuAI.h"
#include "game/RenjuPosition.h"
#include "RenjuFixtures.h"

using namespace renju_test;

namespace {

struct JudgeCase {
    const char* name;
    std::vector<std::string> rows;
    bool moverBlack;
    int expected;
};

TEST(RenjuJudge, VerdictsOfDrawnPositions) {
    const JudgeCase cases[] = {
        {"black five", {"XXXX*"}, true, RenjuAI::kFive},
        {"white five", {"OOOO*"}, false, RenjuAI::kFive},
        {"black overline", {"XXX*XX"}, true, RenjuAI::kForbidden},
        {"white overline wins", {"OOO*OO"}, false, RenjuAI::kFive},
        {"double four on one line", {"X.X*X.X"}, true, RenjuAI::kForbidden},
        {"crossing double four", {"....O", "....X", "....X", "....X", "OXXX*", "....."}, true,
         RenjuAI::kForbidden},
        {"double three", {".....", "....X", "....X", "..XX*", ".....", "....."}, true, RenjuAI::kForbidden},
        {"closed three beside an open three", {".....", "....X", "....X", "OXX*.", ".....", "....."}, true,
         RenjuAI::kNothing},
        {"false three between two whites", {"........", ".....X..", ".....X..", "O.XX*.O.", "........", "........"},
         true, RenjuAI::kNothing},
        {"four-three is allowed", {".....", "....X", "....X", "OXXX*.", ".....", "....."}, true,
         RenjuAI::kNothing},
        {"five over a double three", {".......", ".......", "..X.X..", "...XX..", "XXXX*..", ".......", "......."},
         true, RenjuAI::kFive},
        {"white double three is no foul", {".....", "....O", "....O", "..OO*", ".....", "....."}, false,
         RenjuAI::kNothing},
        {"white double four is no foul", {"....X", "....O", "....O", "....O", "XOOO*", "....."}, false,
         RenjuAI::kNothing},
        {"quiet move", {"X...", ".O..", "..*."}, true, RenjuAI::kNothing},
    };
    for (const JudgeCase& c : cases) EXPECT_EQ(judge(c.rows, c.moverBlack), c.expected) << c.name;
}

// One of the two threes can reach a straight four only through (8,7), which is
// an overline point for black: the double three stands.
TEST(RenjuJudge, DoubleThreeThroughForbiddenSquareIsAllowed) {
    Diagram d;
    d.black = {{2, 7}, {5, 7}, {6, 7}, {7, 5}, {7, 6}, {8, 4}, {8, 5}, {8, 6}, {8, 8}, {8, 9}};
    d.marked = {7, 7};
    RenjuAI ai;
    replay(ai, d, true);
    renju::RenjuPosition position(*renju::RenjuPatterns::shared());
    ASSERT_TRUE(position.load(ai.moves(), ai.moveCount()));
    EXPECT_EQ(position.type(renju::kBlack, renju::squareOf(7, 7)), renju::kTypeDoubleThree);
    EXPECT_TRUE(position.isForbidden(renju::squareOf(8, 7)));
    EXPECT_EQ(ai.placeStone(7, 7), RenjuAI::kNothing);

    // With an allowed straight-four point the same shape is a real double three.
    d.black = {{2, 7}, {5, 7}, {6, 7}, {7, 5}, {7, 6}, {8, 5}, {8, 6}};
    replay(ai, d, true);
    EXPECT_EQ(ai.placeStone(7, 7), RenjuAI::kForbidden);
}

TEST(RenjuJudge, RefusesBadSquaresAndUndoes) {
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

}  // namespace
