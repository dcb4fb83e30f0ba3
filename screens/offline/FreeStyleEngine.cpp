/*
 * Adapts GomokuAI to the offline engine interface: levels become search depths, and the stop flag
 * is raised to end a search and cleared before the next.
 */
#include "screens/offline/FreeStyleEngine.h"

#include <algorithm>

int FreeStyleEngine::depthOfLevel(int level)
{
    static constexpr int kDepths[5] = {3, 4, 6, 8, 8};
    // Levels outside 0..4 clamp to the ends: -1 searches at depth 3, 9 at depth 8.
    return kDepths[std::clamp(level, 0, 4)];
}

FreeStyleEngine::FreeStyleEngine() : _ai(std::make_unique<GomokuAI>())
{
}

void FreeStyleEngine::newGame()
{
    _ai->init();
    _ai->setStopFlag(0);
}

int FreeStyleEngine::placeStone(int x, int y)
{
    _ai->placeStone(x, y);
    // Free-style moves are not judged here; the controller checks for five on its own board.
    return kNothing;
}

void FreeStyleEngine::undoMove()
{
    _ai->undoMove();
}

void FreeStyleEngine::search(int level, uint8_t& x, uint8_t& y)
{
    int ax = 255, ay = 255;
    _ai->search(ax, ay, depthOfLevel(level));
    // A result off the 15x15 board, including the untouched 255 start values, comes back as 255,
    // 255, which the controller reads as no move.
    const bool valid = ax >= 0 && ax < 15 && ay >= 0 && ay < 15;
    x = valid ? static_cast<uint8_t>(ax) : 255;
    y = valid ? static_cast<uint8_t>(ay) : 255;
}

void FreeStyleEngine::requestStop()
{
    _ai->setStopFlag(1);
}

void FreeStyleEngine::clearStop()
{
    _ai->setStopFlag(0);
}
