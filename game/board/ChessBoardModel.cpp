/*
 * Implements the board model's geometry, hit test, click rules and the main- and trial-board
 * bookkeeping that the view reads before drawing. Geometry maps cells to points on a 720-unit
 * board times scale, with row 0 at the top. moveCount and trialCount decide which numbered stones
 * show. enterTrial copies the shown main board onto trialCells, so trial play never writes the
 * main cells or a handed-in cell source. cellLook combines these into one drawing decision per
 * cell.
 */
#include "game/board/ChessBoardModel.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>

BoardPoint ChessBoardModel::cellCentre(int x, int y) const
{
    // Rows count from the top while board space grows upwards: at scale 1 cell (0, 0) centres at
    // (45, 675) and cell (14, 14) at (675, 45).
    return {float(x + 1) * kPitch * scale, float(kBoardSize - y) * kPitch * scale};
}

void ChessBoardModel::cellFromPoint(const BoardPoint& p, uint8_t& x, uint8_t& y) const
{
    const float margin = kPitch * scale / 2;
    const float far = kBoardUnits * scale - margin;
    // The bounds are strict, so at scale 1 only points inside (22.5, 697.5) on both axes hit; the
    // negated test also rejects NaN, for which every comparison is false.
    if (!(p.x > margin && p.x < far && p.y > margin && p.y < far)) {
        x = y = kNoCell;
        return;
    }
    const float pitch = kPitch * scale;
    // Float error at the last cell's outer margin must not give 15.
    int cx = std::min(kBoardSize - 1, int((p.x - margin) / pitch));
    int cy = std::min(kBoardSize - 1, int((p.y - margin) / pitch));
    x = uint8_t(cx);
    // Each cell spans one pitch around its centre: x = 100 gives (100 - 22.5) / 45 = 1.7, so
    // column 1; the row is flipped back so that a point near the top gives row 0.
    y = uint8_t(kBoardSize - 1 - cy);
}

ConfirmButtonPlaces ChessBoardModel::confirmButtonPlaces(const BoardPoint& touch) const
{
    const float s = scale;
    // The buttons go 100 units above the touch, or below it when the touch lies above 570, within
    // 150 units of the top edge at scale 1.
    const float dy = touch.y > 570.f * s ? -100.f : 100.f;
    float cancelDx = -60.f, okDx = 60.f;
    // Cancel and OK normally sit 60 units left and right of the touch; within 90 units of the left
    // edge both move 60 to the right, within 90 of the right edge 60 to the left.
    if (touch.x < 90.f * s) {
        cancelDx = 0.f;
        okDx = 120.f;
    } else if (touch.x > 630.f * s) {
        cancelDx = -120.f;
        okDx = 0.f;
    }
    return {{touch.x + cancelDx * s, touch.y + dy * s}, {touch.x + okDx * s, touch.y + dy * s}};
}

bool ChessBoardModel::moveRegionRect(unsigned n, BoardPoint& from, BoardPoint& to) const
{
    if (n < 1 || n > 5) return false;
    const BoardPoint centre = cellCentre(7, 7);
    // half is n - 0.5 pitches, so the square spans 2n - 1 cells: n = 1 gives 22.5 on each side,
    // the centre cell alone; n = 5 gives 202.5, nine cells.
    const float half = (float(n) - 0.5f) * kPitch * scale;
    from = {centre.x - half, centre.y - half};
    to = {centre.x + half, centre.y + half};
    return true;
}

bool ChessBoardModel::canClick(uint8_t x, uint8_t y) const
{
    // kNoCell is what cellFromPoint returns for a miss, so a miss is never clickable.
    if (x == kNoCell || clickMask == 0 || !onBoard(x, y)) return false;
    const int i = boardIndex(x, y);
    const uint8_t main = mainCell(i).colour;
    // In trial mode emptiness is read from the trial board, but the letter test and the black and
    // white bits still read the main board.
    const uint8_t target = trialMode ? trialCells[i].colour : main;
    if ((clickMask & kMaskEmptyOrLetter) && (target == 0 || isLetter(main))) return true;
    if ((clickMask & kMaskBlack) && main == kStoneBlack) return true;
    if ((clickMask & kMaskWhite) && main == kStoneWhite) return true;
    return false;
}

void ChessBoardModel::clear()
{
    lastMoveX = lastMoveY = kNoCell;
    std::fill(std::begin(cells), std::end(cells), tagBoardCell{});
    alterations.RemoveAll();
    showAlterations = true;
    moveCount = 0;
}

void ChessBoardModel::setBoard(const uint8_t colours[kBoardCells], const uint8_t numbers[kBoardCells])
{
    lastMoveX = lastMoveY = kNoCell;
    std::fill(std::begin(cells), std::end(cells), tagBoardCell{});
    for (int i = 0; i < kBoardCells; ++i) {
        // Numbers are copied only where a colour is set, so an empty cell keeps number 0 whatever
        // the numbers array holds there.
        if (colours[i] == 0) continue;
        cells[i].colour = colours[i];
        cells[i].number = numbers[i];
    }
}

