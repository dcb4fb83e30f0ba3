// The road of one move: game start, the server's moves with their step
// check, the move lists, the clock messages, the board's clicks and the
// review toolbar. Nothing the server sends touches the game or the board
// before it has been checked.

#include "common/TextHelpers.h"
#include "screens/table/ITableClock.h"
#include "screens/table/TableClocks.h"
#include "screens/table/TableModel.h"
#include "screens/table/TableMoveRecords.h"
#include "screens/table/TablePayload.h"
#include "screens/table/TableRecords.h"
#include "screens/table/TableViewRoles.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

// A stone colour is only one of the two stone codes. Passes and letters have their own codes and
// are checked separately.
bool movesIsStone(uint8_t colour)
{
    return colour == kStoneBlack || colour == kStoneWhite;
}
bool movesIsPass(uint8_t colour)
{
    return colour == kPassBlack || colour == kPassWhite;
}
bool movesIsLetter(uint8_t colour)
{
    // Letters are a range of colour codes, inclusive at both ends. Letters mark cells but never
    // count as moves.
    return colour >= kLetterFirst && colour <= kLetterLast;
}
bool movesCellHoldsStone(uint8_t colour)
{
    // Any cell value from 1 to 64 inclusive counts as taken when onMoveMessage checks where an
    // incoming stone or letter lands.
    return colour >= 1 && colour <= 64;
}
bool movesClocksRun(uint8_t mode)
{
    // These four modes are the ones with running clocks. onMoveMessage also uses them to decide
    // whether the rule 4 choice can be offered after the fourth move.
    return mode == kModeMatch || mode == kModeScoring || mode == kModeFree || mode == kModeFourPlayer;
}

} // namespace

// ---- Calls the panels and caption complete ----

void TableModel::resetCommandButtons(bool notSeatedHere)
{
    // This forwards to the controls view. onGameStart, onRuleOptions and onGameScene call the view
    // directly or through here with the same looker-on flag.
    _views.controls.resetCommandButtons(notSeatedHere);
}

// ---- Game start ----

