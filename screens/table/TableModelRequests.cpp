// Game requests between the players and the player's commands: offer a
// draw, resign, cancel or end a lecture, give extra minutes, pass, undo or
// step back, and start; then the server's outcomes. The server arbitrates
// every request and tells the whole table; chairs and counts it names are
// checked before they touch a list or the game.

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

constexpr int kRequestYes = 6;
constexpr int kRequestOk = 1;
constexpr uint16_t kArenaRoom = 1;
constexpr uint16_t kWealthRoom = 2;
// Resign and pass wait for the opening's five moves.
constexpr uint16_t kRequestOpeningMoves = 5;
constexpr uint32_t kAddTimeMax = 20;
constexpr uint32_t kAddTimeStart = 5;

} // namespace

// ---- Commands ----

void TableModel::onDrawButton()
{
    _views.dialogs.askConfirm(TableConfirm::Draw, u"你确实要 [ 提出和棋 ] 吗？");
}

void TableModel::onResignButton()
{
    if (_game.logic().GetMoveCount() <= kRequestOpeningMoves) {
        _views.dialogs.showToast(u"开局阶段不能认输！");
        return;
    }
    _views.dialogs.askConfirm(TableConfirm::Resign, u"你确实要 [ 认输 ] 吗？");
}

void TableModel::onCancelButton()
{
    switch (_rules.gameMode) {
    case kModeLecture: _views.dialogs.askConfirm(TableConfirm::EndLecture, u"你确实要 [ 结束讲解 ] 吗？"); return;
    case kModeScoring: return;
    default: _views.dialogs.askConfirm(TableConfirm::Cancel, u"你确实要 [ 请求取消本局 ] 吗？"); return;
    }
}

void TableModel::confirmCommand(TableConfirm command, int result)
{
    // Answered after the game ended: nobody is to move any more.
    if (result != kRequestYes || _turnChair == kNone) return;
    switch (command) {
    case TableConfirm::Draw:
        sendGameCommand(TableGameSubToServer::OfferDraw);
        _views.controls.setButtonEnabled(TableButton::Draw, false);
        return;
    case TableConfirm::Resign:
        sendGameCommand(TableGameSubToServer::Resign);
        resetCommandButtons(false);
        _views.board.boardSetClickMask(0);
        return;
    case TableConfirm::EndLecture: {
        const uint8_t agree = 1;
        sendTableMessage(tableclass::kGame, TableGameSubToServer::CancelReply, &agree, 1);
        resetCommandButtons(false);
        _placementMode = 0;
        _nextColour = kStoneBlack;
        return;
    }
    case TableConfirm::Cancel:
        sendGameCommand(TableGameSubToServer::CancelRequest);
        _views.controls.setButtonEnabled(TableButton::Cancel, false);
        return;
    }
}

void TableModel::onAddTimeButton()
{
    if (_rules.gameMode == kModeScoring) return;
    _views.dialogs.askNumber(TableNumberEntry::AddTime, u"您希望给对手加时几分钟: ", 1, kAddTimeMax, kAddTimeStart);
}

void TableModel::onSkipButton()
{
    const uint16_t total = _game.logic().GetMoveCount();
    if (!isOwnTurn() || total <= kRequestOpeningMoves || total >= kMaxMoves) return;
    const uint16_t myChair = getMyChairId();
    _turnChair = kNone;
    _nextColour = total % 2 == 0 ? kStoneBlack : kStoneWhite;
    if (_rules.gameMode == kModeLecture) {
        _views.controls.setButtonEnabled(TableButton::Skip, false);
        _views.controls.setButtonEnabled(TableButton::Undo, true);
    }
    const bool blackSide = (myChair & 1) == (_blackSide & 1);
    const PlaceStoneData pass{0, 0, blackSide ? kPassBlack : kPassWhite, uint8_t(total + 1)};
    sendTableMessage(tableclass::kGame, TableGameSubToServer::PlaceStone, &pass, sizeof pass);
    _views.board.boardSetClickMask(0);
}

void TableModel::stepBackRequest(uint16_t total)
{
    if (total == 1) {
        const UndoReplyData data{0, 1};
        sendTableMessage(tableclass::kGame, TableGameSubToServer::UndoReply, &data, sizeof data);
        _views.window.playSound(tablesound::kBack);
        return;
    }
    _views.dialogs.askNumber(TableNumberEntry::StepBack, u"您希望退回到第几步: ", 0, total - 1u, total - 1u);
}

