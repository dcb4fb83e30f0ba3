/*
 * Runs an indexed task on a fixed pool of threads plus the caller. run publishes the task under
 * the mutex with a new generation, wakes the workers and takes indices itself. Every thread claims
 * indices from one atomic counter in drain. Workers mark themselves busy under the lock before
 * draining, and run waits until none is busy, so the task outlives every use of it.
 */
#include "engine/renderer/RasterWorkers.h"

namespace cocos2d {

RasterWorkers::RasterWorkers(int threads)
{
    // Starts threads - 1 workers; the caller is the remaining one.
    for (int i = 1; i < threads; ++i) _threads.emplace_back([this] { work(); });
}

RasterWorkers::~RasterWorkers()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    for (std::thread& t : _threads) t.join();
}

int RasterWorkers::drain(const std::function<void(int)>& task, int count)
{
    int ran = 0;
    // fetch_add hands each index to exactly one thread. ran counts only the indices this thread
    // ran.
    for (int i = _next.fetch_add(1); i < count; i = _next.fetch_add(1), ++ran) task(i);
    return ran;
}

int RasterWorkers::run(int count, const std::function<void(int)>& task)
{
    if (count <= 0) return 0;
    // With one index or no workers, everything runs inline and the workers run none.
    if (_threads.empty() || count == 1) {
        for (int i = 0; i < count; ++i) task(i);
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _task = &task;
        _count = count;
        _next.store(0);
        _ranByWorkers = 0;
        ++_generation;
    }
    _wake.notify_all();
    drain(task, count);
    // Every index is taken; a worker that took one has joined under the
    // lock before it could, so waiting for the joined ones waits for all.
    std::unique_lock<std::mutex> lock(_mutex);
    _done.wait(lock, [this] { return _busy == 0; });
    _task = nullptr;
    return _ranByWorkers;
}

void RasterWorkers::work()
{
    unsigned long long seen = 0;
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return _stop || _generation != seen; });
        if (_stop) return;
        seen = _generation;
        // A worker that wakes after run has finished finds _task null and skips that generation.
        if (!_task) continue; // that frame is done already
        const std::function<void(int)>& task = *_task;
        const int count = _count;
        ++_busy;
        lock.unlock();
        const int ran = drain(task, count);
        lock.lock();
        _ranByWorkers += ran;
        if (--_busy == 0) _done.notify_all();
    }
}

} // namespace cocos2d
