#pragma once
// The table's board as its model drives it: stones, marks, offers, the
// trial mode and the caption. The model never draws; the window implements
// it, tests record it.

#include <cstddef>
#include <cstdint>
#include <string>

struct TableBoardCells;
struct tagAlterationInfo;

class ITableBoardView {
public:
    virtual ~ITableBoardView() = default;

    // A stone placed by the server's move (cell, redraw, click effect outside
    // trial mode, last-move point), a letter cell, and a whole rebuilt board
    // drawn once. Each is told once the game holds the change: the window's
    // board reads its cells from the game, the colour, number and cells name
    // the change for a view that does not.
    virtual void boardClear() = 0;
    virtual void boardPlaceStone(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) = 0;
    virtual void boardSetCell(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) = 0;
    virtual void boardRebuild(const TableBoardCells& cells) = 0;
    virtual void boardSetMoveCount(uint8_t count) = 0;
    virtual void boardSetClickMask(uint8_t mask) = 0;
    virtual void boardSetTrialMode(bool on) = 0;
    virtual bool boardInTrialMode() const = 0;
    virtual void boardTrialBackOne() = 0;
    // The five line and the forbidden-point mark.
    virtual void boardHideMarks() = 0;
    virtual void boardPlayStartAnimation(uint8_t mode) = 0;
    // The fifth-move offer marks and the confirm buttons, after a game.
    virtual void boardHideOffers() = 0;
    // The fifth-move offer marks of a scene (none: cleared).
    virtual void boardSetOffers(const tagAlterationInfo* points, size_t count) = 0;
    virtual void boardShowFiveLine(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) = 0;
    virtual void boardShowForbiddenPoint(uint8_t x, uint8_t y) = 0;
    // The allowed region: 0 none, 1 to 5 a centred square of 2k - 1 cells.
    virtual void boardShowMoveRegion(uint8_t k) = 0;
    // The fifth-move offer marks shown or hidden; the list stays.
    virtual void boardShowOffers(bool shown) = 0;
    virtual void boardSetLastMove(uint8_t x, uint8_t y) = 0;
    virtual void boardShowClickEffect(uint8_t x, uint8_t y) = 0;
    // The text over the board.
    virtual void setCaption(const std::u16string& text) = 0;
};
