#pragma once
// The plaza timer's count of ticks and the minute it last saw. Both live as
// long as the process, so a second login goes on counting where the first
// stopped. The wall clock is replaceable for tests.

#include <cstdint>
#include <functional>

class PlazaTicker {
public:
    // Seconds since 1970.
    using WallClock = std::function<int64_t()>;

    static PlazaTicker& shared();

    // Null returns to the system clock.
    void setWallClock(WallClock clock) { _clock = std::move(clock); }
    int64_t now() const;

    // Counts one tick; true when the minute refresh is due: within the first
    // six ticks of every sixty, once the minute of the hour has changed since
    // the previous tick. The very first tick only learns the minute.
    bool tick();
    uint64_t ticks() const { return _ticks; }
    // Back to the state of a new process (tests).
    void reset();

private:
    uint64_t _ticks = 0;
    int _previousMinute = -1;
    WallClock _clock;
};