bool TableModel::onGameStart(const uint8_t* payload, size_t size)
{
    GameStartRecord record;
    // A payload too short for the record is refused before any table state changes.
    if (!TablePayload(payload, size).record(0, record)) return false;

    _seriesScore[0] = record.seriesScore[0];
    _seriesScore[1] = record.seriesScore[1];
    // The idle counter and the after-game counter both restart from zero for the new game.
    _idleTicks = 0;
    _afterGameTicks = 0;
    // Clicks are blocked until the turn is known. The mask goes back to 1 further down only when
    // the first move is this window's.
    _views.board.boardSetClickMask(0);
    // Every side gets the full reconnect allowance again.
    for (int side = 0; side < kSides; ++side) _clocks.setReconnect(side, 0, kReconnectSeconds);
    _gameState = kGameRunning;

    _rules = record.rules;
    // Black and the first turn both go to the rules' first mover. setOpeningState below reads
    // _turnChair, so this must come first.
    _blackSide = _rules.firstMoverChair;
    _turnChair = _rules.firstMoverChair;

    _clocks.startGame();

    const uint8_t mode = _rules.gameMode;
    _opening.startGame();

    // The logic, the shown-move count and the board are all cleared before the opening state is
    // computed for zero moves.
    _game.logic().Reset();
    _game.setShownMoves(0);
    _views.board.boardClear();
    setOpeningState(0);
    showOpeningPrompt();

    const bool lookerOn = isLookerOn();
    resetCommandButtons(lookerOn);
    // Seat names and dans stay zeroed until a scene fills them again.
    std::memset(_seatNames, 0, sizeof _seatNames);
    std::memset(_seatDans, 0, sizeof _seatDans);
    // 4 is the same no-result value that onGameScene calls kSceneNoResult.
    _result = 4;
    _views.players.refreshPlayerPanels();
    // Neither chair shows a status mark during play. onGameScene sets marks once a result exists.
    _clocks.setStatusMark(0, 0);
    _clocks.setStatusMark(1, 0);
    _views.controls.setButtonEnabled(TableButton::Start, false);
    _views.controls.showStepBackButton(false);

    // Seated players get the game buttons. Onlookers only get Analyse and, in some modes, Bet.
    if (!lookerOn) {
        activateIfHidden();
        _views.board.boardSetTrialMode(false);
        _views.controls.setButtonShown(TableButton::Bet, false);
        _views.controls.setButtonEnabled(TableButton::Swap, false);
        // Scoring mode offers neither Cancel nor AddTime to the seated players.
        _views.controls.setButtonEnabled(TableButton::Cancel, mode != kModeScoring);
        _views.controls.setButtonEnabled(TableButton::AddTime, mode != kModeScoring);
        // A lecture turns off every game button in the list and shows the step-back button
        // instead.
        if (mode == kModeLecture) {
            for (TableButton button : {TableButton::Swap, TableButton::Skip, TableButton::Draw, TableButton::Resign,
                                       TableButton::Undo, TableButton::AddTime, TableButton::Analyse})
                _views.controls.setButtonEnabled(button, false);
            _views.controls.showStepBackButton(true);
        } else {
            _views.controls.setButtonEnabled(TableButton::Skip, false);
            _views.controls.setButtonEnabled(TableButton::Draw, true);
            _views.controls.setButtonEnabled(TableButton::Resign, true);
            _views.controls.setButtonEnabled(TableButton::Analyse, false);
            // The chair number's low bit picks the side whose opening state is read. Undo starts
            // enabled only when that state is 1.
            _views.controls.setButtonEnabled(TableButton::Undo, _opening.state(getMyChairId() & 1) == 1);
            _views.controls.setButtonShown(TableButton::Submit, _opening.row().submitStep);
        }
    } else {
        _views.controls.setButtonEnabled(TableButton::Analyse, true);
        // Onlookers see the Bet button in every mode except puzzle, lecture, free and four-player.
        _views.controls.setButtonShown(TableButton::Bet,
                                       mode != kModePuzzle && mode != kModeLecture && mode != kModeFree &&
                                           mode != kModeFourPlayer);
    }

    // Only the seated player whose chair moves first can click the board, through mask 1.
    if (!lookerOn && _turnChair == getMyChairId()) {
        activateIfHidden();
        _views.board.boardSetClickMask(1);
    }

    // Only a mutual-stake wager is announced here. onGameScene also announces the guidance-fee
    // kind.
    if (_rules.wagerKind == kWagerMutualStake) {
        _views.chat.addSystemLine(u"本局各挂彩头" + int64ToWideString(_rules.wagerAmount) +
                                  u"银两！获胜者赢得税后全部彩头，和棋或者对局取消则退还彩头。");
        // A wager of INT32_MIN has no negation: the most that can be shown.
        if (!lookerOn) _views.dialogs.showWagerAward(_rules.wagerAmount == INT32_MIN ? INT32_MAX : -_rules.wagerAmount);
    }

    refreshCaption();
    // Bets restart and the start animation plays for this mode after the caption is refreshed.
    _bets.restart();
    _views.board.boardPlayStartAnimation(mode);
    return true;
}

// ---- The server's move ----

void TableModel::pickNextColour()
{
    // In mode 0 the colour follows the move count's parity: 0 moves gives black and 1 move gives
    // white. Modes 1 and 2 fix the colour. Any other mode leaves _nextColour as it was.
    switch (_placementMode) {
    case 0: _nextColour = (_game.logic().GetMoveCount() & 1) ? kStoneWhite : kStoneBlack; break;
    case 1: _nextColour = kStoneBlack; break;
    case 2: _nextColour = kStoneWhite; break;
    default: break;
    }
}

bool TableModel::isOwnTurn() const
{
    // An onlooker never has the turn. A turn of kNone, set while a placed stone awaits the server,
    // counts as nobody's.
    return !isLookerOn() && _turnChair != kNone && _turnChair == getMyChairId();
}

bool TableModel::openingHoldsReview() const
{
    // Opening state 4 of the player's own side on his own turn is what this check reports.
    return isOwnTurn() && _opening.state(getMyChairId() & 1) == 4;
}