void TableModel::openingTakeBack()
{
    const uint16_t myChair = getMyChairId();
    switch (_opening.state(myChair & 1)) {
    case 1:
        _game.logic().TakeBack(_opening.step());
        _game.rebuildBoard(0);
        _opening.setStep(0);
        if (!_opening.row().threeStonesAnywhere) _views.board.boardShowMoveRegion(1);
        return;
    case 4: {
        _opening.clearLocalOffers();
        _game.logic().SetAlterations(CGameLogic::MarkList());
        _views.board.boardSetOffers(nullptr, 0);
        _game.setShownMoves(5);
        _views.board.boardSetMoveCount(5);
        return;
    }
    case 5:
        if (_opening.step() != 1) return;
        _game.logic().TakeBack(1);
        _game.rebuildBoard(5);
        return;
    default: return;
    }
}

void TableModel::onUndoButton()
{
    const uint16_t total = _game.logic().GetMoveCount();
    if (total == 0) return;
    const bool seatedHere = !isLookerOn();
    if (_rules.gameMode == kModeLecture && _gameState == kGameRunning && seatedHere) {
        stepBackRequest(total);
        return;
    }
    if (_gameState == kGameFinished) {
        stepBackRequest(total);
        return;
    }
    const uint16_t limit = _opening.limit();
    if (total <= limit + 1u && isOwnTurn()) {
        openingTakeBack();
        return;
    }
    if (total == 7 && limit == 5) {
        const uint8_t number = 6;
        sendTableMessage(tableclass::kGame, TableGameSubToServer::UndoTo, &number, 1);
        _views.controls.setButtonEnabled(TableButton::Undo, false);
        return;
    }
    // Not on turn early in the game the range is empty: nothing to ask.
    const uint32_t min = limit + 1u;
    const uint32_t max = total - 1u;
    if (min > max) return;
    _views.dialogs.askNumber(TableNumberEntry::UndoTo, u"您希望悔棋到第几步: ", min, max, max);
}

void TableModel::numberChosen(TableNumberEntry entry, int result, uint32_t value)
{
    if (result != kRequestOk) return;
    switch (entry) {
    case TableNumberEntry::AddTime: {
        if (value == 0 || value > kAddTimeMax) return;
        const uint8_t minutes = uint8_t(value);
        sendTableMessage(tableclass::kGame, TableGameSubToServer::AddTime, &minutes, 1);
        return;
    }
    case TableNumberEntry::UndoTo: {
        if (value < _opening.limit() + 1u || value > kMaxMoves) return;
        const uint8_t number = uint8_t(value);
        sendTableMessage(tableclass::kGame, TableGameSubToServer::UndoTo, &number, 1);
        _views.controls.setButtonEnabled(TableButton::Undo, false);
        return;
    }
    case TableNumberEntry::StepBack: {
        if (value > kMaxMoves) return;
        const UndoReplyData data{uint8_t(value), 1};
        sendTableMessage(tableclass::kGame, TableGameSubToServer::UndoReply, &data, sizeof data);
        _views.window.playSound(tablesound::kBack);
        return;
    }
    }
}

// ---- Start and the rules sent with Ready ----

void TableModel::openStartPanel()
{
    const uint16_t kind = _room ? _room->roomKind() : 0;
    if (kind == kArenaRoom || kind == kWealthRoom) {
        _room->showRatedGamePanel();
        return;
    }
    if (isUserMatchRoom()) {
        TableRuleBlock rules = _rules;
        rules.gameMode = kModeMatch;
        rules.rule = _roomRules.rule;
        rules.timeControlKind = _roomRules.timeControlKind;
        rules.mainMinutes = _roomRules.mainMinutes;
        rules.byoYomiMinutes = _roomRules.byoYomiMinutes;
        rules.movesPerPeriod = _roomRules.movesPerPeriod;
        rules.secondsPerMove = _roomRules.secondsPerMove;
        rules.firstMoverChair = 0;
        rules.secondMoverChair = 1;
        rules.reserved1 = -1;
        rules.reserved2 = 0;
        rules.wagerKind = kWagerNone;
        rules.wagerAmount = 0;
        rules.optionBits = _roomRules.optionBits;
        std::memcpy(rules.tableName, _roomRules.tableName, sizeof rules.tableName);
        rules.openingFlag = (_roomRules.optionBits & kOptionRoomOpeningFlag) ? 1 : 0;
        _rules = rules;
    } else if (_rules.rule == kRuleNone) {
        _rules = _roomRules;
    }
    _views.dialogs.showRulePanel(_rules, isUserMatchRoom());
}

void TableModel::applyRuleOptions(const TableRuleBlock& block)
{
    if (_gameState == kGameRunning) return;
    _rules = block;
    ReadyRulesData data;
    data.rules = _rules;
    sendReady(&data, sizeof data);
}

// ---- The server's requests and outcomes ----

