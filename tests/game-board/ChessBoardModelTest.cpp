// The board view's model: geometry, click acceptance, trial play, five
// detection, take-back and the per-cell drawing decisions, without nodes.

#include "game/board/ChessBoardModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Returns the model's own cell entry by reference, so writes land in the model's cells array
// rather than in any cell source handed to it.
tagBoardCell& at(ChessBoardModel& m, int x, int y)
{
    return m.cells[boardIndex(x, y)];
}

// Stones are written with their move number and letters with number 255, matching how the rest of
// the file fills cells.
void put(ChessBoardModel& m, int x, int y, uint8_t colour, uint8_t number)
{
    at(m, x, y) = tagBoardCell{colour, number};
}

// Stones numbered 1..count along the rows from (0, 0), colours alternating from black.
void playStones(ChessBoardModel& m, int count)
{
    // Cells fill row by row, so move 16 wraps to (0, 1), and odd numbers are black. For example, n
    // = 16 gives x = 15 % 15 = 0, y = 15 / 15 = 1, and white.
    for (int n = 1; n <= count; ++n) put(m, (n - 1) % 15, (n - 1) / 15, n % 2 ? kStoneBlack : kStoneWhite, uint8_t(n));
    // The count matches the stones written; callers lower it afterwards when later stones must
    // stay on the board but hidden.
    m.moveCount = uint8_t(count);
}

TEST(ChessBoardModelTest, HitTestHasStrictHalfPitchMargins)
{
    struct Case {
        float x, y; // in units of s
        uint8_t cx, cy;
    };
    const Case cases[] = {
        {45, 675, 0, 0},           {675, 45, 14, 14},       {360, 360, 7, 7},        {22.5f, 360, 255, 255},
        {697.5f, 360, 255, 255},   {360, 22.5f, 255, 255},  {360, 697.5f, 255, 255}, {22.52f, 697.48f, 0, 0},
        {697.48f, 22.52f, 14, 14}, {67.49f, 67.49f, 0, 14}, {67.51f, 67.51f, 1, 13}, {-10, 360, 255, 255},
        {360, 800, 255, 255},      {0, 0, 255, 255},
    };
    // The same expectations must hold at every scale, including the 640 / 720 used by the scaled
    // view.
    for (float s : {1.0f, 0.5f, 640.0f / 720.0f, 1.25f}) {
        ChessBoardModel m;
        m.scale = s;
        for (const Case& c : cases) {
            // Both outputs start at 0, so the 255 cases show that cellFromPoint writes its miss
            // marker rather than leaving the outputs alone.
            uint8_t x = 0, y = 0;
            m.cellFromPoint({c.x * s, c.y * s}, x, y);
            EXPECT_EQ(int(x), int(c.cx)) << "s=" << s << " at " << c.x << "," << c.y;
            EXPECT_EQ(int(y), int(c.cy)) << "s=" << s << " at " << c.x << "," << c.y;
        }
    }
}

// cellCentre and cellFromPoint must be inverses for all 225 cells at a non-unit scale.
TEST(ChessBoardModelTest, CellCentresMapBackToTheirCells)
{
    ChessBoardModel m;
    m.scale = 0.75f;
    for (int x = 0; x < kBoardSize; ++x) {
        for (int y = 0; y < kBoardSize; ++y) {
            uint8_t cx = 0, cy = 0;
            m.cellFromPoint(m.cellCentre(x, y), cx, cy);
            ASSERT_EQ(int(cx), x);
            ASSERT_EQ(int(cy), y);
        }
    }
}

// Mask bit 1 accepts empty and letter cells, bit 2 black stones and bit 4 white stones, and the
// bits combine freely. The no-cell pair is refused under every mask.
TEST(ChessBoardModelTest, CanClickFollowsEveryMaskCombination)
{
    // E empty, L letter, B black, W white: the cells each mask accepts.
    const std::pair<uint8_t, std::string> table[] = {
        {0, ""}, {1, "EL"}, {2, "B"}, {3, "ELB"}, {4, "W"}, {5, "ELW"}, {6, "BW"}, {7, "ELBW"},
    };
    ChessBoardModel m;
    // Cells (0, 0) to (3, 0) hold, in order, nothing, a letter, a black stone and a white stone,
    // matching the kinds array below.
    put(m, 1, 0, 'C', 255);
    put(m, 2, 0, kStoneBlack, 1);
    put(m, 3, 0, kStoneWhite, 2);
    const char kinds[] = {'E', 'L', 'B', 'W'};
    for (const auto& [mask, accepted] : table) {
        m.clickMask = mask;
        for (int x = 0; x < 4; ++x) {
            // A cell should be accepted exactly when its kind letter appears in the mask's string.
            const bool expected = accepted.find(kinds[x]) != std::string::npos;
            EXPECT_EQ(m.canClick(uint8_t(x), 0), expected) << "mask " << int(mask) << " cell " << kinds[x];
        }
        EXPECT_FALSE(m.canClick(kNoCell, kNoCell)) << "mask " << int(mask);
    }
}

