// The player's commands: offer a draw, resign, cancel or end a lecture,
// give extra minutes, pass, undo or step back, and start. The server
// arbitrates every request and tells the whole table.

#include "screens/table/TableRequests.h"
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

namespace {

// Popup results: 6 is a confirmation's yes and 1 is a number dialog's OK.
constexpr int kRequestYes = 6;
constexpr int kRequestOk = 1;
// Room kinds where Start opens the room's rated-game panel instead of the rule panel.
constexpr uint16_t kArenaRoom = 1;
constexpr uint16_t kWealthRoom = 2;
// Resign and pass wait for the opening's five moves.
constexpr uint16_t kRequestOpeningMoves = 5;
// Extra minutes are chosen from 1..20, with 5 preselected.
constexpr uint32_t kAddTimeMax = 20;
constexpr uint32_t kAddTimeStart = 5;

} // namespace

// ---- Commands ----

void TableRequests::onDrawButton()
{
    // Only asks; the offer is sent by confirmCommand once the answer is yes.
    _table._views.dialogs.askConfirm(TableConfirm::Draw, u"你确实要 [ 提出和棋 ] 吗？");
}

void TableRequests::onResignButton()
{
    // With 5 stones on the board the toast shows; at 6 the confirmation opens.
    if (_table._game.logic().GetMoveCount() <= kRequestOpeningMoves) {
        _table._views.dialogs.showToast(u"开局阶段不能认输！");
        return;
    }
    _table._views.dialogs.askConfirm(TableConfirm::Resign, u"你确实要 [ 认输 ] 吗？");
}

void TableRequests::onCancelButton()
{
    // A scoring game has no cancel; a lecture is ended instead of cancelled.
    switch (_table._rules.gameMode) {
    case kModeLecture:
        _table._views.dialogs.askConfirm(TableConfirm::EndLecture, u"你确实要 [ 结束讲解 ] 吗？");
        return;
    case kModeScoring: return;
    default: _table._views.dialogs.askConfirm(TableConfirm::Cancel, u"你确实要 [ 请求取消本局 ] 吗？"); return;
    }
}

void TableRequests::confirmCommand(TableConfirm command, int result)
{
    // Answered after the game ended: nobody is to move any more.
    if (result != kRequestYes || _table._turnChair == TableModel::kNone) return;
    switch (command) {
    case TableConfirm::Draw:
        _table.sendGameCommand(TableGameSubToServer::OfferDraw);
        _table._views.controls.setButtonEnabled(TableButton::Draw, false);
        return;
    case TableConfirm::Resign:
        _table.sendGameCommand(TableGameSubToServer::Resign);
        // After resigning, the command buttons are reset and board clicks are masked off.
        _table.resetCommandButtons(false);
        _table._views.board.boardSetClickMask(0);
        return;
    case TableConfirm::EndLecture: {
        // Ending a lecture replies to the cancel with an agree byte of 1. It resets the placement
        // mode to 0 and the next colour to black locally.
        const uint8_t agree = 1;
        _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::CancelReply, &agree, 1);
        _table.resetCommandButtons(false);
        _table._placementMode = 0;
        _table._nextColour = kStoneBlack;
        return;
    }
    case TableConfirm::Cancel:
        _table.sendGameCommand(TableGameSubToServer::CancelRequest);
        _table._views.controls.setButtonEnabled(TableButton::Cancel, false);
        return;
    }
}

void TableRequests::onAddTimeButton()
{
    if (_table._rules.gameMode == kModeScoring) return;
    _table._views.dialogs.askNumber(TableNumberEntry::AddTime, u"您希望给对手加时几分钟: ", 1, kAddTimeMax,
                                    kAddTimeStart);
}

