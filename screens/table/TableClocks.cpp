// The one-second table tick: idle stand-up, lecture inactivity, the
// countdown of the side to move between the server's values, the local
// player's own reports, the countdown voice, the reconnect grace and the
// clock area. The server owns the time; the tick only interpolates.

#include "screens/table/TableClocks.h"

#include "common/IClientUserItem.h"
#include "common/ITableRoom.h"
#include "screens/table/ITableClock.h"
#include "screens/table/ITableView.h"
#include "screens/table/TableModel.h"
#include "screens/table/TableMoveRecords.h"
#include "screens/table/TableRecords.h"

#include <cstdio>

namespace tableclock {

std::string clockText(uint32_t milliseconds)
{
    const uint32_t seconds = milliseconds / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u", unsigned(seconds / 60), unsigned(seconds % 60));
    return text;
}

std::string byoyomiSuffix(unsigned movesLeft, unsigned movesPerPeriod)
{
    char text[32];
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
    if (kind < 0 || kind > 4) return nullptr;
    return black ? kBlack[kind] : kWhite[kind];
}

uint16_t countdownSound(uint32_t milliseconds)
{
    const auto seconds = uint32_t(double(milliseconds) / 1000.0 + 0.5);
    if (seconds == 20) return tablesound::kSecond20;
    if (seconds >= 1 && seconds <= 10) return uint16_t(tablesound::kCountdownBase + seconds);
    return 0;
}

} // namespace tableclock

namespace {

constexpr int32_t kIdleTickLimit = 300;
constexpr int32_t kAfterGameTickLimit = 1800;

bool clocksRunInMode(uint8_t mode)
{
    return mode == kModeMatch || mode == kModeScoring || mode == kModeFree || mode == kModeFourPlayer;
}

} // namespace

void TableModel::setStatusMark(int side, int kind)
{
    const char* frame = tableclock::statusMarkFrame((side & 1) == _blackSide, kind);
    if (!frame) return;
    _statusMarks[side & 1] = uint8_t(kind);
    _view.setStatusMark(side & 1, frame);
}

void TableModel::onTick(float dt)
{
    if (!_ownUser) return;
    _view.tickBetPanel();

    const bool seated = !isLookerOn();
    const uint8_t mode = _rules.gameMode;
    _view.showLectureToolbar(mode == kModeLecture && _gameState == kGameRunning && (seated || _lectureGuestRole));

    if (seated && (_gameState == 0 || _gameState == kGameNone)) {
        if (++_idleTicks > kIdleTickLimit && _room) _room->standUp(_tableId, getMyChairId());
    }
    if (seated && _gameState == kGameFinished) {
        if (++_afterGameTicks > kAfterGameTickLimit && _room) _room->standUp(_tableId, getMyChairId());
    }
    if (seated && mode == kModeLecture && _gameState == kGameRunning) {
        if (++_afterGameTicks > kAfterGameTickLimit) sendGameCommand(TableGameSubToServer::LectureOvertime);
    }

    if (_turnChair == kNone || _gameState != kGameRunning || !clocksRunInMode(mode)) return;
    if (!tickClocks(dt)) return;
    tickReconnect();
    refreshClocks();
}

// False when the tick ends with a report (the redraw waits a tick).
bool TableModel::tickClocks(float dt)
{
    const int s = _turnChair & 1;
    const uint32_t elapsed = dt > 0 ? uint32_t(dt * 1000.0f) : 0;
    auto countDown = [elapsed](int32_t& clock) {
        clock = uint32_t(clock) > elapsed ? int32_t(uint32_t(clock) - elapsed) : 0;
    };
    countDown(_sideClock[s]);
    const bool perMoveOn = (_rules.optionBits & kOptionPerMoveLimit) && _rules.perMoveLimit > 0;
    if (perMoveOn) countDown(_moveClock[s]);

    setStatusMark(s, 1);
    setStatusMark(s ^ 1, 0);

    const bool mine = isOwnTurn();
    const uint8_t kind = _rules.timeControlKind;
    const bool perMoveExpired = mine && perMoveOn && _moveClock[s] == 0;
    if (_sideClock[s] > 1000) {
        if (!_byoyomiVoiceDisabled && mine && (_timePhase[s] == 2 || kind == kTimeMainOnly || kind == kTimeIncrement)) {
            if (const uint16_t sound = tableclock::countdownSound(uint32_t(_sideClock[s]))) _view.playSound(sound);
        }
        // The per-move limit runs out on its own, reported like the main time.
        if (perMoveExpired) {
            sendGameCommand(TableGameSubToServer::TimeOut);
            return false;
        }
        return true;
    }
    if (!mine) return true;
    if (perMoveExpired) sendGameCommand(TableGameSubToServer::TimeOut);
    if (_sideClock[s] == 0) {
        if (kind == kTimeByoyomi && _timePhase[s] == 1) {
            _timePhase[s] = 2;
            _sideClock[s] = int32_t(uint32_t(_rules.byoYomiMinutes) * 60000u);
            _byoyomiMovesLeft[s] = _rules.movesPerPeriod;
            sendGameCommand(TableGameSubToServer::ByoyomiStart);
        } else if (!perMoveExpired) {
            sendGameCommand(TableGameSubToServer::TimeOut);
        }
        return false;
    }
    return true;
}

void TableModel::tickReconnect()
{
    const uint32_t now = _clock.wallSeconds();
    const uint32_t passed = now > _lastWallClock ? now - _lastWallClock : 0;
    for (int side = 0; side < kSides; ++side) {
        if (_reconnectFlags[side] != 1 || _reconnectSeconds[side] == 0) continue;
        _reconnectSeconds[side] = _reconnectSeconds[side] > passed ? _reconnectSeconds[side] - passed : 0;
    }
    _lastWallClock = now;
}

void TableModel::refreshClocks()
{
    TableClockDisplay display;
    const uint8_t mode = _rules.gameMode;
    display.clocksShown = clocksRunInMode(mode);
    if (display.clocksShown) {
        for (int c = 0; c < kSides; ++c) {
            display.clockText[c] = tableclock::clockText(uint32_t(_sideClock[c] > 0 ? _sideClock[c] : 0));
            if (_rules.timeControlKind == kTimeByoyomi && _timePhase[c] == 2 &&
                _byoyomiMovesLeft[c] <= _rules.movesPerPeriod)
                display.clockText[c] += tableclock::byoyomiSuffix(_byoyomiMovesLeft[c], _rules.movesPerPeriod);
            if (_userManager.ChairUser(uint16_t(c)) || _userManager.ChairUser(uint16_t(c + 2))) {
                if (_reconnectFlags[c]) {
                    display.reconnect[c] = TableClockDisplay::kShow;
                    display.reconnectText[c] = tableclock::reconnectText(_reconnectSeconds[c]);
                } else {
                    display.reconnect[c] = TableClockDisplay::kHide;
                }
            }
        }
        display.markerShown = _gameState == kGameRunning;
        display.markerChair = _turnChair;
    }
    const uint16_t limit = _rules.perMoveLimit;
    display.perMoveBars = (_rules.optionBits & kOptionPerMoveLimit) && limit != 0;
    if (display.perMoveBars) {
        for (int c = 0; c < kSides; ++c) {
            display.barShown[c] = c == (_turnChair & 1);
            display.barPercent[c] = float(_moveClock[c]) * 0.1f / float(limit);
            display.pulse[c] = display.barShown[c] && display.barPercent[c] < 20.f;
        }
    }
    _view.refreshClocks(display);
}
