#pragma once
// The table's time: wall-clock seconds (reconnect countdowns, chat rate)
// and a millisecond tick for the clocks' time stamp. Injected so tests run
// without waiting.

#include <cstdint>

class ITableClock {
public:
    virtual ~ITableClock() = default;
    virtual uint32_t wallSeconds() const = 0;
    virtual uint32_t nowMilliseconds() const = 0;
};
