/*
 * Pure functions on the server's seconds of the day; nothing is kept between calls.
 */
#include "screens/plaza/WealthRoomHours.h"

#include <algorithm>
#include <cstdio>

namespace wealthroom {

int64_t serverTimeOfDay(uint32_t serverSecondsOfDay, int64_t receivedAt, int64_t now)
{
    // If the server sent 36000, the state arrived at local 1000 and it is now 1600, the result is
    // 36600; the sum is not wrapped at a day's end.
    return int64_t(serverSecondsOfDay) + (now - receivedAt);
}

OpeningState openingState(int64_t timeOfDay)
{
    OpeningState state;
    state.time = timeOfDay;
    if (timeOfDay > kDaySeconds) {
        state.time = kDaySeconds;
        state.target = kNextOpening;
        state.requery = true;
    } else if (timeOfDay < kOpensAt) {
        state.target = kOpensAt;
    } else if (timeOfDay < kLabelClosesAt) {
        state.open = true;
        state.target = kLabelClosesAt;
    } else {
        // At 83400 (23:10) the target is 122400, so the countdown shows 39000 seconds as 10:50:00.
        state.target = kNextOpening;
    }
    return state;
}

std::string countdownText(int64_t secondsLeft)
{
    const int64_t left = std::max<int64_t>(secondsLeft, 0);
    int64_t hours = left / 3600;
    if (hours > 23) hours = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(hours), int(left % 3600 / 60), int(left % 60));
    return text;
}

bool entryOpen(int64_t timeOfDay)
{
    const int64_t t = std::min(timeOfDay, kDaySeconds);
    return t >= kOpensAt && t < kEntryClosesAt;
}

} // namespace wealthroom
