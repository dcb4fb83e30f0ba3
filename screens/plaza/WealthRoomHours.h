#pragma once
// The wealth room's opening hours on the server's clock. The server sends
// its seconds of the day with the arena state; the local clock carries that
// forward from the moment the state arrived. Before any state arrives both
// are 0, so the time of day is the local epoch count, far past the end of a
// day: the room counts as closed and the state is asked for again.

#include <cstdint>
#include <string>

namespace wealthroom {

constexpr int64_t kDaySeconds = 86400;
constexpr int64_t kOpensAt = 36000; // 10:00
// The label reads closed from 23:00 ...
constexpr int64_t kLabelClosesAt = 82800;
// ... while the card still lets the player in until 23:30, as the arena does.
constexpr int64_t kEntryClosesAt = 84600;
constexpr int64_t kNextOpening = kDaySeconds + kOpensAt;

// Seconds of the server's day now: its value at receipt plus the local
// seconds since then.
int64_t serverTimeOfDay(uint32_t serverSecondsOfDay, int64_t receivedAt, int64_t now);

struct OpeningState {
    bool open = false;
    // The time the countdown counts to, and the time it counts from (a time
    // past the day's end is taken as the day's end).
    int64_t target = 0;
    int64_t time = 0;
    // No usable state yet: ask for it again.
    bool requery = false;
};
OpeningState openingState(int64_t timeOfDay);

// "HH:MM:SS" of the seconds left; hours above 23 show as 00.
std::string countdownText(int64_t secondsLeft);

// Whether the wealth-room card may enter at that time of day.
bool entryOpen(int64_t timeOfDay);

} // namespace wealthroom
