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

// The board's own defaults: depth 9, 30 s, an unbounded game clock.
PuzzleRenjuEngine::PuzzleRenjuEngine() : _ai(9, 30000, 1000000000)
{
}

void PuzzleRenjuEngine::newGame()
{
    // Empties the board and move list; the time fields stay as constructed.
    _ai.reset();
    _ai.setStop(false);
}

int PuzzleRenjuEngine::placeStone(int x, int y)
{
    switch (_ai.placeStone(x, y)) {
    case RenjuAI::kForbidden: return kForbidden;
    case RenjuAI::kFive: return kFive;
    default: return kNothing;
    }
}

void PuzzleRenjuEngine::undoMove()
{
    _ai.undoMove();
}

void PuzzleRenjuEngine::search(int seconds, uint8_t& x, uint8_t& y)
{
    const int result = _nodes > 0 ? _ai.searchWithNodes(x, y, _nodes) : _ai.search(x, y, 0, seconds);
    if (result != RenjuAI::kMoveFound) x = y = 255;
}

void PuzzleRenjuEngine::requestStop()
{
    _ai.setStop(true);
}

void PuzzleRenjuEngine::clearStop()
{
    _ai.setStop(false);
}

int puzzleSearchStrength(int type, int aiLevel, bool forbiddenMode)
{
    if (forbiddenMode) return type != 0 ? 2 * aiLevel : 30;
    return type != 0 ? aiLevel : 7;
}