void TableRequests::onSkipButton()
{
    const uint16_t total = _table._game.logic().GetMoveCount();
    // A pass needs the player's own turn, more than the five opening moves, and room below
    // kMaxMoves.
    if (!_table.isOwnTurn() || total <= kRequestOpeningMoves || total >= TableModel::kMaxMoves) return;
    const uint16_t myChair = _table.getMyChairId();
    // The turn is cleared here and board clicks are masked below, before the server answers.
    _table._turnChair = TableModel::kNone;
    // By move-count parity: with 6 stones placed, black is next.
    _table._nextColour = total % 2 == 0 ? kStoneBlack : kStoneWhite;
    if (_table._rules.gameMode == kModeLecture) {
        _table._views.controls.setButtonEnabled(TableButton::Skip, false);
        _table._views.controls.setButtonEnabled(TableButton::Undo, true);
    }
    // The side is black when the chair's parity matches _blackSide's. The pass carries move number
    // total + 1; with 10 stones it is 11.
    const bool blackSide = (myChair & 1) == (_table._blackSide & 1);
    const PlaceStoneData pass{0, 0, blackSide ? kPassBlack : kPassWhite, uint8_t(total + 1)};
    _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::PlaceStone, &pass, sizeof pass);
    _table._views.board.boardSetClickMask(0);
}

void TableRequests::stepBackRequest(uint16_t total)
{
    // With one stone the only target is 0, sent directly; otherwise the range is 0..total-1, so 8
    // stones give 0..7.
    if (total == 1) {
        const UndoReplyData data{0, 1};
        _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::UndoReply, &data, sizeof data);
        _table._views.window.playSound(tablesound::kBack);
        return;
    }
    _table._views.dialogs.askNumber(TableNumberEntry::StepBack, u"您希望退回到第几步: ", 0, total - 1u, total - 1u);
}

bool TableRequests::openingTakeBack()
{
    const uint16_t myChair = _table.getMyChairId();
    // Only what the current step placed comes off; with nothing placed yet
    // the press changes nothing.
    switch (_table._opening.state(myChair & 1)) {
    case 1:
        if (_table._opening.step() == 0) return false;
        // State 1: removes the step's stones and rebuilds from move 0. The move region is shown
        // again unless three stones may go anywhere.
        _table._game.logic().TakeBack(_table._opening.step());
        _table._game.rebuildBoard(0);
        _table._opening.setStep(0);
        if (!_table._opening.row().threeStonesAnywhere) _table._views.board.boardShowMoveRegion(1);
        return true;
    case 4: {
        if (_table._opening.step() == 0) return false;
        // State 4: clears the placed offers and the game's alterations and shows the board at five
        // moves again.
        _table._opening.clearLocalOffers();
        // The offers are placed again from the first.
        _table._opening.setStep(0);
        _table._game.logic().SetAlterations(CGameLogic::MarkList());
        _table._views.board.boardSetOffers(nullptr, 0);
        _table._game.setShownMoves(5);
        _table._views.board.boardSetMoveCount(5);
        return true;
    }
    case 5:
        // State 5: undoes only when exactly one stone, the chosen fifth, is down.
        if (_table._opening.step() != 1) return false;
        _table._game.logic().TakeBack(1);
        _table._game.rebuildBoard(5);
        // The fifth is chosen again among the offers, shown again.
        _table._opening.setStep(0);
        _table._views.board.boardShowOffers(true);
        return true;
    default: return false;
    }
}

void TableRequests::onUndoButton()
{
    const uint16_t total = _table._game.logic().GetMoveCount();
    if (total == 0) {
        // The opener's first stone is not down yet: the opening is why.
        if (_table._gameState == kGameRunning && _table._rules.gameMode != kModeLecture)
            _table._views.dialogs.showToast(kNoUndoYetText);
        return;
    }
    const bool seatedHere = !_table.isLookerOn();
    // A seated player in a running lecture, or anyone after the game ends, steps back instead of
    // asking for an undo.
    if (_table._rules.gameMode == kModeLecture && _table._gameState == kGameRunning && seatedHere) {
        stepBackRequest(total);
        return;
    }
    if (_table._gameState == kGameFinished) {
        stepBackRequest(total);
        return;
    }
    const uint16_t limit = _table._opening.limit();
    // Early in the game there may be nothing to take back and nothing to ask
    // for: the player is told so rather than left with a button that does nothing.
    if (total <= limit + 1u && _table.isOwnTurn()) {
        if (!openingTakeBack()) _table._views.dialogs.showToast(kNoUndoYetText);
        return;
    }
    // With 7 moves and a limit of 5, the only target is move 6, so it is requested without a
    // dialog.
    if (total == 7 && limit == 5) {
        const uint8_t number = 6;
        _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::UndoTo, &number, 1);
        _table._views.controls.setButtonEnabled(TableButton::Undo, false);
        return;
    }
    // Not on turn early in the game the range is empty: nothing to ask.
    const uint32_t min = limit + 1u;
    const uint32_t max = total - 1u;
    if (min > max) {
        _table._views.dialogs.showToast(kNoUndoYetText);
        return;
    }
    _table._views.dialogs.askNumber(TableNumberEntry::UndoTo, u"您希望悔棋到第几步: ", min, max, max);
}

