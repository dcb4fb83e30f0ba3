/*
 * Adapts GomokuAI to the engine interface: placing never judges, and the stop flag is cleared on
 * each new game.
 */
#include "features/institute/PuzzleEngines.h"

PuzzleFreeStyleEngine::PuzzleFreeStyleEngine() : _ai(std::make_unique<GomokuAI>())
{
}

void PuzzleFreeStyleEngine::newGame()
{
    _ai->init();
    _ai->setStopFlag(0);
}

int PuzzleFreeStyleEngine::placeStone(int x, int y)
{
    _ai->placeStone(x, y);
    return kNothing;
}

void PuzzleFreeStyleEngine::undoMove()
{
    _ai->undoMove();
}

void PuzzleFreeStyleEngine::search(int depth, uint8_t& x, uint8_t& y)
{
    int ax = 255, ay = 255;
    _ai->search(ax, ay, depth);
    // Out-of-board results become 255, which tick reads as "no move".
    const bool valid = ax >= 0 && ax < 15 && ay >= 0 && ay < 15;
    x = valid ? uint8_t(ax) : 255;
    y = valid ? uint8_t(ay) : 255;
}

void PuzzleFreeStyleEngine::requestStop()
{
    _ai->setStopFlag(1);
}

void PuzzleFreeStyleEngine::clearStop()
{
    _ai->setStopFlag(0);
}
