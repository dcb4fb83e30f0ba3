// The game sub-model on its own: a move list taken whole or not at all, and
// the board it hands the screen.

#include "screens/table/TableGame.h"
#include "tests/support/QuietTableView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TableGameReplay, ARefusedListLeavesTheGameAndItsOffersAsTheyWere)
{
    qptest::QuietTableView view;
    TableGame game{view, view};
    game.logic().PlaceStone(7, 7, kStoneBlack);
    CGameLogic::MarkList offers;
    offers.Add(tagAlterationInfo{3, 4});
    game.logic().SetAlterations(offers);
    game.setShownMoves(1);

    struct Case {
        const char* why;
        std::vector<uint8_t> records;
    };
    std::vector<uint8_t> tooLong;
    for (int i = 0; i < 256; ++i) tooLong.insert(tooLong.end(), {0, 0, kPassBlack});
    const Case refused[] = {
        {"stone on a stone", {7, 7, kStoneBlack, 7, 7, kStoneWhite}},
        {"letter on a stone", {1, 1, kStoneBlack, 1, 1, kLetterFirst}},
        {"off the board", {15, 0, kStoneBlack}},
        {"unknown colour", {2, 2, 9}},
        {"more than 255 moves", tooLong},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.why);
        TableBoardCells cells;
        EXPECT_FALSE(game.replay(c.records.data(), c.records.size() / 3, cells));
        EXPECT_EQ(game.logic().GetMoveCount(), 1);
        EXPECT_EQ(game.logic().GetColour(7, 7), kStoneBlack);
        EXPECT_EQ(game.logic().GetMarkList().GetSize(), 1);
        EXPECT_EQ(game.shownMoves(), 1);
    }

    // Taken: the moves replace the game's, the offers stay, all is shown and
    // the board the screen draws matches the game's.
    const uint8_t list[] = {7, 7, kStoneBlack, 8, 8, kStoneWhite, 0, 0, kPassBlack, 2, 2, kLetterFirst};
    TableBoardCells cells;
    ASSERT_TRUE(game.replay(list, 4, cells));
    EXPECT_EQ(game.logic().GetMoveCount(), 3);
    EXPECT_EQ(game.logic().GetMarkList().GetSize(), 1);
    EXPECT_EQ(game.shownMoves(), 3);
    EXPECT_EQ(cells.shownMoves, 3);
    EXPECT_EQ(cells.lastX, 8);
    EXPECT_EQ(cells.lastY, 8);
    EXPECT_EQ(cells.colours[boardIndex(2, 2)], kLetterFirst);
    EXPECT_EQ(cells.numbers[boardIndex(2, 2)], 255);
    const TableBoardCells drawn = game.cells(3);
    for (int i = 0; i < kBoardCells; ++i) EXPECT_EQ(drawn.colours[i], cells.colours[i]) << i;
    EXPECT_EQ(drawn.numbers[boardIndex(8, 8)], 2);
    EXPECT_EQ(drawn.shownMoves, 3);
}

} // namespace
