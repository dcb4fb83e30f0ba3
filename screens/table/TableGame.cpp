/*
 * Keeps the game logic's board and the board view in step. replay checks a whole server move list,
 * then rebuilds the logic and a TableBoardCells image from it, while cells and boardCell read the
 * logic's colour and number boards. _shownMoves is the review position: the review helpers derive
 * a target from it and the logic's move count, and the view methods push that target to the board
 * view through showMoves with a back or next sound. In trial mode each view step hides the marks
 * and stops, except viewBack, which steps the trial instead.
 */
#include "screens/table/TableGame.h"

#include "game/rules/BoardDefs.h"
#include "screens/table/ITableBoardView.h"
#include "screens/table/ITableWindowView.h"
#include "screens/table/TableMoveRecords.h"
#include "screens/table/TablePayload.h"

#include <algorithm>

namespace {

bool gameIsStone(uint8_t colour)
{
    return colour == kStoneBlack || colour == kStoneWhite;
}
bool gameIsPass(uint8_t colour)
{
    return colour == kPassBlack || colour == kPassWhite;
}
bool gameIsLetter(uint8_t colour)
{
    return colour >= kLetterFirst && colour <= kLetterLast;
}
bool gameCellHoldsStone(uint8_t colour)
{
    // This is replay's occupancy test: any colour from 1 to 64 already on a cell blocks a further
    // stone or letter there.
    return colour >= 1 && colour <= 64;
}
// Four shown moves become five while fifth-move candidates wait, so that
// the candidates show.
uint8_t reviewWithMarks(uint8_t count, bool marks)
{
    // With marks, 4 becomes 5; 3 stays 3, and 4 without marks stays 4.
    return count == 4 && marks ? 5 : count;
}

} // namespace

TableBoardCells TableGame::cells(uint8_t shown) const
{
    TableBoardCells cells;
    const uint8_t* colours = _logic.GetColourBoard();
    const uint8_t* numbers = _logic.GetNumberBoard();
    std::copy(colours, colours + kBoardCells, cells.colours);
    std::copy(numbers, numbers + kBoardCells, cells.numbers);
    // The last move counts only if it is a stone on the board, so a pass leaves kNoCell.
    if (const tagStoneInfo* last = _logic.GetLastMove()) {
        if (onBoard(last->x, last->y) && (last->colour == kStoneBlack || last->colour == kStoneWhite)) {
            cells.lastX = last->x;
            cells.lastY = last->y;
        }
    }
    cells.shownMoves = shown;
    return cells;
}

tagBoardCell TableGame::boardCell(int index) const
{
    const uint8_t colour = _logic.GetColourBoard()[index];
    // Letters report number 255, whatever the logic's number board holds.
    return {colour, gameIsLetter(colour) ? uint8_t(255) : _logic.GetNumberBoard()[index]};
}

bool TableGame::replay(const uint8_t* records, size_t count, TableBoardCells& cells)
{
    // The first pass checks the whole list before the logic is touched, so a refused list leaves
    // the game and the cells as they were.
    uint8_t occupied[kBoardCells] = {};
    size_t moves = 0;
    for (size_t i = 0; i < count; ++i) {
        // Each record is three bytes (x, y and colour), so records must hold 3 × count bytes.
        const uint8_t* record = records + 3 * i;
        const uint8_t x = record[0];
        const uint8_t y = record[1];
        const uint8_t colour = record[2];
        // Passes must carry on-board coordinates too, or the list is refused.
        if (!onBoard(x, y)) return false;
        uint8_t& cell = occupied[boardIndex(x, y)];
        if (gameIsPass(colour)) {
            ++moves;
        } else if (gameIsStone(colour)) {
            if (gameCellHoldsStone(cell)) return false;
            cell = colour;
            ++moves;
        } else if (gameIsLetter(colour)) {
            if (gameCellHoldsStone(cell)) return false;
            // Letters take a cell but do not count as moves.
            cell = colour;
        } else {
            return false;
        }
        // Any stones and passes beyond kMaxMoves cause the list to be refused.
        if (moves > kMaxMoves) return false;
    }

    // The rebuilt moves keep the game's fifth-move offers (a scene sets them
    // before its move list arrives).
    const CGameLogic::MarkList offers = _logic.GetMarkList();
    _logic.Reset();
    _logic.SetAlterations(offers);
    cells = TableBoardCells();
    uint8_t shown = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* record = records + 3 * i;
        const uint8_t x = record[0];
        const uint8_t y = record[1];
        const uint8_t colour = record[2];
        const int index = boardIndex(x, y);
        if (gameIsPass(colour)) {
            // shown follows the count that Pass and PlaceStone return, so it ends at the last
            // move's count; letters leave it unchanged, and an empty list gives 0.
            shown = uint8_t(_logic.Pass(colour == kPassBlack));
        } else if (gameIsLetter(colour)) {
            _logic.SetStone(x, y, colour);
            cells.colours[index] = colour;
            cells.numbers[index] = 255;
        } else {
            shown = uint8_t(_logic.PlaceStone(x, y, colour));
            cells.colours[index] = colour;
            cells.numbers[index] = shown;
            cells.lastX = x;
            cells.lastY = y;
        }
    }
    _shownMoves = shown;
    cells.shownMoves = shown;
    return true;
}

