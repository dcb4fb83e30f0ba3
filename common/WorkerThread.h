#pragma once
// One job at a time on a thread of its own: the computer's searches run here
// while the UI thread draws. The owner starts a job, polls each frame whether
// it has finished and joins it to collect what the job left behind; a long
// job is cut short through its own stop flag, never by this class.

#include <atomic>
#include <functional>
#include <thread>

class WorkerThread {
public:
    WorkerThread() = default;
    // Waits for a running job.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // False, and nothing started, while an earlier job still runs; a
    // finished one is joined first.
    bool start(std::function<void()> job);
    // Started and not joined yet (running or finished).
    bool busy() const { return _thread.joinable(); }
    bool running() const { return busy() && !_finished.load(); }
    bool finished() const { return busy() && _finished.load(); }
    // Waits for the job, if any.
    void join();

private:
    std::thread _thread;
    std::atomic<bool> _finished{false};
};
