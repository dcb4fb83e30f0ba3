#pragma once
// How a board view tells the screen that owns it about clicks.

#include <cstdint>

class IChessBoardController {
public:
    virtual ~IChessBoardController() = default;
    // The player chose cell (x, y), row y counted from the top; (255, 255)
    // when the board was clicked while it accepted no clicks.
    virtual void onBoardClick(uint8_t x, uint8_t y) = 0;
    // The right button was released; y is mirrored (14 - row, modulo 256),
    // so a release beside the grid reports (255, 15).
    virtual void onBoardRightClick(uint8_t x, uint8_t y) = 0;
};
