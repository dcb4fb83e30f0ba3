// The end of a game and its cancellation: the review state, the marks, the
// five or the forbidden point, the result line, rewards and stakes in the
// chat and the seated player's result popup.

#include "common/IClientUserItem.h"
#include "common/ITableRoom.h"
#include "common/ItemManager.h"
#include "common/TextHelpers.h"
#include "screens/table/TableGameEndRecord.h"
#include "screens/table/TableModel.h"
#include "screens/table/TablePayload.h"
#include "screens/table/TableRecords.h"
#include "screens/table/TableTalk.h"
#include "screens/table/TableViewRoles.h"

namespace {

// Closes a game on the table: an end record or a cancellation. onGameEnd first checks the record.
// It then acts only on a running game: it copies the final scores and clocks and moves to the
// finished state. It resets the buttons for a seated player or a looker-on. The four modes without
// a contest stop after one line. The others go on to the marks, the five line or forbidden point,
// the result line, the result popup, the rewards, the stake line and the review prompt.
// onGameCancelled always returns the table to no game and reports any refund.
constexpr uint16_t kGameOverSound = 14;
constexpr uint16_t kTimeOverSound = 22;
constexpr uint16_t kAdjournSound = 15;
constexpr uint8_t kReasonFive = 3;
constexpr uint8_t kReasonForbidden = 4;
constexpr uint8_t kReasonTimeOut = 5;

const char16_t* endReasonText(uint8_t reason)
{
    static const char16_t* const kTexts[] = {u"系统判定,对局结束.", u"用户离开,对局结束.", u"双方和棋,对局结束.",
                                             u"连五胜,对局结束.",   u"黑方禁手,对局结束.", u"选手超时,对局结束.",
                                             u"选手认输,对局结束."};
    // Reasons 0 to 6 have a text; any other reason gives an empty line, so the result line then
    // starts with its newline.
    return reason < 7 ? kTexts[reason] : u"";
}

// The single line of the modes without a contest; null for the others.
const char16_t* uncontestedEndText(uint8_t mode)
{
    switch (mode) {
    case kModeLecture: return u"讲解已经取消";
    case kModeLive: return u"直播已经结束";
    case kModePuzzle: return u"习题已经取消";
    case kModeQuiz: return u"竞猜已经结束";
    default: return nullptr;
    }
}

} // namespace