// Once trial mode is on, canClick looks at trialCells, so a trial stone placed on a main cell that
// is empty makes that cell refused under mask 1.
TEST(ChessBoardModelTest, InTrialModeEmptinessIsReadFromTheTrialBoard)
{
    ChessBoardModel m;
    put(m, 5, 5, 'A', 255);
    m.trialMode = true;
    m.clickMask = 1;
    m.trialCells[boardIndex(4, 4)] = {kStoneBlack, 11}; // trial stone on an empty main cell
    m.trialCells[boardIndex(5, 5)] = {kStoneWhite, 12}; // trial stone on a main letter
    EXPECT_FALSE(m.canClick(4, 4));
    // The main board holds a letter here while the trial board has a white stone, and the cell is
    // expected to stay clickable.
    EXPECT_TRUE(m.canClick(5, 5));
    EXPECT_TRUE(m.canClick(6, 6));
}

// Traced from the rows at s = 1, the pair normally sits 60 either side of the touch and 100 above
// it: (360, 360) gives 300 and 420 at height 460. Near the top the pair drops 100 below the touch:
// 650 gives 550, and 571 gives 471 while 570 still gets 670. Near the left edge cancel moves onto
// the touch and OK sits 120 to its right (50 gives 50 and 170). Near the right edge OK sits on the
// touch and cancel 120 to its left (700 gives 580 and 700).
TEST(ChessBoardModelTest, ConfirmButtonsSitAboveOrBelowTheTouchAndStayOnTheBoard)
{
    struct Case {
        float s, px, py;
        BoardPoint cancel, ok;
    };
    const Case cases[] = {
        {1, 50, 650, {50, 550}, {170, 550}},      {1, 360, 360, {300, 460}, {420, 460}},
        {1, 700, 100, {580, 200}, {700, 200}},    {1, 90, 570, {30, 670}, {150, 670}}, // bounds are strict
        {1, 630, 571, {570, 471}, {690, 471}},    {0.5f, 20, 300, {20, 250}, {80, 250}}, // offsets scale with s
        {0.5f, 300, 100, {270, 150}, {330, 150}},
    };
    // At s = 0.5 every offset halves, so (20, 300) puts cancel at 20 and OK at 80, both 50 below
    // the touch.
    for (const Case& c : cases) {
        ChessBoardModel m;
        m.scale = c.s;
        const ConfirmButtonPlaces places = m.confirmButtonPlaces({c.px, c.py});
        EXPECT_FLOAT_EQ(places.cancel.x, c.cancel.x) << c.px << "," << c.py;
        EXPECT_FLOAT_EQ(places.cancel.y, c.cancel.y) << c.px << "," << c.py;
        EXPECT_FLOAT_EQ(places.ok.x, c.ok.x) << c.px << "," << c.py;
        EXPECT_FLOAT_EQ(places.ok.y, c.ok.y) << c.px << "," << c.py;
    }
}

