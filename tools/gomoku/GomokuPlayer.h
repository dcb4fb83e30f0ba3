// The free-style opponent (rules 6 and 7); five or more in a row wins.
#pragma once

#include <cstdint>
#include <memory>

#include "game/gomoku/GomokuAI.h"
#include "game/rules/CGameLogic.h"
#include "tools/gomoku/EnginePlayer.h"

class GomokuPlayer : public EnginePlayer {
public:
    // nodes > 0 caps each search at that many engine moves.
    explicit GomokuPlayer(int depth, int64_t nodes = 0);

    void reset() override;
    Verdict play(int x, int y) override;
    bool think(Thought& thought) override;

private:
    int _depth;
    std::unique_ptr<GomokuAI> _ai;
    CGameLogic _record;
};
