#pragma once
// Waits for what the loopback servers and the client's threads do. Every such
// wait ends on its answer; the wall-clock ceiling only ends a test that would
// otherwise hang, never one that is merely slow, and a wait that reaches it
// fails the test at the caller's line, naming what it waited for. A count of
// frames is no bound for them: frames stepped back to back take no time for
// the other thread, and a small, busy machine may take seconds to answer.

#include "engine/base/Director.h"
#include "tests/support/AnswerWait.h"

#include <chrono>
#include <functional>
#include <thread>

namespace qptest {

namespace detail {

inline bool settleWithin(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        cocos2d::Director::getInstance()->mainLoop(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool stepUntilWithin(const std::function<bool()>& done, float dt, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!settleWithin(done, std::chrono::milliseconds(20))) {
        if (std::chrono::steady_clock::now() > end) return false;
        cocos2d::Director::getInstance()->mainLoop(dt);
    }
    return true;
}

} // namespace detail

// Frames without time passing: the connections' pumps and the downloads run,
// timers and actions stand still. False when the condition still fails at
// the limit.
inline bool settle(const std::function<bool()>& done, std::chrono::milliseconds limit = kAnswerCeiling,
                   const WaitSite& site = {})
{
    if (detail::settleWithin(done, limit)) return true;
    reportCeiling(site, limit);
    return false;
}
inline bool settle(const std::function<bool()>& done, const WaitSite& site)
{
    return settle(done, kAnswerCeiling, site);
}

// Frames of `dt` seconds until `done`, for answers that show only as the
// screen's time passes (a popup sliding in, a timer's retry). Before each
// frame the other threads get 20 ms of real time with the clock standing
// still, so the screen's clock never runs more than dt / 20 ms times faster
// than theirs and no timeout of the client overtakes a slow answer.
inline bool stepUntil(const std::function<bool()>& done, float dt = 0.04f,
                      std::chrono::milliseconds limit = kAnswerCeiling, const WaitSite& site = {})
{
    if (detail::stepUntilWithin(done, dt, limit)) return true;
    reportCeiling(site, limit);
    return false;
}
inline bool stepUntil(const std::function<bool()>& done, const WaitSite& site)
{
    return stepUntil(done, 0.04f, kAnswerCeiling, site);
}
inline bool stepUntil(const std::function<bool()>& done, float dt, const WaitSite& site)
{
    return stepUntil(done, dt, kAnswerCeiling, site);
}

// Real time for the other threads with the clock standing still, for checks
// that something did not happen. Not a wait for an answer: a test that then
// expects one waits for it with settle().
inline void settleFor(std::chrono::milliseconds duration)
{
    detail::settleWithin([] { return false; }, duration);
}

} // namespace qptest