bool TableModel::onUndoRequest(const uint8_t* payload, size_t size)
{
    const TablePayload reader(payload, size);
    uint16_t chair = 0;
    uint8_t number = 0;
    if (!reader.chair(2, chair, false) || !reader.u8(4, number)) return false;
    if (_gameState != kGameRunning) return true;
    const bool seatedHere = !isLookerOn();
    if (_rules.gameMode == kModeLecture) {
        // Only the lecturer's window consents; onlookers stay silent.
        if (seatedHere) {
            const UndoReplyData data{number, 1};
            sendTableMessage(tableclass::kGame, TableGameSubToServer::UndoReply, &data, sizeof data);
        }
        return true;
    }
    if (seatedHere) askUndoAnswer(number);
    if (IClientUserItem* user = _userManager.ChairUser(chair))
        _views.chat.addPromptLine(user->Nickname() + u"请求悔棋到第" + int64ToWideString(number) + u"手");
    return true;
}

bool TableModel::onUndoRefused(const uint8_t* payload, size_t size)
{
    uint8_t code = 0;
    if (!TablePayload(payload, size).u8(2, code)) return false;
    if (_gameState != kGameRunning) return true;
    if (code == 1) {
        _views.chat.addSystemLine(u"你的 [ 悔棋 ] 请求次数已达上限");
    } else if (code == 2) {
        _views.chat.addSystemLine(u"对手不同意你 [ 悔棋 ]");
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
    if (!TablePayload::isChair(requester, false) || !TablePayload::isChair(turn, true)) return false;
    if (_gameState != kGameRunning && _gameState != kGameFinished) return true;
    // More moves than the game holds: this window is out of step with the server.
    if (count > _game.logic().GetMoveCount()) return false;

    const bool running = _gameState == kGameRunning;
    const bool seatedHere = !isLookerOn();
    const uint16_t myChair = getMyChairId();
    if (running) {
        _clocks.takeSideClocks(record);
    } else {
        _views.board.boardHideOffers();
        _views.board.boardHideMarks();
    }
    _game.logic().TakeBack(count);
    const uint16_t remaining = _game.logic().GetMoveCount();
    _game.rebuildBoard(uint8_t(remaining));
    _turnChair = turn;

    const uint8_t mode = _rules.gameMode;
    if (running) {
        if (seatedHere && turn == myChair) {
            activateIfHidden();
            _views.board.boardSetClickMask(1);
        } else {
            _views.board.boardSetClickMask(mode == kModeLecture && _lectureGuestPlacing ? 1 : 0);
        }
        if (mode == kModeMatch || mode == kModeScoring || mode == kModeFree || mode == kModeFourPlayer) {
            if (seatedHere) {
                if (!_game.ownColourHasStone(getMyChairId(), _blackSide))
                    _views.controls.setButtonEnabled(TableButton::Undo, false);
                else if (requester == myChair)
                    _views.controls.setButtonEnabled(TableButton::Undo, true);
            }
            _views.chat.addSystemLine(u"悔棋到第" + int64ToWideString(remaining) + u"步");
        } else {
            if (seatedHere) {
                _views.controls.setButtonEnabled(TableButton::Skip, false);
                _views.controls.setButtonEnabled(TableButton::Undo, true);
            }
            if (count > 1) _views.chat.addPlainLine(u"回退到第" + int64ToWideString(remaining) + u"步");
        }
        if (seatedHere && mode == kModeLecture) _afterGameTicks = 0;
    } else {
        _views.board.boardSetClickMask(seatedHere ? 1 : 0);
    }
    _views.window.playSound(tablesound::kBack);
    return true;
}

bool TableModel::onDrawOffer(const uint8_t* payload, size_t size)
{
    uint16_t chair = 0;
    if (!TablePayload(payload, size).chair(2, chair, false)) return false;
    if (!isLookerOn()) askDrawAnswer();
    if (IClientUserItem* user = _userManager.ChairUser(chair))
        _views.chat.addSystemLine(user->Nickname() + u"提议和棋");
    return true;
}

bool TableModel::onCancelRequest(const uint8_t* payload, size_t size)
{
    uint16_t chair = 0;
    if (!TablePayload(payload, size).chair(2, chair, false)) return false;
    if (!isLookerOn()) askCancelAnswer();
    if (IClientUserItem* user = _userManager.ChairUser(chair))
        _views.chat.addSystemLine(user->Nickname() + u"请求取消本局");
    return true;
}

bool TableModel::onCancelRefused(const uint8_t*, size_t)
{
    if (_rules.gameMode != kModeScoring) _views.controls.setButtonEnabled(TableButton::Cancel, true);
    _views.chat.addSystemLine(u"对手不同意 [ 取消本局 ]");
    return true;
}
