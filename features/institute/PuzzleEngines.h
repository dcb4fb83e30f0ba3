#pragma once
// The two computer opponents of the puzzle boards behind the engine seam.
// Unlike the offline game's, their strength is the level's own: a depth for
// free-style, seconds for renju.

#include "game/gomoku/GomokuAI.h"
#include "game/renju/RenjuAI.h"
#include "game/rules/IOfflineEngine.h"

#include <cstdint>
#include <memory>

class PuzzleFreeStyleEngine : public IOfflineEngine {
public:
    PuzzleFreeStyleEngine();
    void newGame() override;
    int placeStone(int x, int y) override;
    void undoMove() override;
    // level: the search depth (0 or less deepens against the engine's clock).
    void search(int depth, uint8_t& x, uint8_t& y) override;
    void requestStop() override;
    void clearStop() override;

private:
    std::unique_ptr<GomokuAI> _ai; // large; kept off the owner's frame
};

class PuzzleRenjuEngine : public IOfflineEngine {
public:
    PuzzleRenjuEngine();
    void newGame() override;
    int placeStone(int x, int y) override;
    void undoMove() override;
    // level: the budget in seconds.
    void search(int seconds, uint8_t& x, uint8_t& y) override;
    void requestStop() override;
    void clearStop() override;
    // Tests: a budget of engine moves instead of the clock (0: the clock).
    void setNodeBudget(int64_t nodes) { _nodes = nodes; }

private:
    RenjuAI _ai;
    int64_t _nodes = 0;
};

// The search strength of a level: Type 0 plays at the default strength
// (30 s or depth 7) whatever AILevel says; other types at AILevel (x 2 s).
int puzzleSearchStrength(int type, int aiLevel, bool forbiddenMode);