TEST(ChessBoardModelTest, TrialPlayContinuesTheGameAndBacksOffItsOwnStones)
{
    ChessBoardModel m;
    playStones(m, 12);
    // Stones 11 and 12 stay in cells (10, 0) and (11, 0) but lie above the count, so enterTrial
    // must not copy them.
    m.moveCount = 10; // 11 and 12 are hidden and stay behind
    put(m, 10, 10, 'A', 255);
    put(m, 11, 11, 'B', 255);
    m.clickMask = 4;
    m.lastMoveX = 9;
    m.lastMoveY = 0;

    // Entering trial mode copies the visible stones and all letters and starts trialCount at
    // moveCount. It saves the click mask and switches to mask 1, and clears the last-move mark.
    m.enterTrial();
    EXPECT_TRUE(m.trialMode);
    EXPECT_EQ(m.trialCount, 10);
    EXPECT_EQ(m.clickMask, 1);
    EXPECT_EQ(m.savedClickMask, 4);
    EXPECT_EQ(m.lastMoveX, kNoCell);
    int stones = 0, letters = 0;
    for (const tagBoardCell& cell : m.trialCells) {
        stones += ChessBoardModel::isStone(cell.colour);
        letters += ChessBoardModel::isLetter(cell.colour);
    }
    EXPECT_EQ(stones, 10);
    EXPECT_EQ(letters, 2);
    EXPECT_EQ(m.trialCells[boardIndex(10, 0)].colour, 0) << "hidden move 11 is not copied";

    // The first trial stone continues the game's numbering: 10 + 1 = 11, which is odd, so it is
    // black.
    ASSERT_TRUE(m.placeTrialStone(7, 7));
    EXPECT_EQ(m.trialCells[boardIndex(7, 7)].colour, kStoneBlack);
    EXPECT_EQ(m.trialCells[boardIndex(7, 7)].number, 11);
    EXPECT_FALSE(m.placeTrialStone(7, 7)) << "occupied";
    EXPECT_FALSE(m.placeTrialStone(kNoCell, kNoCell));
    // A letter cell accepts a trial stone, which replaces the letter only on the trial board. It
    // becomes move 12, even, so white.
    ASSERT_TRUE(m.placeTrialStone(10, 10)) << "a letter takes a stone";
    EXPECT_EQ(m.trialCells[boardIndex(10, 10)].colour, kStoneWhite);
    EXPECT_EQ(m.trialCells[boardIndex(10, 10)].number, 12);
    EXPECT_EQ(m.trialCount, 12);
    EXPECT_EQ(at(m, 10, 10).colour, 'A') << "the main board is untouched";

    // Taking back removes the highest-numbered trial stone only. The stone numbered 11 and the
    // letter copied at (11, 11) remain.
    EXPECT_TRUE(m.trialBackOne());
    EXPECT_EQ(m.trialCount, 11);
    EXPECT_EQ(m.trialCells[boardIndex(10, 10)].colour, 0);
    EXPECT_EQ(m.trialCells[boardIndex(7, 7)].colour, kStoneBlack);
    EXPECT_EQ(m.trialCells[boardIndex(11, 11)].colour, 'B') << "letters are not taken back";

    while (m.trialCount > 0) EXPECT_TRUE(m.trialBackOne());
    // At trialCount 0 nothing is left to remove, so the call reports false. The copied game stones
    // were removed along the way, as (0, 0) shows.
    EXPECT_FALSE(m.trialBackOne());
    EXPECT_EQ(m.trialCells[boardIndex(0, 0)].colour, 0);

    // leaveTrial hands back the mask saved on entry so that the owner's click rules return.
    EXPECT_EQ(m.leaveTrial(), 4);
    EXPECT_FALSE(m.trialMode);
}

// Stones numbered above trialCount are emptied. Stones at or below it, and letters (number 255),
// stay.
TEST(ChessBoardModelTest, DroppingTrialStonesKeepsThoseUpToTheCount)
{
    ChessBoardModel m;
    m.trialCells[0] = {kStoneBlack, 1};
    m.trialCells[1] = {kStoneWhite, 2};
    m.trialCells[2] = {'D', 255};
    m.trialCount = 1;
    m.dropTrialStonesAboveCount();
    EXPECT_EQ(m.trialCells[0].colour, kStoneBlack);
    EXPECT_EQ(m.trialCells[1].colour, 0);
    EXPECT_EQ(m.trialCells[2].colour, 'D');
}

