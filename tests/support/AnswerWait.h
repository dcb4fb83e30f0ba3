#pragma once
// Waits for another thread's or process's answer, bounded by the one ceiling
// (AnswerCeiling.h). A wait that reaches the ceiling fails the test at the
// line that asked for it, naming what it waited for; one with a shorter
// limit (a check that nothing arrived) only answers false. The waits that
// run frames meanwhile are in Settle.h.

#include "tests/support/AnswerCeiling.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace qptest {

// The line that asked for a wait and what it waits for. Built by default at
// the caller's line, so a helper that forwards it names its own caller.
struct WaitSite {
    WaitSite(const char* what = "", const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : what(what), file(file), line(line)
    {
    }
    WaitSite(std::string what, const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : what(std::move(what)), file(file), line(line)
    {
    }
    std::string what;
    const char* file;
    int line;
};

// The failure of a wait that ran out of `limit`; silent below the ceiling.
inline void reportCeiling(const WaitSite& site, std::chrono::milliseconds limit, const std::string& detail = {})
{
    if (limit < kAnswerCeiling) return;
    ADD_FAILURE_AT(site.file, site.line) << "waited the whole ceiling of "
                                         << std::chrono::duration_cast<std::chrono::seconds>(limit).count()
                                         << " s in vain for " << (site.what.empty() ? "the condition" : site.what)
                                         << (detail.empty() ? "" : ": ") << detail;
}

// Waits without frames: the client's threads and the servers run, and
// nothing is taken off the connections' queues. False at the limit.
inline bool waitWithoutFrames(const std::function<bool()>& done, std::chrono::milliseconds limit = kAnswerCeiling,
                              const WaitSite& site = {})
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            reportCeiling(site, limit);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
inline bool waitWithoutFrames(const std::function<bool()>& done, const WaitSite& site)
{
    return waitWithoutFrames(done, kAnswerCeiling, site);
}

} // namespace qptest
