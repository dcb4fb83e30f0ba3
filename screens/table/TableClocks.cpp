// The texts, places and sounds of the clock area.

#include "screens/table/TableClocks.h"

#include "screens/table/TableRecords.h"

#include <cstdio>

namespace tableclock {

std::string clockText(uint32_t milliseconds)
{
    // Integer division drops the part-second and the minutes are not wrapped at 60, so 125,999 ms
    // gives 125 s and "02:05".
    const uint32_t seconds = milliseconds / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u", unsigned(seconds / 60), unsigned(seconds % 60));
    return text;
}

std::string byoyomiSuffix(unsigned movesLeft, unsigned movesPerPeriod)
{
    char text[32];
    // Both counts are padded with spaces to width two, so 3 of 10 prints " 3 / 10" after the two
    // leading spaces.
    std::snprintf(text, sizeof text, "  %2u / %2u", movesLeft, movesPerPeriod);
    return text;
}

std::string reconnectText(uint32_t seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u", unsigned(seconds / 60), unsigned(seconds % 60));
    return text;
}

void turnMarkerPlace(uint16_t chair, float& x, float& yBelowTop)
{
    // These are the offsets below the top for chairs 0 to 3, in order; all four chairs share x =
    // 250.
    static const float kBelowTop[4] = {45, 170, 75, 200};
    if (chair < 4) {
        x = 250;
        yBelowTop = kBelowTop[chair];
    } else {
        x = 100000;
        yBelowTop = 100000;
    }
}

const char* statusMarkFrame(bool black, int kind)
{
    static const char* const kBlack[5] = {"status_black_normal.png", "status_black_thinking.png",
                                          "status_black_win.png", "status_black_lose.png", "status_black_draw.png"};
    static const char* const kWhite[5] = {"status_white_normal.png", "status_white_thinking.png",
                                          "status_white_win.png", "status_white_lose.png", "status_white_draw.png"};
    // Negative kinds are refused as well, and each array lists its five frames in the order of
    // kinds 0 to 4.
    if (kind < 0 || kind > 4) return nullptr;
    return black ? kBlack[kind] : kWhite[kind];
}

uint16_t countdownSound(uint32_t milliseconds)
{
    // The time is rounded to the nearest second before matching: 9,500 ms gives 10 s and a sound,
    // while 499 ms gives 0 s and no sound.
    const auto seconds = uint32_t(double(milliseconds) / 1000.0 + 0.5);
    if (seconds == 20) return tablesound::kSecond20;
    if (seconds >= 1 && seconds <= 10) return uint16_t(tablesound::kCountdownBase + seconds);
    return 0;
}

} // namespace tableclock
