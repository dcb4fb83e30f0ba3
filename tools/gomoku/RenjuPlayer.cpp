/*
 * Adapts RenjuAI to EnginePlayer. The same object places and judges the stones and searches, and
 * think chooses between a node cap and a time budget from the constructor's arguments.
 */
#include "tools/gomoku/RenjuPlayer.h"

#include <chrono>

#include "game/renju/RenjuEngine.h"

RenjuPlayer::RenjuPlayer(int budgetMs, int64_t nodes) : _budgetMs(budgetMs), _nodes(nodes)
{
    // As a renju game does when it opens: the tables are faulted in meanwhile.
    renju::RenjuEngine::prepareInBackground();
}

void RenjuPlayer::reset()
{
    // Only the game is cleared; the time budget and the node cap stay.
    _ai.reset();
}

EnginePlayer::Verdict RenjuPlayer::play(int x, int y)
{
    switch (_ai.placeStone(x, y)) {
    case RenjuAI::kFive: return Verdict::kFive;
    case RenjuAI::kForbidden: return Verdict::kForbidden;
    default: return Verdict::kNone;
    }
}

bool RenjuPlayer::think(Thought& thought)
{
    const auto start = std::chrono::steady_clock::now();
    uint8_t x = RenjuAI::kNoMove, y = RenjuAI::kNoMove;
    // Any positive node cap overrides the time budget.
    const int result = _nodes > 0 ? _ai.searchWithNodes(x, y, _nodes) : _ai.searchWithBudget(x, y, _budgetMs);
    thought.ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    thought.x = x;
    thought.y = y;
    thought.hasDepth = true;
    thought.depth = _ai.depth();
    thought.nodes = _ai.totalNodes();
    // Any result other than kMoveFound counts as no move, even though the coordinates and counters
    // are still filled in.
    return result == RenjuAI::kMoveFound;
}
