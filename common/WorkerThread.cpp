#include "common/WorkerThread.h"

#include <utility>

WorkerThread::~WorkerThread()
{
    join();
}

bool WorkerThread::start(std::function<void()> job)
{
    if (running()) return false;
    join();
    _finished.store(false);
    _thread = std::thread([this, job = std::move(job)] {
        job();
        // Last: whatever the job wrote is complete once this is seen.
        _finished.store(true);
    });
    return true;
}

void WorkerThread::join()
{
    if (_thread.joinable()) _thread.join();
}
