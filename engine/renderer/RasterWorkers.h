#pragma once
// Threads that draw the bands of one software frame side by side. The
// caller takes bands too and returns once every band is drawn, so a frame
// is still drawn and shown within its own frame, only sooner; between frames
// the workers sleep.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cocos2d {

class RasterWorkers {
public:
    // threads counts the caller: 1 starts none.
    explicit RasterWorkers(int threads);
    ~RasterWorkers();
    RasterWorkers(const RasterWorkers&) = delete;
    RasterWorkers& operator=(const RasterWorkers&) = delete;

    int threads() const { return int(_threads.size()) + 1; }
    // task(i) for every i in [0, count), each once, on any of the threads;
    // returns when all have returned, with how many of them the threads
    // other than the caller ran.
    int run(int count, const std::function<void(int)>& task);

private:
    void work();
    int drain(const std::function<void(int)>& task, int count);

    std::vector<std::thread> _threads;
    std::mutex _mutex;
    std::condition_variable _wake, _done;
    const std::function<void(int)>* _task = nullptr;
    int _count = 0;
    std::atomic<int> _next{0};
    int _busy = 0;
    int _ranByWorkers = 0; // this run's, under the lock workers take anyway
    unsigned long long _generation = 0;
    bool _stop = false;
};

} // namespace cocos2d
