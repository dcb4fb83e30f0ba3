// The renju opponent (rule 31); RenjuAI also judges every stone.
#pragma once

#include <cstdint>

#include "game/renju/RenjuAI.h"
#include "tools/gomoku/EnginePlayer.h"

class RenjuPlayer : public EnginePlayer {
public:
    // nodes > 0 replaces the time budget with that many engine moves.
    explicit RenjuPlayer(int budgetMs, int64_t nodes = 0);

    void reset() override;
    Verdict play(int x, int y) override;
    bool think(Thought& thought) override;

private:
    int _budgetMs;
    int64_t _nodes;
    RenjuAI _ai;
};
