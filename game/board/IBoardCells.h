#pragma once
// Where a board view reads the stones and letters of its main board. By
// default the board's own model holds them; an owner that keeps its game
// elsewhere hands that in, so the board is held once and the view draws it.

#include <cstdint>

// One cell: colour 0 empty, 1 black, 2 white, 65..90 letter mark 'A'..'Z';
// number = the move that placed the stone (letters may carry 255).
struct tagBoardCell {
    uint8_t colour = 0;
    uint8_t number = 0;
};

class IBoardCells {
public:
    virtual ~IBoardCells() = default;

    // Cell `index` (x * 15 + y) of the main board.
    virtual tagBoardCell boardCell(int index) const = 0;
};