// Expected values are the winning colour code, with 0 for no five. A line counts when the given
// cell belongs to a run of five or more of one colour through it, along a row, a column or either
// diagonal. Letters, gaps, an empty start cell and coordinates off the board give 0.
TEST(ChessBoardModelTest, CheckFiveFindsFiveOrMoreOfOneColour)
{
    struct Line {
        const char* name;
        std::vector<std::pair<int, int>> black, white, letters;
        int x, y;
        uint8_t expected;
    };
    const std::vector<std::pair<int, int>> none;
    const Line lines[] = {
        {"row of five, middle", {{3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}}, none, none, 5, 7, 1},
        {"row of five, end", {{3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}}, none, none, 3, 7, 1},
        {"six, middle stone", {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}, none, none, 4, 2, 1},
        {"four only", {{3, 7}, {4, 7}, {5, 7}, {6, 7}}, none, none, 4, 7, 0},
        {"broken by a gap", {{3, 7}, {4, 7}, {6, 7}, {7, 7}, {8, 7}}, none, none, 7, 7, 0},
        {"broken by white", {{3, 7}, {4, 7}, {6, 7}, {7, 7}}, {{5, 7}}, none, 4, 7, 0},
        {"column at the edge", {{0, 10}, {0, 11}, {0, 12}, {0, 13}, {0, 14}}, none, none, 0, 14, 1},
        {"corner diagonal", {{10, 4}, {11, 3}, {12, 2}, {13, 1}, {14, 0}}, none, none, 14, 0, 1},
        {"falling diagonal", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, none, none, 2, 2, 1},
        {"white five", none, {{9, 5}, {9, 6}, {9, 7}, {9, 8}, {9, 9}}, none, 9, 9, 2},
        {"letter never counts", {{3, 7}, {4, 7}, {6, 7}, {7, 7}}, none, {{5, 7}}, 4, 7, 0},
        {"five letters", none, none, {{3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}}, 5, 7, 0},
        {"empty cell in a gap", {{3, 7}, {4, 7}, {6, 7}, {7, 7}}, none, none, 5, 7, 0},
        {"off the board", {{3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}}, none, none, 15, 7, 0},
    };
    for (const Line& line : lines) {
        ChessBoardModel m;
        for (auto [x, y] : line.black) put(m, x, y, kStoneBlack, 1);
        for (auto [x, y] : line.white) put(m, x, y, kStoneWhite, 2);
        for (auto [x, y] : line.letters) put(m, x, y, 'A', 255);
        EXPECT_EQ(int(m.checkFive(uint8_t(line.x), uint8_t(line.y))), int(line.expected)) << line.name;
    }
}

// Taking back one move removes the last counted stone and every stone numbered above the count.
// With count 5 and stones 6 and 7 hidden, stones 5, 6 and 7 go and the count drops to 4.
TEST(ChessBoardModelTest, TakeBackOneRemovesTheLastMoveAndHiddenLaterOnes)
{
    ChessBoardModel m;
    playStones(m, 7);
    m.moveCount = 5; // 6 and 7 hidden
    put(m, 8, 8, 'A', 255);
    ASSERT_TRUE(m.takeBackOne());
    EXPECT_EQ(m.moveCount, 4);
    EXPECT_EQ(at(m, 3, 0).colour, kStoneWhite) << "move 4 stays";
    for (int x : {4, 5, 6}) EXPECT_EQ(at(m, x, 0).colour, 0) << "move " << x + 1;
    EXPECT_EQ(at(m, 8, 8).colour, 'A') << "a letter is not a move";

    while (m.moveCount > 0) ASSERT_TRUE(m.takeBackOne());
    EXPECT_FALSE(m.takeBackOne());
    EXPECT_EQ(at(m, 0, 0).colour, 0);
}

// setBoard replaces the whole main board from parallel colour and number arrays. It drops any
// number whose colour is 0, clears the last move and leaves moveCount alone.
TEST(ChessBoardModelTest, SetBoardCopiesTheRulesBoardsAndKeepsTheCount)
{
    ChessBoardModel m;
    put(m, 14, 14, kStoneBlack, 9);
    m.lastMoveX = m.lastMoveY = 3;
    m.moveCount = 9;
    uint8_t colours[kBoardCells] = {};
    uint8_t numbers[kBoardCells] = {};
    colours[boardIndex(7, 7)] = kStoneBlack;
    numbers[boardIndex(7, 7)] = 1;
    colours[boardIndex(7, 8)] = 'B';
    numbers[boardIndex(7, 8)] = 255;
    numbers[boardIndex(1, 1)] = 4; // a number without a colour is dropped
    m.setBoard(colours, numbers);
    EXPECT_EQ(at(m, 7, 7).colour, kStoneBlack);
    EXPECT_EQ(at(m, 7, 7).number, 1);
    EXPECT_EQ(at(m, 7, 8).colour, 'B');
    EXPECT_EQ(at(m, 1, 1).number, 0);
    EXPECT_EQ(at(m, 14, 14).colour, 0);
    EXPECT_EQ(m.lastMoveX, kNoCell);
    EXPECT_EQ(m.moveCount, 9);
}

