/*
 * Tests RenjuPosition's incremental bookkeeping. After each makeMove and undoMove,
 * matchesFullRecompute must agree with a recomputation from the stones, and a full take-back must
 * return keys and type counts to an empty board's. load must reject a list with a square outside
 * the valid squares or a repeated square, and colours are given alternately starting with black. A
 * three in the middle of a row checks the point types on both ends and the base score of the empty
 * board.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/renju/RenjuPosition.h"

using namespace renju;

namespace {

TEST(RenjuPosition, EmptyBoardIsItsOwnRecomputation)
{
    RenjuPosition position(*RenjuPatterns::shared());
    EXPECT_TRUE(position.matchesFullRecompute());
    EXPECT_EQ(position.keyOne(), 0u);
    EXPECT_EQ(position.typeCount(kBlack, kTypeFive), 0);
    EXPECT_EQ(position.fiveSquare(kWhite), kNoSquare);
}

// Seeded random games: after every move and every take-back the incremental
// state equals a recomputation from the stones, and taking everything back
// restores the empty board exactly.
TEST(RenjuPosition, MakeAndUndoMatchFullRecomputation)
{
    // A fixed seed makes every run play the same twenty games.
    std::mt19937 random(20261213);
    RenjuPosition position(*RenjuPatterns::shared());
    for (int game = 0; game < 20; ++game) {
        std::vector<int> free;
        // Indices 0..239 include squares that validSquare rejects, so only valid ones are shuffled
        // and played.
        for (int square = 0; square < 240; ++square)
            if (validSquare(square)) free.push_back(square);
        std::shuffle(free.begin(), free.end(), random);
        // Games grow from 20 to 210 moves, and the loop also stops when free squares run out.
        const int length = 20 + game * 10; // up to a full board
        int colour = kBlack;
        for (int i = 0; i < length && i < int(free.size()); ++i) {
            position.makeMove(free[i], colour);
            colour = 1 - colour;
            ASSERT_TRUE(position.matchesFullRecompute()) << "game " << game << " move " << i;
            // At i = 3, 10, 17 and so on, the last stone is taken back. It is then put back on the
            // same square in the same colour, because `colour` has already moved on to the next
            // mover.
            if (i % 7 == 3) { // a take-back in the middle of the game
                position.undoMove();
                ASSERT_TRUE(position.matchesFullRecompute()) << "undo at " << i;
                position.makeMove(free[i], 1 - colour);
            }
        }
        while (position.ply() > 0) {
            position.undoMove();
            ASSERT_TRUE(position.matchesFullRecompute());
        }
        // A fresh position provides the empty board's type counts to compare against.
        RenjuPosition fresh(*RenjuPatterns::shared());
        EXPECT_EQ(position.keyOne(), 0u);
        EXPECT_EQ(position.keyTwo(), 0u);
        for (int type = 0; type < kTypeCount; ++type)
            for (int c = 0; c < 2; ++c) ASSERT_EQ(position.typeCount(c, type), fresh.typeCount(c, type));
    }
}

TEST(RenjuPosition, LoadRefusesBadMoveLists)
{
    RenjuPosition position(*RenjuPatterns::shared());
    // 15 fails validSquare's check even though it is below 240.
    const uint8_t offBoard[] = {squareOf(7, 7), 15};
    const uint8_t beyond[] = {240};
    const uint8_t repeated[] = {squareOf(7, 7), squareOf(7, 8), squareOf(7, 7)};
    const uint8_t fine[] = {squareOf(7, 7), squareOf(7, 8), squareOf(8, 8)};
    EXPECT_FALSE(position.load(offBoard, 2));
    EXPECT_FALSE(position.load(beyond, 1));
    EXPECT_FALSE(position.load(repeated, 3));
    EXPECT_TRUE(position.load(fine, 3));
    // The colours alternate from black: (7, 7) black, (7, 8) white, (8, 8) black.
    EXPECT_EQ(position.stone(squareOf(8, 8)), kBlack);
    EXPECT_EQ(position.stone(squareOf(7, 8)), kWhite);
}

TEST(RenjuPosition, OpenThreeAndEvaluation)
{
    RenjuPosition position(*RenjuPatterns::shared());
    EXPECT_EQ(position.evaluate(kBlack), 2); // nothing on the board: the base score
    for (int x : {6, 7, 8}) {
        position.makeMove(squareOf(x, 7), kBlack);
        // White's stones on row 0 keep the turns alternating far from the black three, and do not
        // touch the squares being checked.
        if (x != 8) position.makeMove(squareOf(x, 0), kWhite);
    }
    // Two straight-four points (-10 each for black), two fours with a two (+15 each).
    EXPECT_EQ(position.typeCount(kBlack, kTypeStraightFour), 2);
    EXPECT_EQ(position.typeCount(kBlack, kTypeFourTwo), 2);
    EXPECT_EQ(position.type(kBlack, squareOf(5, 7)), kTypeStraightFour);
    EXPECT_EQ(position.type(kBlack, squareOf(9, 7)), kTypeStraightFour);
}

} // namespace