bool ChessBoardModel::takeBackOne()
{
    if (moveCount == 0) return false;
    --moveCount;
    for (tagBoardCell& cell : cells) {
        // Stones above the new count are erased, not hidden: at moveCount 7 a takeback leaves 6
        // and clears stone 7 for good.
        if (isStone(cell.colour) && cell.number > moveCount) cell = tagBoardCell{};
    }
    return true;
}

uint8_t ChessBoardModel::checkFive(uint8_t x, uint8_t y) const
{
    if (x >= kBoardSize || y >= kBoardSize) return 0;
    const uint8_t c = mainCell(boardIndex(x, y)).colour;
    if (c != kStoneBlack && c != kStoneWhite) return 0;
    static const int directions[4][2] = {{1, 0}, {0, 1}, {1, -1}, {1, 1}};
    auto sameAt = [&](int cx, int cy) { return onBoard(cx, cy) && mainCell(boardIndex(cx, cy)).colour == c; };
    for (const auto& d : directions) {
        int count = 0;
        // count leaves out the cell itself, so four same-colour stones in one line, such as two on
        // each side, make five.
        for (int k = 1; sameAt(x + d[0] * k, y + d[1] * k); ++k) ++count;
        for (int k = 1; sameAt(x - d[0] * k, y - d[1] * k); ++k) ++count;
        if (count >= 4) return c;
    }
    return 0;
}

void ChessBoardModel::enterTrial()
{
    trialMode = true;
    savedClickMask = clickMask;
    clickMask = kMaskEmptyOrLetter;
    lastMoveX = lastMoveY = kNoCell;
    std::fill(std::begin(trialCells), std::end(trialCells), tagBoardCell{});
    trialCount = 0;
    for (int i = 0; i < kBoardCells; ++i) {
        const tagBoardCell cell = mainCell(i);
        // Only stones shown at the current moveCount are copied and counted, so trialCount starts
        // at the number of visible stones and its parity picks the next trial colour.
        if (isStone(cell.colour) && cell.number <= moveCount) {
            trialCells[i] = cell;
            ++trialCount;
        } else if (isLetter(cell.colour)) {
            trialCells[i] = cell;
        }
    }
}

uint8_t ChessBoardModel::leaveTrial()
{
    trialMode = false;
    return savedClickMask;
}

void ChessBoardModel::dropTrialStonesAboveCount()
{
    for (tagBoardCell& cell : trialCells) {
        if (isStone(cell.colour) && cell.number > trialCount) cell = tagBoardCell{};
    }
}

bool ChessBoardModel::placeTrialStone(uint8_t x, uint8_t y)
{
    if (!onBoard(x, y)) return false;
    tagBoardCell& cell = trialCells[boardIndex(x, y)];
    if (cell.colour != 0 && !isLetter(cell.colour)) return false;
    // Black on an even count: after five copied stones the next trial stone is white and numbered
    // 6. A letter on the cell is overwritten.
    cell.colour = trialCount % 2 == 0 ? kStoneBlack : kStoneWhite;
    cell.number = uint8_t(trialCount + 1);
    ++trialCount;
    return true;
}

bool ChessBoardModel::trialBackOne()
{
    if (trialCount == 0) return false;
    --trialCount;
    dropTrialStonesAboveCount();
    return true;
}

bool ChessBoardModel::alternativesShown() const
{
    // The alternatives stand in for stone 5 only while exactly five moves are shown on the main
    // board.
    return !trialMode && showAlterations && moveCount == 5 && alterations.GetSize() > 0;
}

CellLook ChessBoardModel::cellLook(int x, int y) const
{
    assert(onBoard(x, y));
    const tagBoardCell cell = shownCell(boardIndex(x, y));
    CellLook look;
    look.colour = cell.colour;
    if (isLetter(cell.colour)) {
        look.kind = CellLook::kLetter;
        look.visible = true;
        look.text = std::string(1, char(cell.colour));
        return look;
    }
    if (!isStone(cell.colour)) return look;
    look.kind = CellLook::kStone;
    look.visible = cell.number <= shownCount();
    look.replacedByAlternatives = !trialMode && look.visible && cell.number == 5 && alternativesShown();
    if (look.replacedByAlternatives) look.visible = false;
    // A stone numbered at or below numberBase never gets the last-move image, even on the last
    // move's cell.
    look.lastMove = x == lastMoveX && y == lastMoveY && int32_t(cell.number) > numberBase;
    look.text = numberText(cell.number);
    return look;
}

std::string ChessBoardModel::numberText(uint8_t number) const
{
    // With numberBase 3, stone 5 shows "2" and stones 1 to 3 show no number.
    if (int32_t(number) <= numberBase) return std::string();
    return std::to_string(int32_t(number) - numberBase);
}

std::string ChessBoardModel::alternativeText(int index)
{
    return "A" + std::to_string(index + 1);
}

const char* ChessBoardModel::stoneImage(uint8_t colour, bool lastMove)
{
    // Every colour other than black gets the white images.
    if (colour == kStoneBlack) return lastMove ? "black_stone_last.png" : "black_stone.png";
    return lastMove ? "white_stone_last.png" : "white_stone.png";
}