// clear resets only the main game: cells, count, alterations, the showAlterations flag and the
// last move. Trial mode, trial cells and numberBase survive. trialCount is 7 because the six
// copied stones are followed by one placed stone.
TEST(ChessBoardModelTest, ClearEmptiesTheMainBoardButLeavesTrialState)
{
    ChessBoardModel m;
    playStones(m, 6);
    m.enterTrial();
    m.placeTrialStone(7, 7);
    m.numberBase = 4;
    m.showAlterations = false;
    m.alterations.Add(tagAlterationInfo{1, 1});
    m.lastMoveX = m.lastMoveY = 2;

    m.clear();
    EXPECT_EQ(at(m, 0, 0).colour, 0);
    EXPECT_EQ(m.moveCount, 0);
    EXPECT_EQ(m.alterations.GetSize(), 0);
    EXPECT_TRUE(m.showAlterations);
    EXPECT_EQ(m.lastMoveX, kNoCell);
    EXPECT_TRUE(m.trialMode);
    EXPECT_EQ(m.trialCount, 7);
    EXPECT_EQ(m.trialCells[boardIndex(7, 7)].number, 7);
    EXPECT_EQ(m.numberBase, 4);
}

// Traced here: with numberBase 4, stone 6 shows 6 - 4 = "2", and stones 1 to 4 show no number. A
// stone above moveCount 7 (stone 8) is invisible. The last-move flag is set only when the last
// move's stone is numbered above numberBase and the cell is that last move.
TEST(ChessBoardModelTest, CellLooksFollowCountsNumberBaseAndLastMove)
{
    ChessBoardModel m;
    playStones(m, 8);
    m.moveCount = 7;
    m.numberBase = 4;
    put(m, 3, 3, 'C', 255);
    m.lastMoveX = 5; // stone 6
    m.lastMoveY = 0;

    const CellLook six = m.cellLook(5, 0);
    EXPECT_EQ(six.kind, CellLook::kStone);
    EXPECT_TRUE(six.visible);
    EXPECT_TRUE(six.lastMove);
    EXPECT_EQ(six.text, "2");
    EXPECT_EQ(m.cellLook(2, 0).text, "") << "stones up to numberBase carry no number";
    EXPECT_FALSE(m.cellLook(7, 0).visible) << "move 8 is above the count";
    EXPECT_EQ(m.cellLook(8, 0).kind, CellLook::kNothing);

    const CellLook letter = m.cellLook(3, 3);
    EXPECT_EQ(letter.kind, CellLook::kLetter);
    EXPECT_EQ(letter.text, "C");

    m.lastMoveX = 1; // stone 2, not above numberBase: plain image
    EXPECT_FALSE(m.cellLook(1, 0).lastMove);
    EXPECT_FALSE(m.cellLook(5, 0).lastMove);

    EXPECT_STREQ(ChessBoardModel::stoneImage(kStoneBlack, true), "black_stone_last.png");
    EXPECT_STREQ(ChessBoardModel::stoneImage(kStoneWhite, false), "white_stone.png");
}

// Alternatives stand in for the fifth stone only while the count is exactly 5, showAlterations is
// on and trial mode is off. The stone at (4, 0) is then hidden and the earlier stones stay
// visible.
TEST(ChessBoardModelTest, AlternativesReplaceTheFifthStoneAtMoveFiveOnly)
{
    ChessBoardModel m;
    playStones(m, 6);
    for (uint8_t x : {10, 11, 12}) m.alterations.Add(tagAlterationInfo{x, 10});
    m.moveCount = 5;
    EXPECT_TRUE(m.alternativesShown());
    EXPECT_TRUE(m.cellLook(4, 0).replacedByAlternatives);
    EXPECT_FALSE(m.cellLook(4, 0).visible);
    EXPECT_TRUE(m.cellLook(3, 0).visible);

    m.moveCount = 6;
    EXPECT_FALSE(m.alternativesShown());
    EXPECT_TRUE(m.cellLook(4, 0).visible);

    m.moveCount = 5;
    m.showAlterations = false;
    EXPECT_FALSE(m.alternativesShown());
    m.showAlterations = true;
    m.enterTrial();
    EXPECT_FALSE(m.alternativesShown());
    EXPECT_TRUE(m.cellLook(4, 0).visible);
    // Alternative labels count from 1, so index 2 reads "A3".
    EXPECT_EQ(ChessBoardModel::alternativeText(2), "A3");
}

