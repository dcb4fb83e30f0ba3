/*
 * A process-wide counter: tick reports a changed minute of the hour only at ticks 1..5, 60..65,
 * 120..125 and so on. For example, 3725 seconds gives minute 2.
 */
#include "screens/plaza/PlazaTicker.h"

#include <ctime>

PlazaTicker& PlazaTicker::shared()
{
    static PlazaTicker ticker;
    return ticker;
}

int64_t PlazaTicker::now() const
{
    return _clock ? _clock() : int64_t(std::time(nullptr));
}

bool PlazaTicker::tick()
{
    ++_ticks;
    const int minute = int((now() % 3600) / 60);
    if (_previousMinute < 0) _previousMinute = minute;
    const bool due = (_ticks / 6) % 10 == 0 && minute != _previousMinute;
    _previousMinute = minute;
    return due;
}

void PlazaTicker::reset()
{
    _ticks = 0;
    _previousMinute = -1;
    _clock = nullptr;
}
