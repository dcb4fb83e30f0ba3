// The clocks of the two sides between the server's values: the countdown of
// the side to move, the local player's own reports, the countdown voice, the
// reconnect grace and the clock area. The server owns the time; the tick
// only interpolates.

#include "screens/table/TableClockModel.h"

#include "common/IClientUserItem.h"
#include "common/TextHelpers.h"
#include "screens/table/ITableChatView.h"
#include "screens/table/ITableClock.h"
#include "screens/table/ITableDialogs.h"
#include "screens/table/ITablePlayersView.h"
#include "screens/table/ITableWindowView.h"
#include "screens/table/TableClocks.h"
#include "screens/table/TableModel.h"
#include "screens/table/TableMoveRecords.h"
#include "screens/table/TablePayload.h"
#include "screens/table/TableRecords.h"
#include "screens/table/TableRequestRecords.h"

#include <string>

// The clock area is shown only in these four modes, while refreshClocks judges the per-move bars
// apart from the mode.
bool TableClockModel::runsInMode(uint8_t mode)
{
    return mode == kModeMatch || mode == kModeScoring || mode == kModeFree || mode == kModeFourPlayer;
}

TableClockModel::TableClockModel(TableModel& table, ITablePlayersView& players, ITableWindowView& window,
                                 ITableChatView& chat, ITableDialogs& dialogs, ITableClock& clock)
    : _table(table), _players(players), _window(window), _chat(chat), _dialogs(dialogs), _clock(clock)
{
}

void TableClockModel::stampNow()
{
    _clockStamp = _clock.nowMilliseconds();
}

// Only the low bit of side is used, so chairs 2 and 3 share the clocks of chairs 0 and 1.
void TableClockModel::setReconnect(int side, uint8_t flag, uint32_t seconds)
{
    _reconnectFlags[side & 1] = flag;
    _reconnectSeconds[side & 1] = seconds;
}

void TableClockModel::setStatusMark(int side, int kind)
{
    // The frame depends on whether the side plays black; a null frame leaves the mark as it is.
    const char* frame = tableclock::statusMarkFrame((side & 1) == _table.blackSide(), kind);
    if (!frame) return;
    _players.setStatusMark(side & 1, frame);
}

void TableClockModel::reset()
{
    _clockStamp = 0;
    for (int side = 0; side < kSides; ++side) {
        _sideClock[side] = 0;
        _moveClock[side] = 0;
        // Phase 1 is the main time. Under byoyomi rules, tickClocks moves a side to phase 2 when
        // its main time runs out.
        _timePhase[side] = 1;
        _reconnectFlags[side] = 0;
        _reconnectSeconds[side] = kReconnectSeconds;
    }
}

void TableClockModel::startGame()
{
    const TableRuleBlock& rules = _table.rules();
    stampNow();
    for (int side = 0; side < kSides; ++side) {
        // Minutes and seconds become milliseconds before clockFromServer: 10 main minutes give
        // 600000, and a 30-second per-move limit gives 30000.
        _sideClock[side] = clockFromServer(uint32_t(rules.mainMinutes) * 60000u);
        _moveClock[side] = clockFromServer(uint32_t(rules.perMoveLimit) * 1000u);
        _timePhase[side] = 1;
        // Byoyomi move counts are set only under byoyomi rules; other rules keep the last values.
        if (rules.timeControlKind == kTimeByoyomi) _byoyomiMovesLeft[side] = rules.movesPerPeriod;
    }
}

void TableClockModel::restartMoveClocks()
{
    const int32_t perMove = clockFromServer(uint32_t(_table.rules().perMoveLimit) * 1000u);
    for (int32_t& clock : _moveClock) clock = perMove;
    stampNow();
}

bool TableClockModel::onClockUpdate(const uint8_t* payload, size_t size)
{
    ClockUpdateRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    // A well-formed update outside a running game is accepted but changes nothing; only a payload
    // that does not hold the record returns false.
    if (_table.gameState() != kGameRunning) return true;
    for (int side = 0; side < kSides; ++side) {
        _sideClock[side] = clockFromServer(record.sideClock[side]);
        _moveClock[side] = clockFromServer(record.moveClock[side]);
    }
    stampNow();
    return true;
}

