/*
 * Tests CGameLogic: placing and numbering stones, letter marks written with SetStone, passes,
 * take-backs, win detection through the last stone, and the rule result for black. Each test
 * builds a game from calls alone. It then reads the game back through the colour board, the move
 * list and the forbidden-point finder the game owns. Stones, letters and passes all go into the
 * one move list, which colours() reads in order.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/rules/CGameLogic.h"

namespace {

// Returns the colour field of each move-list record in order: 1 black, 2 white, letters as their
// character and passes as 3.
std::vector<int> colours(const CGameLogic& game)
{
    std::vector<int> out;
    for (int i = 0; i < game.GetMoveList().GetSize(); ++i) out.push_back(game.GetMoveList().GetAt(i)->colour);
    return out;
}

TEST(GameLogic, PlaceStoneNumbersMovesAndRejectsOccupiedOrOffBoardCells)
{
    CGameLogic game;
    // PlaceStone returns the move number (1 and 2 here) and 0 on rejection.
    EXPECT_EQ(game.PlaceStone(7, 7, 1), 1);
    EXPECT_EQ(game.PlaceStone(8, 7, 2), 2);
    EXPECT_EQ(game.PlaceStone(7, 7, 2), 0);
    // 15 is one past the last column or row.
    EXPECT_EQ(game.PlaceStone(15, 0, 1), 0);
    EXPECT_EQ(game.PlaceStone(0, 15, 1), 0);
    EXPECT_EQ(game.GetBlackCount(), 1);
    EXPECT_EQ(game.GetWhiteCount(), 1);
    EXPECT_EQ(game.GetColour(8, 7), 2);
    EXPECT_EQ(game.GetNumber(8, 7), 2);
    // The colour board is indexed x * 15 + y.
    EXPECT_EQ(game.GetColourBoard()[8 * 15 + 7], 2) << "x-major board";
    EXPECT_EQ(game.GetMoveList().GetSize(), 2);
}

TEST(GameLogic, LetterMarks)
{
    CGameLogic game;
    game.PlaceStone(7, 7, 1);
    // The letter does not count as a move, so the returned total stays at 1.
    EXPECT_EQ(game.SetStone(3, 3, 'A'), 1) << "returns the move total";
    EXPECT_EQ(game.SetStone(7, 7, 'B'), 0) << "a stone cannot be overwritten";
    EXPECT_EQ(game.SetStone(7, 7, 0), 0) << "nor removed";

    // A stone may cover a letter; the letter's record stays.
    EXPECT_EQ(game.PlaceStone(3, 3, 2), 2);
    // The stone over the letter is move 2, and the letter's record stays in the list ahead of it.
    EXPECT_EQ(game.GetColour(3, 3), 2);
    EXPECT_EQ(colours(game), (std::vector<int>{1, 'A', 2}));

    game.SetStone(4, 4, 'C');
    // Clearing the letter's cell with 0 returns the move total 2 and removes the 'C' record, so
    // the list is back to three entries.
    EXPECT_EQ(game.SetStone(4, 4, 0), 2);
    EXPECT_EQ(game.GetColour(4, 4), 0);
    EXPECT_EQ(colours(game), (std::vector<int>{1, 'A', 2}));
    EXPECT_EQ(game.GetBlackCount() + game.GetWhiteCount(), 2) << "letters are no moves";
}

TEST(GameLogic, ClearingCellZeroKeepsPassRecords)
{
    CGameLogic game;
    // A pass counts as a black move and is recorded with colour 3.
    game.Pass(true);
    game.SetStone(0, 0, 'A');
    game.SetStone(0, 0, 0);
    // Clearing (0,0) removes only the letter's record, not the pass.
    EXPECT_EQ(colours(game), (std::vector<int>{3})) << "the pass, also at (0, 0), stays";
    EXPECT_EQ(game.GetBlackCount(), 1);
}

TEST(GameLogic, TakeBackResetsOnZeroOrTotalAndRefusesMore)
{
    // Both 0 and the full count of 3 stones clear the whole game, letters included.
    for (uint16_t n : {0, 3}) {
        CGameLogic game;
        game.PlaceStone(7, 7, 1);
        game.PlaceStone(8, 8, 2);
        game.PlaceStone(9, 9, 1);
        game.SetStone(1, 1, 'A');
        EXPECT_TRUE(game.TakeBack(n));
        EXPECT_EQ(game.GetMoveList().GetSize(), 0) << n;
        EXPECT_EQ(game.GetMoveCount(), 0);
        EXPECT_EQ(game.GetColour(7, 7), 0);
        EXPECT_EQ(game.GetColour(1, 1), 0);
    }
    CGameLogic game;
    game.PlaceStone(7, 7, 1);
    // Asking for two take-backs when only one move exists fails and changes nothing.
    EXPECT_FALSE(game.TakeBack(2));
    EXPECT_EQ(game.GetMoveCount(), 1);
    EXPECT_EQ(game.GetColour(7, 7), 1);
}

TEST(GameLogic, TakeBackOverPassesAndLetters)
{
    CGameLogic game;
    game.PlaceStone(7, 7, 1);
    game.PlaceStone(8, 8, 2);
    game.SetStone(2, 2, 'A');
    game.PlaceStone(9, 9, 1);
    game.Pass(false);
    game.SetStone(3, 3, 'B');

    // Takes back the pass and the stone at (9,9). Both letters stay, including 'B', which was set
    // after them.
    ASSERT_TRUE(game.TakeBack(2));
    EXPECT_EQ(game.GetBlackCount(), 1);
    EXPECT_EQ(game.GetWhiteCount(), 1);
    EXPECT_EQ(game.GetColour(9, 9), 0);
    EXPECT_EQ(game.GetNumber(9, 9), 0);
    EXPECT_EQ(colours(game), (std::vector<int>{1, 2, 'A', 'B'}));
    ASSERT_NE(game.GetLastMove(), nullptr);
    // The last move is now white's (8,8), not a letter.
    EXPECT_EQ(game.GetLastMove()->x, 8);
}

TEST(GameLogic, TakeBackRebuildsForbiddenPointsAndClearsTheRuleResult)
{
    CGameLogic game;
    // Black five at the end; before it, (8, 7) was a double-three point.
    const int moves[][3] = {{6, 7, 1}, {0, 0, 2}, {7, 7, 1}, {0, 2, 2}, {8, 5, 1}, {0, 4, 2}, {8, 6, 1}, {0, 6, 2}};
    for (const auto& m : moves) game.PlaceStone(m[0], m[1], m[2]);
    EXPECT_TRUE(game.GetFinder().IsListedForbidden(8, 7));
    // The ninth move, after which the rule result is 3.
    EXPECT_EQ(game.PlaceStone(8, 7, 1), 9);
    EXPECT_EQ(game.GetLastRuleResult(), 3);
    EXPECT_EQ(game.GetFinder().GetForbiddenCount(), 0) << "emptied after a game-ending stone";

    ASSERT_TRUE(game.TakeBack(1));
    // The take-back clears the rule result and lists (8,7) as forbidden again.
    EXPECT_EQ(game.GetLastRuleResult(), 0);
    EXPECT_TRUE(game.GetFinder().IsListedForbidden(8, 7)) << "rebuilt after the take-back";
}

TEST(GameLogic, LettersOnlyHaveNoLastMoveAndNoWin)
{
    CGameLogic game;
    game.SetStone(1, 1, 'A');
    game.SetStone(2, 2, 'B');
    EXPECT_EQ(game.GetLastMove(), nullptr);
    tagStoneInfo first{9, 9, 9}, second{9, 9, 9};
    // With no stone played, IsWin fails and leaves both outputs as they were.
    EXPECT_FALSE(game.IsWin(first, second));
    EXPECT_EQ(first.x, 9);
}

struct WinCase {
    const char* name;
    std::vector<std::array<int, 2>> stones; // black stones, the last one played last
    bool win;
    // The two ends of the five found, both with colour 1.
    tagStoneInfo first;
    tagStoneInfo second;
};

void PrintTo(const WinCase& c, std::ostream* out)
{
    *out << c.name;
}

class GameLogicWin : public ::testing::TestWithParam<WinCase> {};

TEST_P(GameLogicWin, FindsFiveOrMoreThroughTheLastStone)
{
    const WinCase& c = GetParam();
    CGameLogic game;
    int whiteY = 0;
    for (const auto& s : c.stones) {
        game.PlaceStone(static_cast<uint8_t>(s[0]), static_cast<uint8_t>(s[1]), 1);
        // Places a white stone at (14,2), (14,4), ... after each black one except the last, so the
        // colours alternate and black moves last.
        if (&s != &c.stones.back()) game.PlaceStone(14, static_cast<uint8_t>(whiteY += 2), 2);
    }
    tagStoneInfo first{}, second{};
    EXPECT_EQ(game.IsWin(first, second), c.win) << c.name;
    if (c.win) {
        EXPECT_EQ(first.x, c.first.x) << c.name;
        EXPECT_EQ(first.y, c.first.y) << c.name;
        EXPECT_EQ(second.x, c.second.x) << c.name;
        EXPECT_EQ(second.y, c.second.y) << c.name;
        EXPECT_EQ(first.colour, 1);
    }
}

// For the six in a column, the ends given are (0,2) and (0,6): five stones counted from the y=2
// end, not the whole run.
INSTANTIATE_TEST_SUITE_P(
    Lines, GameLogicWin,
    ::testing::Values(
        WinCase{"four is no win", {{3, 3}, {4, 3}, {5, 3}, {6, 3}}, false, {}, {}},
        WinCase{"row, last in the middle", {{3, 3}, {4, 3}, {6, 3}, {7, 3}, {5, 3}}, true, {3, 3, 1}, {7, 3, 1}},
        WinCase{"six in a column", {{0, 2}, {0, 3}, {0, 4}, {0, 6}, {0, 7}, {0, 5}}, true, {0, 2, 1}, {0, 6, 1}},
        WinCase{"rising diagonal", {{2, 8}, {3, 7}, {4, 6}, {5, 5}, {6, 4}}, true, {2, 8, 1}, {6, 4, 1}},
        WinCase{"falling diagonal at the corner",
                {{10, 10}, {11, 11}, {12, 12}, {13, 13}, {9, 9}},
                true,
                {9, 9, 1},
                {13, 13, 1}}));

TEST(GameLogic, PassIsNoWinEvenWithAFiveAtTheOrigin)
{
    CGameLogic game;
    // Builds five black stones down column 0 from (0,0), alternating with white on column 9.
    for (uint8_t y = 0; y < 5; ++y) {
        game.PlaceStone(0, y, 1);
        game.PlaceStone(9, y, 2);
    }
    game.Pass(true);
    tagStoneInfo first{}, second{};
    // The last move is a pass, so no five runs through it, even though the pass is recorded at
    // (0,0).
    EXPECT_FALSE(game.IsWin(first, second));
}

TEST(GameLogic, MoveNumbersWrapOnTheBoardButNotInTheResult)
{
    CGameLogic game;
    // 255 passes, so the next stone is move 256.
    for (int i = 0; i < 255; ++i) game.Pass(i % 2 == 0);
    EXPECT_EQ(game.PlaceStone(7, 7, 2), 256) << "a 256th move is not mistaken for a rejection";
    // The board keeps the number in 8 bits, so 256 shows as 0 and 257 as 1.
    EXPECT_EQ(game.GetNumber(7, 7), 0) << "the stone shows the 8-bit number";
    EXPECT_EQ(game.PlaceStone(7, 8, 1), 257);
    EXPECT_EQ(game.GetNumber(7, 8), 1);
    EXPECT_TRUE(game.TakeBack(1));
    // Taking back move 257 leaves a count of 256.
    EXPECT_EQ(game.GetMoveCount(), 256);
}

TEST(GameLogic, SetAlterationsReplacesTheMarks)
{
    CGameLogic game;
    CGameLogic::MarkList marks;
    marks.Add({1, 2});
    marks.Add({3, 4});
    // Each call replaces the game's marks, so after the second call only (5,6) remains.
    game.SetAlterations(marks);
    marks.RemoveAll();
    marks.Add({5, 6});
    game.SetAlterations(marks);
    ASSERT_EQ(game.GetMarkList().GetSize(), 1);
    EXPECT_EQ(game.GetMarkList().GetAt(0)->x, 5);
    // Reset empties the marks as well.
    game.Reset();
    EXPECT_EQ(game.GetMarkList().GetSize(), 0);
}

} // namespace

namespace {

// White's four can only be stopped on a point that is a double three for
// black: black playing there is judged forbidden, nothing hangs.
TEST(GameLogic, BlackDefenceOnAForbiddenPointIsJudgedForbidden)
{
    CGameLogic game;
    // Colour follows move-count parity. White's (9,8) to (12,11) run down-right, and black's
    // (13,12) closes one end, so (8,7) is the only stop.
    const int moves[][2] = {{6, 7}, {9, 8}, {7, 7}, {10, 9}, {8, 5}, {11, 10}, {13, 12}, {0, 0}, {8, 6}, {12, 11}};
    for (const auto& m : moves)
        game.PlaceStone(static_cast<uint8_t>(m[0]), static_cast<uint8_t>(m[1]), game.GetMoveCount() % 2 == 0 ? 1 : 2);
    // No rule verdict yet before the black defence.
    EXPECT_EQ(game.GetLastRuleResult(), 0);
    EXPECT_TRUE(game.GetFinder().IsListedForbidden(8, 7));
    // Move 11 is accepted and gives rule result 3, the same code as the forbidden stone in the
    // take-back test above.
    EXPECT_EQ(game.PlaceStone(8, 7, 1), 11);
    EXPECT_EQ(game.GetLastRuleResult(), 3);
}

} // namespace
