#pragma once
// The free-style opponent (rules 6 and 7): GomokuAI at a fixed depth per level.

#include "game/gomoku/GomokuAI.h"
#include "game/rules/IOfflineEngine.h"

#include <memory>

class FreeStyleEngine : public IOfflineEngine {
public:
    // Search depth of levels 0..4.
    static int depthOfLevel(int level);

    FreeStyleEngine();

    void newGame() override;
    int placeStone(int x, int y) override;
    void undoMove() override;
    void search(int level, uint8_t& x, uint8_t& y) override;
    void requestStop() override;
    void clearStop() override;

private:
    std::unique_ptr<GomokuAI> _ai; // large; kept off the owner's frame
};
