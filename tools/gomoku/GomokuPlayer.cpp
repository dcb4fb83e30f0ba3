#include "tools/gomoku/GomokuPlayer.h"

#include <chrono>

GomokuPlayer::GomokuPlayer(int depth, int64_t nodes) : depth_(depth), ai_(new GomokuAI) {
    ai_->setNodeLimit(nodes);
    reset();
}

void GomokuPlayer::reset() {
    ai_->init();
    record_.Reset();
}

EnginePlayer::Verdict GomokuPlayer::play(int x, int y) {
    const uint8_t colour = record_.GetMoveCount() % 2 == 0 ? kStoneBlack : kStoneWhite;
    record_.PlaceStone(static_cast<uint8_t>(x), static_cast<uint8_t>(y), colour);
    ai_->placeStone(x, y);
    tagStoneInfo first{}, second{};
    return record_.IsWin(first, second) ? Verdict::kFive : Verdict::kNone;
}

bool GomokuPlayer::think(Thought& thought) {
    const auto start = std::chrono::steady_clock::now();
    int x = 255, y = 255;
    ai_->search(x, y, depth_);
    thought.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    thought.x = x;
    thought.y = y;
    thought.hasDepth = false;
    thought.nodes = ai_->searchNodes();
    return onBoard(x, y);
}