bool TableModel::onMoveMessage(const uint8_t* payload, size_t size)
{
    MoveMadeRecord record;
    // A payload that does not hold the record is refused outright.
    if (!TablePayload(payload, size).record(0, record)) return false;
    // Only a running or a finished game takes moves; nothing else reads them.
    if (_gameState != kGameRunning && _gameState != kGameFinished) return true;

    const uint8_t x = record.x;
    const uint8_t y = record.y;
    const uint8_t colour = record.colour;
    const uint16_t nextChair = record.nextChair;
    // Off-board coordinates or an unknown colour code make the message invalid, not out of step.
    // Returning false tells the caller the message was refused.
    if (!onBoard(x, y) || !(movesIsStone(colour) || movesIsPass(colour) || movesIsLetter(colour))) return false;
    if (!TablePayload::isChair(nextChair, true)) return false;
    const uint16_t total = _game.logic().GetMoveCount();
    // Letters do not use up the move limit. A counted move when kMaxMoves are already held is
    // refused.
    const bool counts = !movesIsLetter(colour);
    if (counts && total >= kMaxMoves) return false;

    const uint16_t myChair = getMyChairId();
    const bool lookerOn = isLookerOn();
    // When this window's chair made the move, its colour for the next placement is chosen now.
    if (record.movedChair == myChair) pickNextColour();

    // The mover's own opening stones may run ahead of the records.
    const opening::RuleRow& row = _opening.row();
    // ahead holds when the rule row lets stones run ahead. If the row says this applies only
    // unswapped, black must still be the first mover.
    const bool ahead = row.aheadBelow != 0 && (!row.aheadUnswappedOnly || _blackSide == _rules.firstMoverChair);
    // While the total is at most aheadUnchecked, the move number is not compared with the
    // record's.
    const bool unchecked = ahead && total <= row.aheadUnchecked;
    // Each move must carry the next number. With 10 moves held, number 11 is taken, but 12 asks
    // for a resync and is dropped, and the message still counts as handled.
    if (!unchecked && record.number != total + 1) {
        sendGameCommand(TableGameSubToServer::Resync);
        return true;
    }

    // A finished game still takes moves for post-game placing, but it skips the opening and clock
    // steps.
    const bool running = _gameState == kGameRunning;
    // The mover's own opening stones are on the board already.
    const bool early = running && movesIsStone(colour) && !lookerOn && record.movedChair == myChair && ahead &&
        record.number < row.aheadBelow;
    // A stone or a letter on an occupied cell: this window is out of step.
    if (!movesIsPass(colour) && !early && movesCellHoldsStone(_game.logic().GetColour(x, y))) {
        sendGameCommand(TableGameSubToServer::Resync);
        return true;
    }

    // The turn changes only after every check has passed, so a dropped move leaves it as it was.
    _turnChair = nextChair;
    if (!running) _views.board.boardHideOffers();
    if (running) {
        // The opening rules count the move before the clocks take the record's times.
        _opening.takeAction(opening::kActionMove);
        _clocks.takeMoveClocks(record);
        // The pass line names black or white by the pass code.
        if (movesIsPass(colour))
            _views.chat.addSystemLine(std::u16string(colour == kPassBlack ? u"黑" : u"白") + u"方 [ 放弃一手 ]");
    }

    // n stays at the old total for letters, which add no move number.
    uint16_t n = total;
    if (movesIsStone(colour)) {
        // An early stone was already placed locally by placeOpeningStone, so only the sound plays.
        if (early) {
            _views.window.playSound(tablesound::kMove);
        } else {
            // PlaceStone returns the stone's move number. The board labels the cell with its low
            // byte.
            n = _game.logic().PlaceStone(x, y, colour);
            _views.board.boardPlaceStone(x, y, colour, uint8_t(n));
            _views.window.playSound(tablesound::kMove);
        }
    } else if (movesIsPass(colour)) {
        n = uint16_t(_game.logic().Pass(colour == kPassBlack));
        _views.window.playSound(tablesound::kMove);
    } else {
        // Letters go through SetStone, not PlaceStone, so they take no move number.
        _game.logic().SetStone(x, y, colour);
        _views.board.boardSetCell(x, y, colour, 255);
    }

    // An onlooker browsing back keeps his place.
    if (!lookerOn || _game.shownMoves() + 1 >= n) _game.setShownMoves(uint8_t(n));
    _views.board.boardSetMoveCount(_game.shownMoves());

    // This total already includes the move just applied, unlike total above.
    const uint16_t moveTotal = _game.logic().GetMoveCount();
    const uint8_t mode = _rules.gameMode;
    // After the game, a seated player gets clicks back and the after-game counter restarts. No
    // opening or button steps follow.
    if (!running) {
        if (!lookerOn) {
            _afterGameTicks = 0;
            activateIfHidden();
            _views.board.boardSetClickMask(1);
        }
        return true;
    }

    bool openingSteps = true;
    // At exactly four moves, in a clock mode whose row has the seven-fifths choice, the next mover
    // gets the rule 4 choice and stops here. Every other window skips the opening steps but still
    // refreshes its buttons.
    if (movesClocksRun(mode) && row.sevenFifthsChoice && moveTotal == 4) {
        if (!lookerOn && nextChair == myChair) {
            offerRule4Choice();
            return true;
        }
        openingSteps = false;
    }
    if (openingSteps) {
        setOpeningState(moveTotal);
        showOpeningPrompt();
        if (!lookerOn && nextChair == myChair) {
            activateIfHidden();
            _views.board.boardSetClickMask(1);
        }
        // In a lecture the seated window's after-game counter restarts on every move.
        if (!lookerOn && mode == kModeLecture) _afterGameTicks = 0;
        // A lecture guest who is placing keeps clicks whatever the turn.
        if (mode == kModeLecture && _lectureGuestPlacing) _views.board.boardSetClickMask(1);
    }
    if (!lookerOn) refreshMoveButtons();
    return true;
}