void TableRequests::numberChosen(TableNumberEntry entry, int result, uint32_t value)
{
    // The value is checked against the same bounds before the one-byte cast; out-of-range values
    // send nothing.
    if (result != kRequestOk) return;
    switch (entry) {
    case TableNumberEntry::AddTime: {
        if (value == 0 || value > kAddTimeMax) return;
        const uint8_t minutes = uint8_t(value);
        _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::AddTime, &minutes, 1);
        return;
    }
    case TableNumberEntry::UndoTo: {
        if (value < _table._opening.limit() + 1u || value > TableModel::kMaxMoves) return;
        const uint8_t number = uint8_t(value);
        _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::UndoTo, &number, 1);
        _table._views.controls.setButtonEnabled(TableButton::Undo, false);
        return;
    }
    case TableNumberEntry::StepBack: {
        if (value > TableModel::kMaxMoves) return;
        const UndoReplyData data{uint8_t(value), 1};
        _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::UndoReply, &data, sizeof data);
        _table._views.window.playSound(tablesound::kBack);
        return;
    }
    }
}

// ---- Start and the rules sent with Ready ----

void TableRequests::openStartPanel()
{
    // With no room the kind is 0, and it falls through to the rule panel.
    const uint16_t kind = _table._room ? _table._room->roomKind() : 0;
    if (kind == kArenaRoom || kind == kWealthRoom) {
        _table._room->showRatedGamePanel();
        return;
    }
    if (_table.isUserMatchRoom()) {
        // A user match room starts from the active block and takes the room's rule, clock, options
        // and table name. It sets match mode, chairs 0 then 1, and no wager.
        TableRuleBlock rules = _table._rules;
        rules.gameMode = kModeMatch;
        rules.rule = _table._roomRules.rule;
        rules.timeControlKind = _table._roomRules.timeControlKind;
        rules.mainMinutes = _table._roomRules.mainMinutes;
        rules.byoYomiMinutes = _table._roomRules.byoYomiMinutes;
        rules.movesPerPeriod = _table._roomRules.movesPerPeriod;
        rules.secondsPerMove = _table._roomRules.secondsPerMove;
        rules.firstMoverChair = 0;
        rules.secondMoverChair = 1;
        rules.reserved1 = -1;
        rules.reserved2 = 0;
        rules.wagerKind = kWagerNone;
        rules.wagerAmount = 0;
        rules.optionBits = _table._roomRules.optionBits;
        std::memcpy(rules.tableName, _table._roomRules.tableName, sizeof rules.tableName);
        rules.openingFlag = (_table._roomRules.optionBits & kOptionRoomOpeningFlag) ? 1 : 0;
        _table._rules = rules;
    } else if (_table._rules.rule == kRuleNone) {
        _table._rules = _table._roomRules;
    }
    _table._views.dialogs.showRulePanel(_table._rules, _table.isUserMatchRoom());
}

void TableRequests::applyRuleOptions(const TableRuleBlock& block)
{
    // Ignored while a game runs. Otherwise the block becomes active and goes out after two zero
    // bytes with Ready.
    if (_table._gameState == kGameRunning) return;
    _table._rules = block;
    ReadyRulesData data;
    data.rules = _table._rules;
    _table.sendReady(&data, sizeof data);
}
