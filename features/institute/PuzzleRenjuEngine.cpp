#include "features/institute/PuzzleEngines.h"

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
