// Renju (rule 31) computer opponent and judge of one owner: its own move list
// and board; the heavy machinery is the program's shared renju engine.
#pragma once

#include <atomic>
#include <cstdint>

namespace renju {
class RenjuSearch;
}

class RenjuAI {
public:
    static constexpr uint8_t kNoMove = 255;

    // placeStone / checkLastMove answers.
    enum Judgement { kNothing = 0, kForbidden = 1, kFive = 2, kInvalid = 3 };
    // search answers: kMoveFound with a board point, or kNoMoveFound with (255, 255),
    // which callers must never place on a board.
    enum SearchResult { kMoveFound = 0, kNoMoveFound = 1 };

    explicit RenjuAI(int depth = 9, int budgetMs = 30000, int timeLeftMs = 1000000000);

    void reset();
    // Adds the stone of the side to move (black on an even count) and judges it.
    int placeStone(int x, int y);
    int checkLastMove();
    // Removes the last stone and returns its square (x + 16 y); 0 when there was none.
    int undoMove();
    // Timed search for the side to move; level is not used. Blocks the calling
    // thread; run it on a worker to keep a screen responsive.
    int search(uint8_t& x, uint8_t& y, int level, int seconds);
    // The same search against a budget in milliseconds: tests and tools use
    // budgets below the game's whole seconds.
    int searchWithBudget(uint8_t& x, uint8_t& y, int budgetMs);
    // The same search against a budget of engine moves instead of a clock, so
    // that its answers do not depend on the machine's speed or load.
    int searchWithNodes(uint8_t& x, uint8_t& y, int64_t nodes);

    // Asks a running search to wind down; safe from any thread.
    void setStop(bool stop) { _stopFlag.store(stop ? 1 : 0); }
    bool stopRequested() const { return _stopFlag.load() != 0; }

    int moveCount() const { return _moveCount; }
    const uint8_t* moves() const { return _moveList; }
    // 2 empty, 1 black, 0 white, by square x + 16 y.
    int stoneAt(int x, int y) const { return _board[x + 16 * y]; }
    // Depth of the last iteration and engine moves it made.
    int depth() const { return _depth; }
    int nodeCount() const { return _nodeCount; }
    // Engine moves made by the whole last search, every iteration included.
    int64_t totalNodes() const { return _totalNodes; }
    // Whether the last search found the tables faulted in when its clock
    // started, and how long it waited for a preparation under way first.
    bool tablesPreparedAtStart() const { return _tablesPreparedAtStart; }
    int preparationWaitMs() const { return _preparationWaitMs; }
    // An outer limit: an iteration starts only while it fits in a seventh of it.
    void setTimeLeft(int ms) { _timeLeft = ms; }

private:
    friend class renju::RenjuSearch;

    int runSearch(uint8_t& x, uint8_t& y);
    // Progress of the running search in the units of its budget (ms or nodes).
    int64_t budgetUsed(int64_t nodesOfRunningRoot) const;
    int64_t budgetLimit() const;
    // The best empty point by the engine-free move ordering, kNoMove when the board is full.
    int fallbackSquare() const;

    uint8_t _moveCount = 0;
    uint8_t _moveList[225] = {};
    uint8_t _board[256];
    int32_t _depth;
    int32_t _nodeCount = 0;
    int32_t _searchStart = 0;
    int32_t _budget;
    int32_t _timeLeft;
    int64_t _nodeLimit = 0; // 0: the budget is the clock's
    int64_t _totalNodes = 0;
    int32_t _preparationWaitMs = 0;
    bool _tablesPreparedAtStart = false;
    std::atomic<int32_t> _stopFlag{0};
};
