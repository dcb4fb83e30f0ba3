// The renju opponent (rule 31); RenjuAI also judges every stone.
#pragma once

#include "game/renju/RenjuAI.h"
#include "tools/gomoku/EnginePlayer.h"

class RenjuPlayer : public EnginePlayer {
public:
    explicit RenjuPlayer(int budgetMs);

    void reset() override;
    Verdict play(int x, int y) override;
    bool think(Thought& thought) override;

private:
    int budgetMs_;
    RenjuAI ai_;
};
