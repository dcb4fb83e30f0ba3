// The free-style opponent (rules 6 and 7); five or more in a row wins.
#pragma once

#include <memory>

#include "game/rules/CGameLogic.h"
#include "game/gomoku/GomokuAI.h"
#include "tools/gomoku/EnginePlayer.h"

class GomokuPlayer : public EnginePlayer {
public:
    explicit GomokuPlayer(int depth);

    void reset() override;
    Verdict play(int x, int y) override;
    bool think(Thought& thought) override;

private:
    int depth_;
    std::unique_ptr<GomokuAI> ai_;
    CGameLogic record_;
};
