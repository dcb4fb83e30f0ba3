#include "tools/gomoku/RenjuPlayer.h"

#include <chrono>

#include "game/renju/RenjuEngine.h"

RenjuPlayer::RenjuPlayer(int budgetMs, int64_t nodes) : budgetMs_(budgetMs), nodes_(nodes) {
    // As a renju game does when it opens: the tables are faulted in meanwhile.
    renju::RenjuEngine::prepareInBackground();
}

void RenjuPlayer::reset() { ai_.reset(); }

EnginePlayer::Verdict RenjuPlayer::play(int x, int y) {
    switch (ai_.placeStone(x, y)) {
    case RenjuAI::kFive:
        return Verdict::kFive;
    case RenjuAI::kForbidden:
        return Verdict::kForbidden;
    default:
        return Verdict::kNone;
    }
}

bool RenjuPlayer::think(Thought& thought) {
    const auto start = std::chrono::steady_clock::now();
    uint8_t x = RenjuAI::kNoMove, y = RenjuAI::kNoMove;
    const int result = nodes_ > 0 ? ai_.searchWithNodes(x, y, nodes_) : ai_.searchWithBudget(x, y, budgetMs_);
    thought.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    thought.x = x;
    thought.y = y;
    thought.hasDepth = true;
    thought.depth = ai_.depth();
    thought.nodes = ai_.totalNodes();
    return result == RenjuAI::kMoveFound;
}