bool TableModel::onGameEnd(const uint8_t* payload, size_t size)
{
    GameEndRecord end;
    // A record that does not fit the payload, or a winning chair that fails the chair check,
    // refuses the message.
    if (!TablePayload(payload, size).record(0, end)) return false;
    if (!TablePayload::isChair(end.winningChair, true)) return false;
    // An end that arrives while no game runs is accepted but changes nothing, so a repeated end
    // plays no sound and writes no lines.
    if (_gameState != kGameRunning) return true;

    for (int side = 0; side < kSides; ++side) {
        _seriesScore[side] = end.scores[side];
        _clocks.setSideClock(side, TableClockModel::clockFromServer(uint32_t(end.sideClocks[side])));
        _clocks.setMoveClock(side, TableClockModel::clockFromServer(uint32_t(end.moveClocks[side])));
    }
    _idleTicks = 0;
    _afterGameTicks = 0;
    _gameState = kGameFinished;
    _turnChair = kNone;

    const bool lookerOn = isLookerOn();
    _views.controls.resetCommandButtons(lookerOn);
    _clocks.refreshClocks();
    _views.players.refreshPlayerPanels();
    // A seated player enters review with Start, board clicks and the step-back button; a looker-on
    // gets Start disabled and no clicks.
    if (!lookerOn) {
        activateIfHidden();
        _views.controls.setButtonEnabled(TableButton::Start, true);
        _views.board.boardSetClickMask(1);
        _views.controls.showStepBackButton(true);
    } else {
        _views.controls.setButtonEnabled(TableButton::Start, false);
        _views.board.boardSetClickMask(0);
    }
    _views.window.playSound(kGameOverSound);

    const uint8_t mode = _rules.gameMode;
    // Lecture, live, puzzle and quiz end here: no marks, result line, popup or rewards.
    if (const char16_t* text = uncontestedEndText(mode)) {
        _views.chat.addSystemLine(text);
        return true;
    }

    const bool draw = end.winningChair == kNone;
    const uint16_t black = _blackSide & 1;
    // Sides go by chair parity. With blackSide 1 and winner chair 3, 3&1 is 1, so black won; in
    // four-player games chairs 1 and 3 share a side.
    const bool blackWon = !draw && (end.winningChair & 1) == black;
    if (draw) {
        _clocks.setStatusMark(0, 4);
        _clocks.setStatusMark(1, 4);
    } else {
        // Mark 2 goes to the winning side and 3 to the other; a draw gives 4 to both.
        _clocks.setStatusMark(end.winningChair & 1, 2);
        _clocks.setStatusMark((end.winningChair + 1) & 1, 3);
    }
    if (end.reason == kReasonFive) {
        tagStoneInfo first{}, second{};
        // The five line is drawn only if the logic finds the win; the forbidden point only if a
        // last move exists.
        if (_game.logic().IsWin(first, second)) _views.board.boardShowFiveLine(first.x, first.y, second.x, second.y);
    } else if (end.reason == kReasonForbidden) {
        if (const tagStoneInfo* last = _game.logic().GetLastMove())
            _views.board.boardShowForbiddenPoint(last->x, last->y);
    }

    // The players: two sides, or in mode 7 two teams of two.
    const bool fourPlayers = mode == kModeFourPlayer;
    const int chairsInGame = fourPlayers ? 4 : 2;
    // A single empty chair clears present: the line then carries no names, and rewards and stakes
    // are skipped.
    bool present = true;
    for (int chair = 0; chair < chairsInGame; ++chair)
        if (!_userManager.ChairUser(uint16_t(chair))) present = false;

    if (end.reason == kReasonTimeOut) _views.window.playSound(kTimeOverSound);
    std::u16string line = endReasonText(end.reason);
    const char16_t* score = draw ? u"  0.5 : 0.5" : blackWon ? u"  1 : 0" : u"  0 : 1";
    if (present) {
        // Two players sit at chairs 0 and 1, four at 0 to 3.
        const int chairMask = fourPlayers ? 3 : 1;
        // Chairs wrap by the mask. Two players with black 1 gives white (1+1)&1 = 0. Four players
        // with black 1 gives black 1 and 3, white 2 and 4&3 = 0.
        auto nick = [&](int chair) { return _userManager.ChairUser(uint16_t(chair & chairMask))->Nickname(); };
        std::u16string blackName = nick(black);
        std::u16string whiteName = nick(black + 1);
        if (fourPlayers) {
            blackName += u" " + nick(black + 2);
            whiteName += u" " + nick(black + 3);
        }
        line += u"\n[黑]" + blackName + u" - [白]" + whiteName + score;
    } else {
        line += std::u16string(u"\n[黑] - [白]") + score;
    }
    _views.chat.addSystemLine(line);

    // The popup comes even when a chair is empty; the rewards need every chair filled.
    if (!lookerOn) _gameEnd.showResultPopup(end);
    if (present) _gameEnd.addRewardLines(end, chairsInGame, fourPlayers);

    // The stake line is only for two-player mutual-stake games: outcome 1 means the winner takes
    // the stake; outcome 2 means a refund, with the text chosen by draw.
    if (present && !fourPlayers && _rules.wagerKind == kWagerMutualStake) {
        if (end.stakeOutcome == 1)
            _views.chat.addPlainLine(u"获胜方赢得彩头");
        else if (end.stakeOutcome == 2)
            _views.chat.addPlainLine(draw ? u"无人获胜,彩头退还." : u"对局不足10手棋,彩头退还.");
    }

    // A full four-player table gets no prompt. Free, an incomplete four-player table, and scoring
    // in room kinds 1 or 2 offer Start. Other scoring offers rematching. Any other mode gets no
    // prompt. Without a room, the kind counts as 0.
    if (!(fourPlayers && present)) {
        if (lookerOn) {
            _views.chat.addPromptLine(u"[复盘状态] 对局者可以自由摆放棋子.");
        } else {
            const uint16_t roomKind = _room ? _room->roomKind() : 0;
            if (mode == kModeFree || fourPlayers || (mode == kModeScoring && (roomKind == 1 || roomKind == 2)))
                _views.chat.addPromptLine(
                    u"[复盘状态] 对局者可以自由摆放棋子,使用'回退'按钮可任意回退多步. \n使用'开始'按钮可以新开一局.");
            else if (mode == kModeScoring)
                _views.chat.addPromptLine(u"[复盘状态] 对局者可以自由摆放棋子,使用'回退'按钮可任意回退多步. "
                                          u"\n重新申请系统匹配可继续进行计分对局.");
        }
    }
    return true;
}

// The payload is ignored and the cancellation is always accepted, even when no game runs.
bool TableModel::onGameCancelled(const uint8_t*, size_t)
{
    _idleTicks = 0;
    _afterGameTicks = 0;
    _gameState = kGameNone;
    _turnChair = kNone;
    const bool lookerOn = isLookerOn();
    _views.controls.resetCommandButtons(lookerOn);
    // Unlike an end, the board takes no clicks afterwards for anyone.
    _views.board.boardSetClickMask(0);
    _clocks.setStatusMark(0, 4);
    _clocks.setStatusMark(1, 4);

    const uint8_t mode = _rules.gameMode;
    const char16_t* text = mode == kModeLecture ? u"讲解结束." : u"对局已取消.";
    _views.chat.addSystemLine(text);
    _views.dialogs.showNotice(text);
    // Refund lines are written only in free mode.
    if (mode == kModeFree) {
        if (_rules.wagerKind == kWagerMutualStake)
            _views.chat.addColouredText(u"本局彩头退还.", tabletalk::kOrange);
        else if (_rules.wagerKind == kWagerGuidanceFee)
            _views.chat.addPlainLine(u"本局指导费退还.");
    }
    _views.window.playSound(kAdjournSound);
    _views.controls.showStepBackButton(false);
    _views.controls.setButtonEnabled(TableButton::Undo, false);
    if (!lookerOn) {
        activateIfHidden();
        _views.controls.setButtonEnabled(TableButton::Start, true);
    }
    return true;
}
