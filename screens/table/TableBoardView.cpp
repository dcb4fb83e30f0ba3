// The table window's board calls, on the board widget the screen made.

#include "screens/table/TableBoardView.h"

#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/ui/UIButton.h"
#include "game/board/ChessBoard.h"
#include "screens/table/TableBoardDrawing.h"
#include "screens/table/TableClocks.h"
#include "screens/table/TableLayer.h"

// Rebuilds a whole board in one editCells pass. The cells are the game's, so only the last-move
// point and the shown move count are written, and the caption is carried across the clear.
void drawTableBoardCells(ChessBoard& board, const TableBoardCells& cells)
{
    // A reload keeps the rule and time caption; clear() empties it, and only
    // the rules, the scene, the game start and the table name write it again.
    const std::string caption = board.getCaptionLabel() ? board.getCaptionLabel()->getString() : std::string();
    // The cells are the game's, read through the board's cell source.
    board.editCells([&](ChessBoardModel& model) {
        // Clearing inside the edit makes the wipe and the new marks end in the one redraw the edit
        // makes.
        board.clear();
        model.lastMoveX = cells.lastX;
        model.lastMoveY = cells.lastY;
        model.moveCount = cells.shownMoves;
        board.redraw(); // runs once, when the edit ends
    });
    // An empty caption is not written back, so a board that had none keeps none.
    if (!caption.empty()) board.setCaption(caption);
}

void placeTableStone(ChessBoard& board, uint8_t x, uint8_t y)
{
    // Off-board coordinates are dropped before any edit, so neither the last-move point nor the
    // click effect moves.
    if (!onBoard(x, y)) return;
    board.editCells([&](ChessBoardModel& model) {
        model.lastMoveX = x;
        model.lastMoveY = y;
        board.redraw();
    });
    // In trial mode the stone gets its last-move point but no click effect.
    if (!board.model().trialMode) board.showClickEffect(x, y);
}

// Asked of the layer on each call rather than cached, so calls made before the screen builds the
// widget see null and do nothing.
ChessBoard* TableBoardView::board() const
{
    return _table.board();
}

void TableBoardView::boardClear()
{
    if (board()) board()->clear();
}

// Colour and number are not passed on, because the board reads the stone from the game through its
// cell source.
void TableBoardView::boardPlaceStone(uint8_t x, uint8_t y, uint8_t, uint8_t)
{
    if (board()) placeTableStone(*board(), x, y);
}

void TableBoardView::boardSetCell(uint8_t x, uint8_t y, uint8_t, uint8_t)
{
    if (board() && onBoard(x, y)) board()->redraw();
}

void TableBoardView::boardRebuild(const TableBoardCells& cells)
{
    if (board()) drawTableBoardCells(*board(), cells);
}

void TableBoardView::boardSetMoveCount(uint8_t count)
{
    if (board()) board()->setMoveCount(count);
}

void TableBoardView::boardSetClickMask(uint8_t mask)
{
    if (board()) board()->setClickMask(mask);
}

void TableBoardView::boardSetTrialMode(bool on)
{
    if (board()) board()->setTrialMode(on);
}

bool TableBoardView::boardInTrialMode() const
{
    return board() && board()->model().trialMode;
}

void TableBoardView::boardTrialBackOne()
{
    if (board()) board()->trialBackOne();
}

void TableBoardView::boardHideMarks()
{
    if (!board()) return;
    // Both marks are switched off, with zero for the coordinate arguments.
    board()->showFiveLine(false, 0, 0, 0, 0);
    board()->showForbiddenPoint(false, 0, 0);
}

void TableBoardView::boardPlayStartAnimation(uint8_t mode)
{
    if (board()) board()->playStartAnimation(mode);
}

void TableBoardView::boardHideOffers()
{
    if (!board()) return;
    // An empty list drops the offered points, and the redraw removes them; the OK and Cancel
    // buttons are then hidden where they exist.
    board()->setAlterations(ChessBoardModel::AlterationList());
    board()->redraw();
    if (board()->getOkButton()) board()->getOkButton()->setVisible(false);
    if (board()->getCancelButton()) board()->getCancelButton()->setVisible(false);
}

void TableBoardView::boardSetOffers(const tagAlterationInfo* points, size_t count)
{
    if (!board()) return;
    ChessBoardModel::AlterationList offers;
    // Copies count entries, so points must hold at least that many; a count of zero sets an empty
    // list. Unlike boardHideOffers, no redraw follows.
    for (size_t i = 0; i < count; ++i) offers.Add(points[i]);
    board()->setAlterations(offers);
}

void TableBoardView::boardShowFiveLine(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2)
{
    if (board()) board()->showFiveLine(true, x1, y1, x2, y2);
}

void TableBoardView::boardShowForbiddenPoint(uint8_t x, uint8_t y)
{
    if (board()) board()->showForbiddenPoint(true, x, y);
}

void TableBoardView::boardShowMoveRegion(uint8_t k)
{
    if (board()) board()->showMoveRegion(k);
}

void TableBoardView::boardShowOffers(bool shown)
{
    if (!board()) return;
    // The flag is changed inside an edit so that the redraw shows the new setting.
    board()->editCells([&](ChessBoardModel& model) {
        model.showAlterations = shown;
        board()->redraw();
    });
}

void TableBoardView::boardSetLastMove(uint8_t x, uint8_t y)
{
    if (!board() || !onBoard(x, y)) return;
    board()->editCells([&](ChessBoardModel& model) {
        model.lastMoveX = x;
        model.lastMoveY = y;
        board()->redraw();
    });
}

void TableBoardView::boardShowClickEffect(uint8_t x, uint8_t y)
{
    if (board() && onBoard(x, y)) board()->showClickEffect(x, y);
}

void TableBoardView::setCaption(const std::u16string& text)
{
    if (board()) board()->setCaption(toUtf8String(text));
}
