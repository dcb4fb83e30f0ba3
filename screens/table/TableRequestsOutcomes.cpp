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
#include "screens/table/TableRequests.h"
#include "screens/table/TableTalk.h"
#include "screens/table/TableViewRoles.h"

#include <algorithm>
#include <climits>
#include <cstring>

// ---- The server's requests and outcomes ----

bool TableRequests::onUndoRequest(const uint8_t* payload, size_t size)
{
    const TablePayload reader(payload, size);
    uint16_t chair = 0;
    uint8_t number = 0;
    // The chair at offset 2 and the move number at offset 4 must both read, or the frame is
    // refused with false. A well-formed request that arrives outside a running game is accepted
    // with true but changes nothing.
    if (!reader.chair(2, chair, false) || !reader.u8(4, number)) return false;
    if (_table._gameState != kGameRunning) return true;
    const bool seatedHere = !_table.isLookerOn();
    // In lecture mode no question is shown. A seated window replies at once with the requested
    // number and agree byte 1. Onlookers send nothing, and no chat line is posted.
    if (_table._rules.gameMode == kModeLecture) {
        // Only the lecturer's window consents; onlookers stay silent.
        if (seatedHere) {
            const UndoReplyData data{number, 1};
            _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::UndoReply, &data, sizeof data);
        }
        return true;
    }
    // Only a seated player gets the question dialog. Every window, onlookers included, gets the
    // prompt line, but only when the named chair has a user.
    if (seatedHere) askUndoAnswer(number);
    if (IClientUserItem* user = _table._userManager.ChairUser(chair))
        _table._views.chat.addPromptLine(user->Nickname() + u"请求悔棋到第" + int64ToWideString(number) + u"手");
    return true;
}

bool TableRequests::onUndoRefused(const uint8_t* payload, size_t size)
{
    uint8_t code = 0;
    // The code sits at offset 2. Code 1 means the request limit was reached and 2 means the
    // opponent refused; any other code posts nothing.
    if (!TablePayload(payload, size).u8(2, code)) return false;
    if (_table._gameState != kGameRunning) return true;
    if (code == 1) {
        _table._views.chat.addSystemLine(u"你的 [ 悔棋 ] 请求次数已达上限");
    } else if (code == 2) {
        _table._views.chat.addSystemLine(u"对手不同意你 [ 悔棋 ]");
        // Undo is re-enabled only for a seated player who still has a stone of their own colour on
        // the board, so a refusal cannot re-arm it with nothing to take back.
        if (!_table.isLookerOn() && _table._game.ownColourHasStone(_table.getMyChairId(), _table._blackSide))
            _table._views.controls.setButtonEnabled(TableButton::Undo, true);
    }
    return true;
}

bool TableRequests::onUndoDone(const uint8_t* payload, size_t size)
{
    UndoDoneRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    const uint16_t requester = record.requestingChair;
    const uint16_t turn = record.turnChair;
    const uint16_t count = record.movesTaken;
    // Both chairs are checked before anything is touched: the requester with flag false and the
    // turn chair with flag true. A bad chair rejects the whole frame.
    if (!TablePayload::isChair(requester, false) || !TablePayload::isChair(turn, true)) return false;
    if (_table._gameState != kGameRunning && _table._gameState != kGameFinished) return true;
    // More moves than the game holds: this window is out of step with the server.
    if (count > _table._game.logic().GetMoveCount()) return false;

    // A running game takes the clock values from the record, while a finished game instead clears
    // the offers and marks shown on the board.
    const bool running = _table._gameState == kGameRunning;
    const bool seatedHere = !_table.isLookerOn();
    const uint16_t myChair = _table.getMyChairId();
    if (running) {
        _table._clocks.takeSideClocks(record);
    } else {
        _table._views.board.boardHideOffers();
        _table._views.board.boardHideMarks();
    }
    // The board is rebuilt from the count left after the take-back. For example, 40 moves with
    // count 2 leaves 38, so the board is redrawn at 38 and match modes post "悔棋到第38步".
    _table._game.logic().TakeBack(count);
    const uint16_t remaining = _table._game.logic().GetMoveCount();
    _table._game.rebuildBoard(uint8_t(remaining));
    _table._turnChair = turn;

    const uint8_t mode = _table._rules.gameMode;
    if (running) {
        // It is our turn when seated and the turn chair is ours: the window is raised and the
        // board takes clicks. Otherwise clicks are allowed only in lecture mode while a guest is
        // placing.
        if (seatedHere && turn == myChair) {
            _table.activateIfHidden();
            _table._views.board.boardSetClickMask(1);
        } else {
            _table._views.board.boardSetClickMask(mode == kModeLecture && _table._lectureGuestPlacing ? 1 : 0);
        }
        // In these modes Undo is turned off when our colour has no stone left, and turned back on
        // for the requester. The step line is posted on every take-back.
        if (mode == kModeMatch || mode == kModeScoring || mode == kModeFree || mode == kModeFourPlayer) {
            if (seatedHere) {
                if (!_table._game.ownColourHasStone(_table.getMyChairId(), _table._blackSide))
                    _table._views.controls.setButtonEnabled(TableButton::Undo, false);
                else if (requester == myChair)
                    _table._views.controls.setButtonEnabled(TableButton::Undo, true);
            }
            _table._views.chat.addPlainLine(u"悔棋到第" + int64ToWideString(remaining) + u"步");
        } else {
            // In the other modes a seated player gets Skip disabled and Undo enabled. The orange
            // line appears only when more than one move was taken back.
            if (seatedHere) {
                _table._views.controls.setButtonEnabled(TableButton::Skip, false);
                _table._views.controls.setButtonEnabled(TableButton::Undo, true);
            }
            if (count > 1)
                _table._views.chat.addColouredText(u"回退到第" + int64ToWideString(remaining) + u"步",
                                                   tabletalk::kOrange);
        }
        if (seatedHere && mode == kModeLecture) _table._afterGameTicks = 0;
    } else {
        // After a finished game, seated players may click the board and onlookers may not.
        _table._views.board.boardSetClickMask(seatedHere ? 1 : 0);
    }
    _table._views.window.playSound(tablesound::kBack);
    return true;
}

bool TableRequests::onDrawOffer(const uint8_t* payload, size_t size)
{
    uint16_t chair = 0;
    // The draw offer checks no game state, unlike the undo request. Only the chair at offset 2
    // must read.
    if (!TablePayload(payload, size).chair(2, chair, false)) return false;
    if (!_table.isLookerOn()) askDrawAnswer();
    if (IClientUserItem* user = _table._userManager.ChairUser(chair))
        _table._views.chat.addSystemLine(user->Nickname() + u"提议和棋");
    return true;
}

bool TableRequests::onCancelRequest(const uint8_t* payload, size_t size)
{
    uint16_t chair = 0;
    // This follows the same steps as a draw offer: a seated player is asked, and the line is
    // posted only when the chair has a user.
    if (!TablePayload(payload, size).chair(2, chair, false)) return false;
    if (!_table.isLookerOn()) askCancelAnswer();
    if (IClientUserItem* user = _table._userManager.ChairUser(chair))
        _table._views.chat.addSystemLine(user->Nickname() + u"请求取消本局");
    return true;
}

bool TableRequests::onCancelRefused(const uint8_t*, size_t)
{
    // The payload is ignored. Every mode except scoring gets the Cancel button back.
    if (_table._rules.gameMode != kModeScoring) _table._views.controls.setButtonEnabled(TableButton::Cancel, true);
    _table._views.chat.addSystemLine(u"对手不同意 [ 取消本局 ]");
    return true;
}
