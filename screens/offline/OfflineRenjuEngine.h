#pragma once
// The renju opponent and judge (rule 31): RenjuAI with a time budget per level.

#include "game/renju/RenjuAI.h"
#include "game/rules/IOfflineEngine.h"

class OfflineRenjuEngine : public IOfflineEngine {
public:
    // Seconds of levels 0..4.
    static int secondsOfLevel(int level);

    OfflineRenjuEngine();

    void newGame() override;
    int placeStone(int x, int y) override;
    void undoMove() override;
    void search(int level, uint8_t& x, uint8_t& y) override;
    void requestStop() override;
    void clearStop() override;

private:
    RenjuAI _ai;
};