bool TableClockModel::onByoyomiStarted(const uint8_t* payload, size_t size)
{
    ByoyomiStartedRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    if (_table.gameState() != kGameRunning) return true;
    _window.playSound(tablesound::kByoyomiStart);
    for (int side = 0; side < kSides; ++side) {
        _sideClock[side] = clockFromServer(record.sideClock[side]);
        _byoyomiMovesLeft[side] = record.byoyomiMovesLeft[side];
        _timePhase[side] = record.timePhase[side];
    }
    stampNow();
    return true;
}

bool TableClockModel::onTimeAdded(const uint8_t* payload, size_t size)
{
    TimeAddedRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    const uint16_t giver = record.givingChair;
    const uint16_t receiver = record.receivingChair;
    // Both chairs must pass the chair check, or the message is refused even when no game runs.
    if (!TablePayload::isChair(giver, false) || !TablePayload::isChair(receiver, false)) return false;
    if (_table.gameState() != kGameRunning) return true;
    // The clocks are taken before the users are looked up, so they change even when a chair is
    // empty and no line is written.
    takeSideClocks(record);
    IClientUserItem* giving = _table.userManager().ChairUser(giver);
    IClientUserItem* receiving = _table.userManager().ChairUser(receiver);
    if (!giving || !receiving) return true;
    const std::u16string line = u"[" + giving->Nickname() + u"]给[" + receiving->Nickname() + u"]加时" +
        int64ToWideString(record.minutes) + u"分钟";
    _chat.addSystemLine(line);
    // Onlookers get only the chat line; players also get a notice.
    if (!_table.isLookerOn()) _dialogs.showNotice(line);
    return true;
}

// False when the tick ends with a report (the redraw waits a tick).
bool TableClockModel::tickClocks(float dt)
{
    const TableRuleBlock& rules = _table.rules();
    const int s = _table.turnChair() & 1;
    // A stalled scheduler may report a step past the 32-bit milliseconds.
    const float milliseconds = dt * 1000.0f;
    // A zero, negative or NaN step counts as no time, and a step of 2^32 ms or more saturates. For
    // a dt of 0.016, the clock loses 16 ms.
    const uint32_t elapsed = !(dt > 0) ? 0 : milliseconds >= 4294967296.0f ? UINT32_MAX : uint32_t(milliseconds);
    auto countDown = [elapsed](int32_t& clock) {
        // The countdown floors at zero: 10 ms left with a 16 ms step gives 0.
        clock = uint32_t(clock) > elapsed ? int32_t(uint32_t(clock) - elapsed) : 0;
    };
    countDown(_sideClock[s]);
    const bool perMoveOn = (rules.optionBits & kOptionPerMoveLimit) && rules.perMoveLimit > 0;
    if (perMoveOn) countDown(_moveClock[s]);

    setStatusMark(s, 1);
    setStatusMark(s ^ 1, 0);

    const bool mine = _table.isOwnTurn();
    const uint8_t kind = rules.timeControlKind;
    const bool perMoveExpired = mine && perMoveOn && _moveClock[s] == 0;
    // Above one second, only the countdown voice and a per-move expiry can act; the end of the
    // main clock is handled below.
    if (_sideClock[s] > 1000) {
        if (!_table.byoyomiVoiceDisabled() && mine &&
            (_timePhase[s] == 2 || kind == kTimeMainOnly || kind == kTimeIncrement)) {
            if (const uint16_t sound = tableclock::countdownSound(uint32_t(_sideClock[s]))) _window.playSound(sound);
        }
        // The per-move limit runs out on its own, reported like the main time.
        if (perMoveExpired) {
            _table.sendGameCommand(TableGameSubToServer::TimeOut);
            return false;
        }
        return true;
    }
    // At one second or less, only the player whose turn it is reports; the other side waits for
    // the server.
    if (!mine) return true;
    if (perMoveExpired) _table.sendGameCommand(TableGameSubToServer::TimeOut);
    if (_sideClock[s] == 0) {
        // The first expiry under byoyomi starts the periods locally, reloading byoYomiMinutes and
        // movesPerPeriod, and tells the server. With 1 byoyomi minute, the clock becomes 60000.
        if (kind == kTimeByoyomi && _timePhase[s] == 1) {
            _timePhase[s] = 2;
            _sideClock[s] = int32_t(uint32_t(rules.byoYomiMinutes) * 60000u);
            _byoyomiMovesLeft[s] = rules.movesPerPeriod;
            _table.sendGameCommand(TableGameSubToServer::ByoyomiStart);
        } else if (!perMoveExpired) {
            _table.sendGameCommand(TableGameSubToServer::TimeOut);
        }
        return false;
    }
    // With 1 to 1000 ms left, nothing is sent yet.
    return true;
}