// A region of n covers 2n - 1 cells per side, centred on (7, 7): n = 3 gives 5 pitches of 45 *
// 0.5. Values of 0 and 6 are refused.
TEST(ChessBoardModelTest, MoveRegionIsASquareOfOddSideAroundTheCentre)
{
    ChessBoardModel m;
    m.scale = 0.5f;
    BoardPoint from, to;
    ASSERT_TRUE(m.moveRegionRect(3, from, to));
    EXPECT_FLOAT_EQ(to.x - from.x, 5 * 45 * 0.5f);
    EXPECT_FLOAT_EQ(from.x + (to.x - from.x) / 2, m.cellCentre(7, 7).x);
    EXPECT_FLOAT_EQ(from.y + (to.y - from.y) / 2, m.cellCentre(7, 7).y);
    ASSERT_TRUE(m.moveRegionRect(1, from, to));
    EXPECT_FLOAT_EQ(to.y - from.y, 45 * 0.5f);
    EXPECT_FALSE(m.moveRegionRect(0, from, to));
    EXPECT_FALSE(m.moveRegionRect(6, from, to));
}

// A model handed a cell source reads every main cell there - drawing,
// clicks, five detection and the copy into the trial board - and never its
// own cells, which here hold a white stone everywhere.
TEST(ChessBoardModelTest, AHandedInCellSourceIsTheMainBoard)
{
    ChessBoardModel game; // as a source: stones, letters and a hidden stone
    playStones(game, 12);
    // Numbers 23 to 27 lie above the count of 10, yet the check at the end still expects checkFive
    // to find this black five.
    for (int x = 3; x < 8; ++x) put(game, x, 9, kStoneBlack, uint8_t(20 + x));
    put(game, 10, 10, 'A', 255);

    ChessBoardModel shown;
    // The shown model's own cells all hold white stones, so any read that misses the source would
    // show up as a mismatch.
    for (tagBoardCell& cell : shown.cells) cell = {kStoneWhite, 1};
    shown.setCellSource(&game);
    for (ChessBoardModel* m : {&game, &shown}) {
        m->moveCount = 10;
        m->lastMoveX = 9;
        m->lastMoveY = 0;
    }
    // Every cell is compared for its look, for five detection and for clicks under each single
    // mask bit, so no read path can fall back to the model's own cells unnoticed.
    for (int x = 0; x < kBoardSize; ++x) {
        for (int y = 0; y < kBoardSize; ++y) {
            const CellLook want = game.cellLook(x, y), got = shown.cellLook(x, y);
            ASSERT_EQ(got.kind, want.kind) << x << "," << y;
            ASSERT_EQ(got.colour, want.colour) << x << "," << y;
            ASSERT_EQ(got.visible, want.visible) << x << "," << y;
            ASSERT_EQ(got.lastMove, want.lastMove) << x << "," << y;
            ASSERT_EQ(got.text, want.text) << x << "," << y;
            ASSERT_EQ(shown.checkFive(uint8_t(x), uint8_t(y)), game.checkFive(uint8_t(x), uint8_t(y))) << x << "," << y;
            for (uint8_t mask : {1, 2, 4}) {
                game.clickMask = shown.clickMask = mask;
                ASSERT_EQ(shown.canClick(uint8_t(x), uint8_t(y)), game.canClick(uint8_t(x), uint8_t(y)))
                    << x << "," << y << " mask " << int(mask);
            }
        }
    }
    EXPECT_EQ(shown.checkFive(5, 9), kStoneBlack);

    // Entering trial mode through a source must copy the same ten visible stones and the same
    // letter that the source copies into its own trial board.
    game.enterTrial();
    shown.enterTrial();
    EXPECT_EQ(shown.trialCount, 10);
    for (int i = 0; i < kBoardCells; ++i) {
        ASSERT_EQ(shown.trialCells[i].colour, game.trialCells[i].colour) << i;
        ASSERT_EQ(shown.trialCells[i].number, game.trialCells[i].number) << i;
    }

    // With the source cleared, mainCell reads the model's own white-filled cells again.
    shown.setCellSource(nullptr);
    EXPECT_EQ(shown.mainCell(boardIndex(10, 10)).colour, kStoneWhite) << "its own cells again";
}

} // namespace
