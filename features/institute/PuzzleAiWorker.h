#pragma once
// The computer's move of a puzzle board on a worker thread, handed to the UI
// thread through one mailbox. The two threads share nothing else: the
// thinking flag is atomic, the engine's stop request is safe from any thread,
// and the UI thread touches the engine only while no worker runs.
//
// Leaving a board while the computer thinks must not block the window, so
// every path that waits for the worker (stop, the destructor) asks the
// engine to stop first.

#include "game/rules/IOfflineEngine.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// Monotonic milliseconds; tests hand in their own.
using PuzzleClock = std::function<int64_t()>;
PuzzleClock steadyPuzzleClock();

class PuzzleAiWorker {
public:
    struct Answer {
        uint8_t x = 255;
        uint8_t y = 255;
        int64_t atMs = 0; // when the search ended: the player's clock starts again here
    };

    explicit PuzzleAiWorker(PuzzleClock clock);
    ~PuzzleAiWorker();
    PuzzleAiWorker(const PuzzleAiWorker&) = delete;
    PuzzleAiWorker& operator=(const PuzzleAiWorker&) = delete;

    // UI thread, no search running: searches on a new worker. The previous
    // worker has already answered, so it is joined without a stop request.
    void start(IOfflineEngine& engine, int strength);
    // Thinking from before the worker starts until its answer is posted.
    bool thinking() const { return _thinking.load(std::memory_order_acquire); }
    // UI thread: the posted answer, once.
    bool takeAnswer(Answer& answer);
    // UI thread: asks a running search to end, waits for the worker and
    // drops its answer. Returns at once when none runs.
    void stop();

private:
    void run(IOfflineEngine* engine, int strength);

    PuzzleClock _clock;
    std::thread _thread;
    IOfflineEngine* _engine = nullptr; // of the running or last worker; UI thread only
    std::atomic<bool> _thinking{false};
    std::mutex _mailboxMutex;
    bool _posted = false;
    Answer _mailbox;
};
