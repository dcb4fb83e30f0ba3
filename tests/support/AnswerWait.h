#pragma once
// The one bound of every wait for another thread's or process's answer: it
// only ends a test that would otherwise hang, never one that is merely slow.
// A CI machine has two cores and runs several test programs at once. The
// waits that run frames meanwhile are in Settle.h.

#include <chrono>
#include <functional>
#include <thread>

namespace qptest {

inline constexpr std::chrono::seconds kAnswerCeiling{60};

// Waits without frames: the client's threads and the servers run, and
// nothing is taken off the connections' queues. False at the limit.
inline bool waitWithoutFrames(const std::function<bool()>& done, std::chrono::milliseconds limit = kAnswerCeiling)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace qptest
