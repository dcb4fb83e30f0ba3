/*
 * Adapts RenjuAI to IOfflineEngine: newGame resets the AI and clears its stop flag, placeStone
 * maps RenjuAI's results onto the interface's three outcomes, and search runs with a time budget
 * from secondsOfLevel. requestStop and clearStop only set the AI's stop flag.
 */
#include "screens/offline/OfflineRenjuEngine.h"

#include <algorithm>

#include "game/renju/RenjuEngine.h"

int OfflineRenjuEngine::secondsOfLevel(int level)
{
    static constexpr int kSeconds[5] = {7, 10, 20, 30, 30};
    // Out-of-range levels are clamped rather than indexed: level -1 gets 7 seconds, level 9 gets
    // 30.
    return kSeconds[std::clamp(level, 0, 4)];
}

OfflineRenjuEngine::OfflineRenjuEngine() : _ai(9, 30000, 1000000000)
{
}

void OfflineRenjuEngine::newGame()
{
    _ai.reset();
    _ai.setStop(false);
    // The search's hash tables come with the first renju game, faulted in
    // while the player makes the first moves.
    renju::RenjuEngine::prepareInBackground();
}

int OfflineRenjuEngine::placeStone(int x, int y)
{
    switch (_ai.placeStone(x, y)) {
    case RenjuAI::kForbidden: return kForbidden;
    case RenjuAI::kFive: return kFive;
    default: return kNothing;
    }
}

void OfflineRenjuEngine::undoMove()
{
    _ai.undoMove();
}

void OfflineRenjuEngine::search(int level, uint8_t& x, uint8_t& y)
{
    // Any result but kMoveFound yields x = y = 255, whatever the AI left in them.
    if (_ai.search(x, y, level, secondsOfLevel(level)) != RenjuAI::kMoveFound) x = y = 255;
}

void OfflineRenjuEngine::requestStop()
{
    _ai.setStop(true);
}

void OfflineRenjuEngine::clearStop()
{
    _ai.setStop(false);
}
