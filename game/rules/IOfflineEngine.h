#pragma once
// A computer opponent as the offline game and the puzzle boards see it: fed
// every move, asked for a move on a worker thread, stopped from the UI thread.

#include <cstdint>

class IOfflineEngine {
public:
    // Judgement of a placed stone; engines that do not judge answer kNothing.
    enum Judgement { kNothing = 0, kForbidden = 1, kFive = 2 };

    virtual ~IOfflineEngine() = default;

    // Empty board, stop request cleared.
    virtual void newGame() = 0;
    // Adds the stone of the side to move.
    virtual int placeStone(int x, int y) = 0;
    virtual void undoMove() = 0;
    // Runs on the worker thread; (255, 255) when there is no move.
    virtual void search(int level, uint8_t& x, uint8_t& y) = 0;
    // Safe from any thread: a running search winds down soon.
    virtual void requestStop() = 0;
    // Before the next search, once no search runs.
    virtual void clearStop() = 0;
};
