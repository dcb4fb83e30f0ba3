#pragma once
// Frames without time passing: the connections' pumps and the downloads run,
// timers and actions stand still. Tests wait with it for what the loopback
// servers and the client's threads do.

#include "engine/base/Director.h"

#include <chrono>
#include <functional>
#include <thread>

namespace qptest {

// False when the condition still fails at the limit.
inline bool settle(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        cocos2d::Director::getInstance()->mainLoop(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Waits without frames: the client's threads and the servers run, and
// nothing is taken off the connections' queues. False at the limit.
inline bool waitWithoutFrames(const std::function<bool()>& done,
                              std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline void settleFor(std::chrono::milliseconds duration)
{
    settle([] { return false; }, duration);
}

} // namespace qptest
