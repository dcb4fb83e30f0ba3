#pragma once
// What the table model hands its screen for the board and the clock area,
// and the texts and places of the clock area. No engine types.

#include "game/rules/BoardDefs.h"

#include <cstdint>
#include <string>

// A whole board as a move list rebuilt it: x-major cells {colour, number},
// letters numbered 255, the last-move point (kNoCell for none) and the
// shown-move count.
struct TableBoardCells {
    uint8_t colours[kBoardCells] = {};
    uint8_t numbers[kBoardCells] = {};
    uint8_t lastX = kNoCell;
    uint8_t lastY = kNoCell;
    uint8_t shownMoves = 0;
};

// The clock area of one redraw.
struct TableClockDisplay {
    enum Reconnect : uint8_t { kKeep, kHide, kShow };
    bool clocksShown = false; // modes 3, 5, 6 and 7
    std::string clockText[2];
    Reconnect reconnect[2] = {kKeep, kKeep};
    std::string reconnectText[2];
    bool markerShown = false;
    uint16_t markerChair = 0xFFFF;
    bool perMoveBars = false; // option 0x80 with a limit
    bool barShown[2] = {};
    float barPercent[2] = {};
    bool pulse[2] = {}; // below 20 percent; otherwise the caption only stops
};

namespace tableclock {
// "mm:ss", each at least two digits ("65:07", "05:09").
std::string clockText(uint32_t milliseconds);
// "  %2d / %2d" after a byo-yomi clock.
std::string byoyomiSuffix(unsigned movesLeft, unsigned movesPerPeriod);
// "m:ss", minutes unpadded ("4:58").
std::string reconnectText(uint32_t seconds);
// The turn marker's place by chair: x from the left, y below the top;
// off-screen (100000, 100000) for any other chair.
void turnMarkerPlace(uint16_t chair, float& x, float& yBelowTop);
// "status_black_thinking.png"; null for a kind above 4.
const char* statusMarkFrame(bool black, int kind);
// Countdown voice of the remaining milliseconds: 36 at 20 s, 23 + s at 1 to
// 10 s, else 0.
uint16_t countdownSound(uint32_t milliseconds);
} // namespace tableclock