void TableClockModel::tickReconnect()
{
    const uint32_t now = _clock.wallSeconds();
    // A wall clock that went backwards or did not move counts as no time passing.
    const uint32_t passed = now > _lastWallClock ? now - _lastWallClock : 0;
    for (int side = 0; side < kSides; ++side) {
        // Only sides flagged 1 that still have grace left count down, and they floor at zero.
        if (_reconnectFlags[side] != 1 || _reconnectSeconds[side] == 0) continue;
        _reconnectSeconds[side] = _reconnectSeconds[side] > passed ? _reconnectSeconds[side] - passed : 0;
    }
    _lastWallClock = now;
}

void TableClockModel::refreshClocks()
{
    const TableRuleBlock& rules = _table.rules();
    TableClockDisplay display;
    const uint8_t mode = rules.gameMode;
    display.clocksShown = runsInMode(mode);
    if (display.clocksShown) {
        for (int c = 0; c < kSides; ++c) {
            display.clockText[c] = tableclock::clockText(uint32_t(_sideClock[c] > 0 ? _sideClock[c] : 0));
            // The byoyomi suffix appears only in phase 2, and only while the moves left do not
            // exceed the per-period count.
            if (rules.timeControlKind == kTimeByoyomi && _timePhase[c] == 2 &&
                _byoyomiMovesLeft[c] <= rules.movesPerPeriod)
                display.clockText[c] += tableclock::byoyomiSuffix(_byoyomiMovesLeft[c], rules.movesPerPeriod);
            // A side's reconnect badge is set only when a user sits in chair c or c+2; otherwise
            // it is not set here.
            if (_table.userManager().ChairUser(uint16_t(c)) || _table.userManager().ChairUser(uint16_t(c + 2))) {
                if (_reconnectFlags[c]) {
                    display.reconnect[c] = TableClockDisplay::kShow;
                    display.reconnectText[c] = tableclock::reconnectText(_reconnectSeconds[c]);
                } else {
                    display.reconnect[c] = TableClockDisplay::kHide;
                }
            }
        }
        display.markerShown = _table.gameState() == kGameRunning;
        display.markerChair = _table.turnChair();
    }
    const uint16_t limit = rules.perMoveLimit;
    // The bars need the option bit and a nonzero limit, which also keeps the division below from
    // dividing by zero.
    display.perMoveBars = (rules.optionBits & kOptionPerMoveLimit) && limit != 0;
    if (display.perMoveBars) {
        for (int c = 0; c < kSides; ++c) {
            display.barShown[c] = c == (_table.turnChair() & 1);
            // With 15000 on the move clock and a limit of 30, the bar is at 50. It pulses below
            // 20, and only for the side to move.
            display.barPercent[c] = float(_moveClock[c]) * 0.1f / float(limit);
            display.pulse[c] = display.barShown[c] && display.barPercent[c] < 20.f;
        }
    }
    _players.refreshClocks(display);
}
