/*
 * Runs one engine search per start on its own thread and posts the answer, stamped with the clock,
 * into a mutex-guarded mailbox that the UI thread polls with takeAnswer. stop and the destructor
 * ask the engine to stop before joining.
 */
#include "features/institute/PuzzleAiWorker.h"

#include <chrono>

PuzzleClock steadyPuzzleClock()
{
    return [] {
        return int64_t(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    };
}

PuzzleAiWorker::PuzzleAiWorker(PuzzleClock clock) : _clock(clock ? std::move(clock) : steadyPuzzleClock())
{
}

PuzzleAiWorker::~PuzzleAiWorker()
{
    stop();
}

void PuzzleAiWorker::start(IOfflineEngine& engine, int strength)
{
    if (_thread.joinable()) _thread.join();
    {
        std::lock_guard<std::mutex> lock(_mailboxMutex);
        // Drops any answer not yet taken, so it cannot be read as this search's move.
        _posted = false;
    }
    _engine = &engine;
    // A search stopped when the screen went away left its stop request behind.
    engine.clearStop();
    // Set before the worker exists, so no frame sees a gap between a move and the thinking.
    _thinking.store(true, std::memory_order_release);
    _thread = std::thread(&PuzzleAiWorker::run, this, &engine, strength);
}

void PuzzleAiWorker::run(IOfflineEngine* engine, int strength)
{
    Answer answer;
    engine->search(strength, answer.x, answer.y);
    answer.atMs = _clock();
    {
        std::lock_guard<std::mutex> lock(_mailboxMutex);
        _mailbox = answer;
        _posted = true;
    }
    // Cleared only after posting, so once thinking() reads false the answer is already waiting in
    // the mailbox.
    _thinking.store(false, std::memory_order_release);
}

bool PuzzleAiWorker::takeAnswer(Answer& answer)
{
    std::lock_guard<std::mutex> lock(_mailboxMutex);
    if (!_posted) return false;
    _posted = false;
    answer = _mailbox;
    return true;
}

void PuzzleAiWorker::stop()
{
    if (!_thread.joinable()) return;
    // Without the stop request, the join would wait out the whole search.
    if (_engine) _engine->requestStop();
    _thread.join();
    std::lock_guard<std::mutex> lock(_mailboxMutex);
    _posted = false;
    _thinking.store(false, std::memory_order_release);
}
