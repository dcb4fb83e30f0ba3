// Runs one RenjuAI::search on a thread of its own; the owner polls for the
// answer each frame and may stop the search through the RenjuAI's stop flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class RenjuAI;

class RenjuSearchWorker {
public:
    struct Answer {
        int result = 1;  // RenjuAI::SearchResult
        uint8_t x = 255;
        uint8_t y = 255;
    };

    RenjuSearchWorker() = default;
    ~RenjuSearchWorker();  // waits for a running search
    RenjuSearchWorker(const RenjuSearchWorker&) = delete;
    RenjuSearchWorker& operator=(const RenjuSearchWorker&) = delete;

    // False while an earlier search of this worker still runs.
    bool start(RenjuAI& ai, int level, int seconds);
    bool running() const { return thread_.joinable() && !finished_.load(); }
    bool finished() const { return thread_.joinable() && finished_.load(); }
    // Waits for the search and hands over its answer.
    Answer wait();

private:
    std::thread thread_;
    std::atomic<bool> finished_{false};
    Answer answer_;
};