void TableModel::refreshMoveButtons()
{
    // The move buttons are recomputed from the current total and turn.
    const uint16_t total = _game.logic().GetMoveCount();
    const bool ownTurn = isOwnTurn();
    if (_rules.gameMode == kModeLecture) {
        // In a lecture, Skip stays off and Undo stays on.
        _views.controls.setButtonEnabled(TableButton::Skip, false);
        _views.controls.setButtonEnabled(TableButton::Undo, true);
    } else {
        // Skip is allowed only on one's own turn once the total has passed the opening limit.
        _views.controls.setButtonEnabled(TableButton::Skip, ownTurn && total > _opening.limit());
        const uint8_t state = _opening.state(getMyChairId() & 1);
        // Past the limit, Undo is always on. Within it, Undo is set only on one's own turn, to
        // opening states 1, 4 or 5. Otherwise it keeps its current state.
        if (total > _opening.limit())
            _views.controls.setButtonEnabled(TableButton::Undo, true);
        else if (ownTurn)
            _views.controls.setButtonEnabled(TableButton::Undo, state == 1 || state == 4 || state == 5);
    }
    // Swap needs both the opening rules' consent for this total and one's own turn.
    _views.controls.setButtonEnabled(TableButton::Swap, _opening.canOfferSwap(total) && ownTurn);
}

// ---- Move lists ----

bool TableModel::onMoveList(const uint8_t* payload, size_t size)
{
    // A plain move list and a list after a resync differ only in the prompt rule at the end of
    // replayMoveList.
    return replayMoveList(payload, size, false);
}

bool TableModel::onMoveListResync(const uint8_t* payload, size_t size)
{
    return replayMoveList(payload, size, true);
}

// Checked whole first: a refused list leaves the game and the board as
// they were. The board is filled in one edit and drawn once.
bool TableModel::replayMoveList(const uint8_t* payload, size_t size, bool afterResync)
{
    // The layout is a 2-byte header followed by 3-byte move records. A size of 11 gives 3 records.
    // A size of 10, a null payload or a size under 2 is refused.
    if (!payload || size < 2 || (size - 2) % 3 != 0) return false;
    const uint8_t* records = payload + 2;
    const size_t count = (size - 2) / 3;

    TableBoardCells cells;
    // replay builds the cells away from the board. The board is rebuilt from them only on success.
    if (!_game.replay(records, count, cells)) return false;
    _views.board.boardRebuild(cells);
    // An empty list replays silently.
    if (count > 0) _views.window.playSound(tablesound::kMove);

    const uint16_t total = _game.logic().GetMoveCount();
    // The rule limit is taken before the opening state is computed for the replayed total.
    _opening.takeRuleLimit();
    setOpeningState(total);
    const uint8_t mode = _rules.gameMode;
    // After a resync in match or scoring mode with no moves, the opening prompt is not repeated.
    if (!(afterResync && (mode == kModeMatch || mode == kModeScoring) && total == 0)) showOpeningPrompt();
    return true;
}

// ---- The board's clicks ----

