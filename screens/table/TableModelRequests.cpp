// The server's side of the game requests: the opponent's undo, draw and
// cancel requests and their outcomes. The server tells the whole table;
// chairs and counts it names are checked before they touch a list or the game.

#include "common/IClientUserItem.h"
#include "common/ITableRoom.h"
#include "common/TextHelpers.h"
#include "screens/table/ITableClock.h"
#include "screens/table/TableClocks.h"
#include "screens/table/TableModel.h"
#include "screens/table/TableMoveRecords.h"
#include "screens/table/TablePayload.h"
#include "screens/table/TableRecords.h"
#include "screens/table/TableRequestRecords.h"
#include "screens/table/TableViewRoles.h"

#include <algorithm>
#include <climits>
#include <cstring>

// ---- The server's requests and outcomes ----

bool TableModel::onUndoRequest(const uint8_t* payload, size_t size)
{
    // The chair is at offset 2 and the undo target move at offset 4. A short payload or an invalid
    // chair is refused.
    const TablePayload reader(payload, size);
    uint16_t chair = 0;
    uint8_t number = 0;
    if (!reader.chair(2, chair, false) || !reader.u8(4, number)) return false;
    // Requests that arrive outside a running game are accepted but ignored.
    if (_gameState != kGameRunning) return true;
    const bool seatedHere = !isLookerOn();
    // In a lecture the seated window answers 1 for the requested move without asking. Onlookers
    // send nothing.
    if (_rules.gameMode == kModeLecture) {
        // Only the lecturer's window consents; onlookers stay silent.
        if (seatedHere) {
            const UndoReplyData data{number, 1};
            sendTableMessage(tableclass::kGame, TableGameSubToServer::UndoReply, &data, sizeof data);
        }
        return true;
    }
    // A seated player is asked to answer. Everyone at the table still sees the request line below.
    if (seatedHere) _requests.askUndoAnswer(number);
    // The request line is written only when the chair has a user.
    if (IClientUserItem* user = _userManager.ChairUser(chair))
        _views.chat.addPromptLine(user->Nickname() + u"请求悔棋到第" + int64ToWideString(number) + u"手");
    return true;
}

bool TableModel::onUndoRefused(const uint8_t* payload, size_t size)
{
    uint8_t code = 0;
    // The reason code is at offset 2.
    if (!TablePayload(payload, size).u8(2, code)) return false;
    if (_gameState != kGameRunning) return true;
    // Code 1 means the request limit was reached and code 2 means the opponent refused. Any other
    // code is ignored.
    if (code == 1) {
        _views.chat.addSystemLine(u"你的 [ 悔棋 ] 请求次数已达上限");
    } else if (code == 2) {
        _views.chat.addSystemLine(u"对手不同意你 [ 悔棋 ]");
        // Undo comes back on only while one's own colour still has a stone on the board.
        if (!isLookerOn() && _game.ownColourHasStone(getMyChairId(), _blackSide))
            _views.controls.setButtonEnabled(TableButton::Undo, true);
    }
    return true;
}

bool TableModel::onUndoDone(const uint8_t* payload, size_t size)
{
    UndoDoneRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    const uint16_t requester = record.requestingChair;
    const uint16_t turn = record.turnChair;
    const uint16_t count = record.movesTaken;
    // The requester must be a real chair. The turn chair is checked with isChair's second argument
    // set to true.
    if (!TablePayload::isChair(requester, false) || !TablePayload::isChair(turn, true)) return false;
    if (_gameState != kGameRunning && _gameState != kGameFinished) return true;
    // More moves than the game holds: this window is out of step with the server.
    if (count > _game.logic().GetMoveCount()) return false;

    const bool running = _gameState == kGameRunning;
    const bool seatedHere = !isLookerOn();
    const uint16_t myChair = getMyChairId();
    // In a running game the record's side clocks are taken. After the game, offers and marks are
    // hidden instead.
    if (running) {
        _clocks.takeSideClocks(record);
    } else {
        _views.board.boardHideOffers();
        _views.board.boardHideMarks();
    }
    // With 12 moves held and count 2, two moves are taken back and the board is rebuilt to the
    // remaining 10.
    _game.logic().TakeBack(count);
    const uint16_t remaining = _game.logic().GetMoveCount();
    _game.rebuildBoard(uint8_t(remaining));
    // The turn goes to the chair the server names, which may differ from the requester.
    _turnChair = turn;

    const uint8_t mode = _rules.gameMode;
    if (running) {
        // The player on turn gets clicks. Everyone else is blocked, except a placing lecture
        // guest.
        if (seatedHere && turn == myChair) {
            activateIfHidden();
            _views.board.boardSetClickMask(1);
        } else {
            _views.board.boardSetClickMask(mode == kModeLecture && _lectureGuestPlacing ? 1 : 0);
        }
        // In clock modes, Undo goes off when one's own colour has no stone left and back on for
        // the requester. Otherwise it keeps its state.
        if (mode == kModeMatch || mode == kModeScoring || mode == kModeFree || mode == kModeFourPlayer) {
            if (seatedHere) {
                if (!_game.ownColourHasStone(getMyChairId(), _blackSide))
                    _views.controls.setButtonEnabled(TableButton::Undo, false);
                else if (requester == myChair)
                    _views.controls.setButtonEnabled(TableButton::Undo, true);
            }
            _views.chat.addSystemLine(u"悔棋到第" + int64ToWideString(remaining) + u"步");
        } else {
            // In the other modes, a seated player always gets Undo and loses Skip.
            if (seatedHere) {
                _views.controls.setButtonEnabled(TableButton::Skip, false);
                _views.controls.setButtonEnabled(TableButton::Undo, true);
            }
            // A one-move step back in these modes is not announced.
            if (count > 1) _views.chat.addPlainLine(u"回退到第" + int64ToWideString(remaining) + u"步");
        }
        if (seatedHere && mode == kModeLecture) _afterGameTicks = 0;
    } else {
        // After the game, seated players may click again to keep placing post-game stones.
        _views.board.boardSetClickMask(seatedHere ? 1 : 0);
    }
    _views.window.playSound(tablesound::kBack);
    return true;
}

bool TableModel::onDrawOffer(const uint8_t* payload, size_t size)
{
    uint16_t chair = 0;
    // Draw offers are not gated on the game state, unlike undo requests.
    if (!TablePayload(payload, size).chair(2, chair, false)) return false;
    if (!isLookerOn()) _requests.askDrawAnswer();
    if (IClientUserItem* user = _userManager.ChairUser(chair))
        _views.chat.addSystemLine(user->Nickname() + u"提议和棋");
    return true;
}

bool TableModel::onCancelRequest(const uint8_t* payload, size_t size)
{
    uint16_t chair = 0;
    if (!TablePayload(payload, size).chair(2, chair, false)) return false;
    // Only seated players are asked. The line goes to everyone when the chair has a user.
    if (!isLookerOn()) _requests.askCancelAnswer();
    if (IClientUserItem* user = _userManager.ChairUser(chair))
        _views.chat.addSystemLine(user->Nickname() + u"请求取消本局");
    return true;
}

bool TableModel::onCancelRefused(const uint8_t*, size_t)
{
    // The payload is not read. Cancel returns for every mode except scoring, where it was never
    // offered.
    if (_rules.gameMode != kModeScoring) _views.controls.setButtonEnabled(TableButton::Cancel, true);
    _views.chat.addSystemLine(u"对手不同意 [ 取消本局 ]");
    return true;
}
