/*
 * Adapts GomokuAI to EnginePlayer and keeps a CGameLogic record alongside it: every stone goes to
 * both, the record decides fives and the AI searches.
 */
#include "tools/gomoku/GomokuPlayer.h"

#include <chrono>

GomokuPlayer::GomokuPlayer(int depth, int64_t nodes) : _depth(depth), _ai(new GomokuAI)
{
    _ai->setNodeLimit(nodes);
    reset();
}

void GomokuPlayer::reset()
{
    _ai->init();
    _record.Reset();
}

EnginePlayer::Verdict GomokuPlayer::play(int x, int y)
{
    // Colour follows from move parity: an even count means black to move.
    const uint8_t colour = _record.GetMoveCount() % 2 == 0 ? kStoneBlack : kStoneWhite;
    _record.PlaceStone(static_cast<uint8_t>(x), static_cast<uint8_t>(y), colour);
    _ai->placeStone(x, y);
    tagStoneInfo first{}, second{};
    return _record.IsWin(first, second) ? Verdict::kFive : Verdict::kNone;
}

bool GomokuPlayer::think(Thought& thought)
{
    const auto start = std::chrono::steady_clock::now();
    // Starts off the board, so think returns false if search writes no point.
    int x = 255, y = 255;
    _ai->search(x, y, _depth);
    thought.ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    thought.x = x;
    thought.y = y;
    thought.hasDepth = false;
    thought.nodes = _ai->searchNodes();
    return onBoard(x, y);
}
