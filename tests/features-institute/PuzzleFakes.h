#pragma once
// A computer opponent for the puzzle boards' tests.

#include "game/rules/IOfflineEngine.h"

#include <atomic>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

// Answers from a script; optionally holds every search until asked to stop.
class ScriptedPuzzleEngine : public IOfflineEngine {
public:
    std::deque<std::pair<uint8_t, uint8_t>> answers;
    bool holdUntilStopped = false;
    std::atomic<bool> open{true}; // a closed gate holds the search until opened
    std::vector<int> strengths; // written by the worker, read once its answer is taken
    int placed = 0;
    int undone = 0;

    void newGame() override
    {
        placed = 0;
        _stop = false;
    }
    int placeStone(int, int) override
    {
        ++placed;
        return kNothing;
    }
    void undoMove() override { ++undone; }
    void search(int strength, uint8_t& x, uint8_t& y) override
    {
        strengths.push_back(strength);
        while ((holdUntilStopped && !_stop.load()) || !open.load()) std::this_thread::yield();
        x = y = 255;
        if (answers.empty()) return;
        x = answers.front().first;
        y = answers.front().second;
        answers.pop_front();
    }
    void requestStop() override { _stop = true; }
    void clearStop() override { _stop = false; }

private:
    std::atomic<bool> _stop{false};
};