int TableGame::reviewBackFive() const
{
    const uint8_t s = _shownMoves;
    if (s == 0) return -1;
    // This steps five back, floored at 0: 12 shown gives 7, 3 shown gives 0, and none shown gives
    // -1 (nothing to do).
    return s < 6 ? 0 : s - 5;
}

int TableGame::reviewBack() const
{
    return _shownMoves == 0 ? -1 : _shownMoves - 1;
}

int TableGame::reviewForward() const
{
    const uint16_t t = _logic.GetMoveCount();
    const uint8_t s = _shownMoves;
    // This steps one on, including the offer step: with 3 of 4 shown, offers give 5 and no offers
    // give 4.
    if (s < t) return reviewWithMarks(uint8_t(s + 1), hasOffers());
    // With all four moves shown, offers give 5 and no offers give s; any other full position gives
    // -1.
    if (t == 4) return hasOffers() ? 5 : s;
    return -1;
}

int TableGame::reviewForwardFive() const
{
    const uint16_t t = _logic.GetMoveCount();
    const uint8_t s = _shownMoves;
    // With 2 of 10 shown the result is 7; with 6 of 10 shown it falls to the end, 10.
    if (s + 4 < t) return s + 5;
    if (s >= t) return -1;
    return reviewWithMarks(uint8_t(t), hasOffers());
}

int TableGame::reviewLast() const
{
    const uint16_t t = _logic.GetMoveCount();
    const uint8_t s = _shownMoves;
    // Any position other than the end jumps there, and with four moves and offers the end is 5.
    if (s != t) return reviewWithMarks(uint8_t(t), hasOffers());
    if (t == 4) return hasOffers() ? 5 : s;
    return -1;
}

bool TableGame::stonesFit(const tagStoneInfo* stones, size_t count) const
{
    // The batch must fit under kMaxMoves, land only on empty cells, and name no cell twice.
    if (_logic.GetMoveCount() + count > kMaxMoves) return false;
    for (size_t i = 0; i < count; ++i) {
        if (_logic.GetColour(stones[i].x, stones[i].y) != 0) return false;
        for (size_t j = 0; j < i; ++j)
            if (stones[j].x == stones[i].x && stones[j].y == stones[i].y) return false;
    }
    return true;
}

void TableGame::showMoves(uint8_t count)
{
    _shownMoves = count;
    // This keeps the review position and the board view's count in step, whereas rebuildBoard
    // redraws every cell.
    _board.boardSetMoveCount(count);
}

void TableGame::rebuildBoard(uint8_t shown)
{
    _shownMoves = shown;
    _board.boardRebuild(cells(shown));
}

bool TableGame::ownColourHasStone(uint16_t chair, uint16_t blackSide) const
{
    if (!TablePayload::isChair(chair, false)) return false;
    const bool black = chair == blackSide;
    // A chair plays black only when it equals blackSide; every other accepted chair is counted as
    // white.
    return (black ? _logic.GetBlackCount() : _logic.GetWhiteCount()) > 0;
}

// ---- The review toolbar ----

void TableGame::viewFirst()
{
    _board.boardHideMarks();
    if (_board.boardInTrialMode()) return;
    showMoves(0);
    _window.playSound(tablesound::kBack);
}

void TableGame::viewBackFive(bool openingHolds)
{
    _board.boardHideMarks();
    if (_board.boardInTrialMode()) return;
    // The opening hold stops only the five-back step, and only after the marks are hidden.
    if (openingHolds) return;
    const int shown = reviewBackFive();
    if (shown < 0) return;
    showMoves(uint8_t(shown));
    _window.playSound(tablesound::kBack);
}

void TableGame::viewBack()
{
    _board.boardHideMarks();
    // In trial mode, back steps the trial rather than the review and plays no sound.
    if (_board.boardInTrialMode()) {
        _board.boardTrialBackOne();
        return;
    }
    const int shown = reviewBack();
    if (shown < 0) return;
    showMoves(uint8_t(shown));
    _window.playSound(tablesound::kBack);
}

void TableGame::viewForward()
{
    _board.boardHideMarks();
    if (_board.boardInTrialMode()) return;
    const int shown = reviewForward();
    if (shown < 0) return;
    showMoves(uint8_t(shown));
    _window.playSound(tablesound::kNext);
}

void TableGame::viewForwardFive()
{
    _board.boardHideMarks();
    if (_board.boardInTrialMode()) return;
    const int shown = reviewForwardFive();
    if (shown < 0) return;
    showMoves(uint8_t(shown));
    _window.playSound(tablesound::kNext);
}

void TableGame::viewLast()
{
    _board.boardHideMarks();
    if (_board.boardInTrialMode()) return;
    const int shown = reviewLast();
    if (shown < 0) return;
    showMoves(uint8_t(shown));
    _window.playSound(tablesound::kNext);
}