void TableModel::sendPlaceStone(uint8_t x, uint8_t y)
{
    const uint16_t total = _game.logic().GetMoveCount();
    // Nothing is sent once the move limit is reached.
    if (total >= kMaxMoves) return;
    if (_placementMode == 0) pickNextColour();
    // The number sent is total + 1, the same number onMoveMessage expects back.
    const PlaceStoneData data{x, y, _nextColour, uint8_t(total + 1)};
    sendTableMessage(tableclass::kGame, TableGameSubToServer::PlaceStone, &data, sizeof data);
}

void TableModel::onBoardClick(uint8_t x, uint8_t y)
{
    const uint16_t total = _game.logic().GetMoveCount();
    const bool lookerOn = isLookerOn();
    // A click with both coordinates off the board is treated as refused.
    const bool refused = x >= kBoardSize && y >= kBoardSize;
    switch (_gameState) {
    case kGameRunning: {
        // While browsing earlier moves, a click only moves the view. On one's own turn it jumps to
        // the last move; otherwise it steps forward one move.
        if (_game.shownMoves() < total) {
            if (isOwnTurn())
                _game.viewLast();
            else
                _game.viewForward();
            return;
        }
        if (refused) {
            _game.viewForward();
            return;
        }
        const bool ownTurn = isOwnTurn();
        const bool guest = _rules.gameMode == kModeLecture && _lectureGuestPlacing;
        // Only the player on turn or a placing lecture guest may go on.
        if (!ownTurn && !guest) return;
        // Opening states other than 3 are the opening rules' steps; a lecture
        // guest places regardless of the turn.
        if (ownTurn && _opening.state(getMyChairId() & 1) != 3) {
            _openingFlow.onOpeningClick(x, y);
            return;
        }
        // checkOpeningRegion shows its own toast when the cell is outside the allowed region.
        if (!onBoard(x, y) || !checkOpeningRegion(total, x, y)) return;
        if (_placementMode == 0) pickNextColour();
        // A letter colour opens the letter dialog, which sends the letter later.
        if (movesIsLetter(_nextColour)) {
            _views.dialogs.askLetter(x, y);
            return;
        }
        // A colour of 0 or any code from the letters' first code upward is not sent as a stone.
        if (_nextColour >= kLetterFirst || _nextColour == 0) return;
        if (total >= kMaxMoves) return;
        // Blocking clicks and clearing the turn keeps a second click from sending again before the
        // server's move comes back.
        _views.board.boardSetClickMask(0);
        _turnChair = kNone;
        sendPlaceStone(x, y);
        // Swap is turned off as soon as a stone is sent.
        _views.controls.setButtonEnabled(TableButton::Swap, false);
        return;
    }
    case kGameFinished:
        // After the game, an onlooker's click steps forward. A seated player first jumps to the
        // last move, then places post-game stones.
        if (lookerOn) {
            _game.viewForward();
            return;
        }
        if (_game.shownMoves() < total) {
            _game.viewLast();
            return;
        }
        if (refused || !onBoard(x, y)) return;
        sendPlaceStone(x, y);
        return;
    // During relay, clicks only step the view forward.
    case kGameRelay: _game.viewForward(); return;
    default: return;
    }
}

void TableModel::onBoardRightClick(uint8_t, uint8_t)
{
    const uint16_t total = _game.logic().GetMoveCount();
    // m is the move to go back to: total 7 gives 6, and any total under 2 gives 0.
    const uint8_t m = total < 2 ? 0 : uint8_t(total - 1);
    const bool lookerOn = isLookerOn();
    switch (_gameState) {
    case kGameRunning:
        // Outside a lecture, a right click only steps the view back.
        if (_rules.gameMode != kModeLecture) {
            _game.viewBack();
        } else if ((!lookerOn && isOwnTurn()) || (lookerOn && _lectureGuestPlacing)) {
            sendTableMessage(tableclass::kGame, TableGameSubToServer::UndoTo, &m, 1);
            _views.controls.setButtonEnabled(TableButton::Undo, false);
        } else if (lookerOn) {
            _game.viewBack();
        }
        return;
    case kGameFinished:
        if (lookerOn) {
            _game.viewBack();
            return;
        }
        {
            // After the game, a seated right click sends an undo reply for move m with 1 and plays
            // the back sound.
            const UndoReplyData data{m, 1};
            sendTableMessage(tableclass::kGame, TableGameSubToServer::UndoReply, &data, sizeof data);
            _views.window.playSound(tablesound::kBack);
        }
        return;
    // During relay, a right click only steps the view back.
    case kGameRelay: _game.viewBack(); return;
    default: return;
    }
}
