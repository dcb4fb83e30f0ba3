// The one-second table tick: idle stand-up, lecture inactivity, then the
// clocks of the side to move, the reconnect grace and the clock area.

#include "common/ITableRoom.h"
#include "screens/table/TableClockModel.h"
#include "screens/table/TableClocks.h"
#include "screens/table/TableModel.h"
#include "screens/table/TableMoveRecords.h"
#include "screens/table/TableRecords.h"
#include "screens/table/TableViewRoles.h"

namespace {

constexpr int32_t kIdleTickLimit = 300;
constexpr int32_t kAfterGameTickLimit = 1800;

} // namespace

// Nothing runs until the own user is known, not even the bet panel's tick.
void TableModel::onTick(float dt)
{
    if (!_ownUser) return;
    _views.bet.tickBetPanel();

    const bool seated = !isLookerOn();
    const uint8_t mode = _rules.gameMode;
    _views.controls.showLectureToolbar(mode == kModeLecture && _gameState == kGameRunning &&
                                       (seated || _lectureGuestPlacing));

    // A seated player at a table with no game (state 0 or kGameNone) gains one idle tick per call;
    // past 300, standUp is asked on every later tick.
    if (seated && (_gameState == 0 || _gameState == kGameNone)) {
        if (++_idleTicks > kIdleTickLimit && _room) _room->standUp(_tableId, getMyChairId());
    }
    // After a finished game the limit is longer (1800 ticks), counted in _afterGameTicks.
    if (seated && _gameState == kGameFinished) {
        if (++_afterGameTicks > kAfterGameTickLimit && _room) _room->standUp(_tableId, getMyChairId());
    }
    // A running lecture game uses the same _afterGameTicks counter and sends LectureOvertime
    // instead of standing up.
    if (seated && mode == kModeLecture && _gameState == kGameRunning) {
        if (++_afterGameTicks > kAfterGameTickLimit) sendGameCommand(TableGameSubToServer::LectureOvertime);
    }

    // Clocks run only in a running game with a side to move, in a mode whose clock model runs.
    if (_turnChair == kNone || _gameState != kGameRunning || !TableClockModel::runsInMode(mode)) return;
    // When tickClocks reports nothing to do, the reconnect grace and the clock area are left as
    // they are.
    if (!_clocks.tickClocks(dt)) return;
    _clocks.tickReconnect();
    _clocks.refreshClocks();
}
