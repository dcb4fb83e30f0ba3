#pragma once
// The game of one table: the moves and marks (CGameLogic), how many of them
// the board shows, the board drawn from them and the review toolbar's steps.
// No screen: the table model tells its screen what changed.

#include "game/rules/CGameLogic.h"
#include "screens/table/TableClocks.h"

#include <cstddef>
#include <cstdint>

class TableGame {
public:
    // The most moves (stones and passes) a game holds: the move number is a byte.
    static constexpr uint16_t kMaxMoves = 255;

    CGameLogic& logic() { return _logic; }
    const CGameLogic& logic() const { return _logic; }
    uint8_t shownMoves() const { return _shownMoves; }
    void setShownMoves(uint8_t count) { _shownMoves = count; }

    // The board the screen draws: the game's cells, its last stone and
    // `shown` moves shown.
    TableBoardCells cells(uint8_t shown) const;
    // A move list of `count` records {x, y, colour}, checked whole: false
    // leaves the game as it was. Taken, the game holds its moves (and keeps
    // its fifth-move offers), `cells` the board to draw and every move is shown.
    bool replay(const uint8_t* records, size_t count, TableBoardCells& cells);

    // Whether the stones of an opening message go on empty, distinct cells
    // without passing the most moves.
    bool stonesFit(const tagStoneInfo* stones, size_t count) const;

    // The review toolbar: the shown count a step gives, or -1 when the step
    // changes nothing.
    int reviewBackFive() const;
    int reviewBack() const;
    int reviewForward() const;
    int reviewForwardFive() const;
    int reviewLast() const;

private:
    bool hasOffers() const { return _logic.GetMarkList().GetSize() > 0; }

    CGameLogic _logic;
    uint8_t _shownMoves = 0;
};
