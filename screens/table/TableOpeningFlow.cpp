// The local player's opening steps: his clicks while his side is in an
// opening step (drawn at once; the server's echo is not drawn again), the
// declaration, choice and letter inputs, Swap and Submit.

#include "screens/table/TableOpeningFlow.h"

#include "common/TableRuleBlock.h"
#include "common/TextHelpers.h"
#include "screens/table/ITableClock.h"
#include "screens/table/OpeningRecords.h"
#include "screens/table/OpeningRules.h"
#include "screens/table/TableModel.h"
#include "screens/table/TableMoveRecords.h"
#include "screens/table/TablePayload.h"
#include "screens/table/TableRecords.h"
#include "screens/table/TableViewRoles.h"

#include <algorithm>
#include <climits>

namespace {

// Inclusive range: with most 5, a count of 0 or 6 is refused.
bool flowCountValid(uint8_t count, uint8_t most)
{
    return count >= 1 && count <= most;
}

} // namespace

// ---- The local player's opening steps ----

void TableOpeningFlow::sendThreeStones()
{
    // Sends the board's first three moves, so at least three must be on the board.
    const CGameLogic::MoveList& moves = _table._game.logic().GetMoveList();
    if (moves.GetSize() < 3) return;
    OpeningThreeStonesData data{};
    for (int i = 0; i < 3; ++i) {
        data.x[i] = moves.GetAt(i)->x;
        data.y[i] = moves.GetAt(i)->y;
    }
    // Sends the offer count held now: a declared count set just before the call, or the count from
    // game start.
    data.offerCount = _table._opening.offerCount();
    _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::OpeningThreeStones, &data, sizeof data);
}

void TableOpeningFlow::onOpeningClick(uint8_t x, uint8_t y)
{
    // Off-board clicks and clicks on a full move list are ignored.
    if (!onBoard(x, y)) return;
    const uint16_t total = _table._game.logic().GetMoveCount();
    if (total >= TableModel::kMaxMoves) return;
    const opening::RuleRow& row = _table._opening.row();
    // The colour follows the stone count: 0 stones gives black, 1 gives white, 2 gives black.
    const uint8_t parityColour = (total & 1) ? kStoneWhite : kStoneBlack;
    // Dispatches on the local side's opening state; the side is the chair's low bit.
    switch (_table._opening.state(_table.getMyChairId() & 1)) {
    case opening::kThreeStones:
        // At most three stones, each checked against the opening region for its count.
        if (_table._opening.step() >= 3 || !_table.checkOpeningRegion(total, x, y)) return;
        if (!_table.placeOpeningStone(x, y, parityColour)) return;
        _table._nextColour = parityColour;
        _table._opening.nextStep();
        // When the three stones are region-limited, the region of the next stone is shown: after
        // the first stone the step is 1, so region 2.
        if (!row.threeStonesAnywhere && _table._opening.step() < 3)
            _table._views.board.boardShowMoveRegion(uint8_t(_table._opening.step() + 1));
        // After the third stone the local turn ends: no turn chair and no clicks until the server
        // answers.
        if (_table._opening.step() < 3) return;
        _table._turnChair = TableModel::kNone;
        _table._views.board.boardSetClickMask(0);
        // Rules that declare with the three stones ask for the count first; onThreeStonesDeclared
        // sends the stones.
        if (row.declaresWithThree) {
            _table._views.dialogs.askOpeningCount(true, opening::kCountPrompt, 1, opening::kMaxOffers,
                                                  opening::lastDeclaredCount());
            return;
        }
        sendThreeStones();
        _table._views.controls.setButtonEnabled(TableButton::Swap, false);
        _table._views.controls.setButtonEnabled(TableButton::Undo, false);
        // The offer count changes only after sending, so the message carries the earlier count.
        _table._opening.setOfferCount(row.offersAfterThree);
        return;

    case opening::kTwoStones: {
        if (!_table.checkOpeningRegion(total, x, y)) return;
        // The first of two stones is placed and waits; Submit, where the rule has it, can end the
        // step here.
        if (_table._opening.step() == 0) {
            if (!_table.placeOpeningStone(x, y, parityColour)) return;
            if (row.submitStep) _table._views.controls.setButtonEnabled(TableButton::Submit, true);
            _table._views.controls.setButtonEnabled(TableButton::Swap, false);
            _table._opening.setStep(1);
            return;
        }
        // The first stone is copied by value before the second is placed, so it still names the
        // first stone afterwards.
        const tagStoneInfo* before = _table._game.logic().GetLastMove();
        if (!before) return;
        const tagStoneInfo first = *before;
        if (!_table.placeOpeningStone(x, y, parityColour)) return;
        _table._views.board.boardSetClickMask(0);
        // Field order is both x values, both y values, then both colours.
        const OpeningTwoStonesData data{first.x, x, first.y, y, first.colour, parityColour};
        _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::OpeningTwoStones, &data, sizeof data);
        _table._views.controls.setButtonEnabled(TableButton::Submit, false);
        // The step and the turn stay until the server answers.
        return;
    }

    case opening::kPlaceOffers: {
        // A new offer round starts with an empty local list.
        if (_table._opening.step() == 0) _table._opening.clearLocalOffers();
        if (_table._opening.step() >= _table._opening.offerCount()) return;
        const CGameLogic::MoveList& moves = _table._game.logic().GetMoveList();
        // A result of 0 means the point mirrors an earlier offer and gets a prompt; a negative
        // result is refused without a word.
        const int symmetry = opening::checkOfferSymmetry(total, moves.GetData(), size_t(moves.GetSize()),
                                                         _table._opening.localOffers().data(),
                                                         _table._opening.localOffers().size(), x, y);
        if (symmetry == 0) {
            _table._views.chat.addPromptLine(opening::kSymmetricOfferPrompt);
            return;
        }
        if (symmetry < 0 || _table._opening.localOffers().size() >= opening::kMaxOffers) return;
        // An offer marks an empty point.
        if (_table._game.logic().GetColour(x, y) != 0) return;
        _table._opening.addLocalOffer(tagAlterationInfo{x, y});
        // The mark list is rebuilt from all local offers each time, so the board shows exactly the
        // current list.
        CGameLogic::MarkList marks;
        for (const tagAlterationInfo& offer : _table._opening.localOffers()) marks.Add(offer);
        _table._game.logic().SetAlterations(marks);
        _table._views.board.boardSetOffers(_table._opening.localOffers().data(), _table._opening.localOffers().size());
        _table._views.board.boardSetLastMove(x, y);
        _table._game.showMoves(5);
        _table._views.window.playSound(tablesound::kMove);
        _table._views.controls.setButtonEnabled(TableButton::Swap, false);
        _table._opening.nextStep();
        // Once the step reaches the offer count, every offer goes out in one message of count ×
        // sizeof(tagAlterationInfo) bytes.
        if (_table._opening.step() < _table._opening.offerCount()) return;
        _table._turnChair = TableModel::kNone;
        _table._views.board.boardSetClickMask(0);
        _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::OpeningOffers,
                                _table._opening.localOffers().data(),
                                _table._opening.localOffers().size() * sizeof(tagAlterationInfo));
        _table._views.controls.setButtonEnabled(TableButton::Undo, false);
        return;
    }

    case opening::kChooseFifth: {
        // The first click must hit one of the offered marks and places it as black.
        if (_table._opening.step() == 0) {
            const CGameLogic::MarkList& marks = _table._game.logic().GetMarkList();
            bool offered = false;
            for (int i = 0; i < marks.GetSize() && !offered; ++i)
                offered = marks.GetAt(i)->x == x && marks.GetAt(i)->y == y;
            if (!offered) return;
            _table._views.board.boardShowOffers(false);
            // The offers are hidden while the stone is placed and shown again if placing fails.
            if (!_table.placeOpeningStone(x, y, kStoneBlack)) {
                _table._views.board.boardShowOffers(true);
                return;
            }
            _table._opening.setChosenFifth(x, y);
            _table._game.showMoves(5);
            _table._opening.setStep(1);
            return;
        }
        // The second click places the white sixth stone with no region check and sends both
        // points.
        if (!_table.placeOpeningStone(x, y, kStoneWhite)) return;
        _table._game.showMoves(6);
        _table._views.board.boardSetClickMask(0);
        _table._turnChair = TableModel::kNone;
        const OpeningFifthAndSixthData data{_table._opening.chosenFifth(0), _table._opening.chosenFifth(1), x, y};
        _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::OpeningFifthAndSixth, &data, sizeof data);
        _table._views.controls.setButtonEnabled(TableButton::Swap, false);
        _table._views.controls.setButtonEnabled(TableButton::Undo, false);
        _table._views.board.boardShowOffers(true);
        return;
    }

    case opening::kFourthAndCount:
        // The white fourth stone ends the local turn; only rules that declare a count ask for one
        // here.
        if (!_table.checkOpeningRegion(total, x, y)) return;
        if (!_table.placeOpeningStone(x, y, kStoneWhite)) return;
        _table._nextColour = kStoneWhite;
        _table._turnChair = TableModel::kNone;
        _table._views.board.boardSetClickMask(0);
        if (row.fourthDeclared) {
            // A remembered default goes with the ordinary prompt; a fixed one with its most.
            if (row.fourthCountDefault == 0)
                _table._views.dialogs.askOpeningCount(false, opening::kCountPrompt, 1, row.fourthCountMost,
                                                      opening::lastDeclaredCount());
            else
                _table._views.dialogs.askOpeningCount(false, opening::kRule3CountPrompt, 1, row.fourthCountMost,
                                                      row.fourthCountDefault);
        }
        return;

    default: return;
    }
}

// ---- The inputs' answers ----

void TableOpeningFlow::onThreeStonesDeclared(uint32_t count)
{
    // The count is clamped before narrowing, so 300 is checked as 255 rather than as 44.
    if (!flowCountValid(uint8_t(std::min<uint32_t>(count, 255)), opening::kMaxOffers)) return;
    // Rules that share the count remember it as the default of the next question.
    if (_table._opening.row().sharesDeclaredCount) opening::setLastDeclaredCount(uint8_t(count));
    _table._opening.setOfferCount(uint8_t(count));
    sendThreeStones();
    _table._views.controls.setButtonEnabled(TableButton::Swap, false);
    _table._views.controls.setButtonEnabled(TableButton::Undo, false);
}

void TableOpeningFlow::onFourthDeclaredAnswer(uint32_t count)
{
    const opening::RuleRow& row = _table._opening.row();
    // The answer is checked against this rule's own upper bound.
    if (!flowCountValid(uint8_t(std::min<uint32_t>(count, 255)), row.fourthCountMost)) return;
    const CGameLogic::MoveList& moves = _table._game.logic().GetMoveList();
    // The fourth stone is move index 3, so four moves must be on the board.
    if (moves.GetSize() < 4) return;
    // Only rules without a fixed default remember the answer, matching the prompt chosen when the
    // fourth stone was placed.
    if (row.fourthCountDefault == 0) opening::setLastDeclaredCount(uint8_t(count));
    _table._opening.setOfferCount(uint8_t(count));
    const OpeningFourthData data{moves.GetAt(3)->x, moves.GetAt(3)->y, _table._opening.offerCount()};
    _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::OpeningFourth, &data, sizeof data);
    _table._views.controls.setButtonEnabled(TableButton::Swap, false);
}

void TableOpeningFlow::onOpeningChoiceAnswer(bool yes)
{
    // The question stays open until answered: the game may have moved on.
    if (_table._gameState != kGameRunning || _table._turnChair == TableModel::kNone) return;
    // The side is taken from the turn chair, not from the local chair.
    const int side = _table._turnChair & 1;
    if (yes) {
        // Yes switches the side to placing 7 offers with no move region; no returns it to ordinary
        // play.
        _table._opening.setOfferCount(7);
        _table._opening.setState(side, opening::kPlaceOffers);
        _table._views.board.boardShowMoveRegion(0);
    } else {
        _table._opening.setState(side, opening::kOrdinary);
    }
    _table._views.controls.setButtonEnabled(TableButton::Skip, false);
    _table._views.controls.setButtonEnabled(TableButton::Undo, false);
    _table._views.controls.setButtonEnabled(TableButton::Swap, true);
    _table._views.board.boardSetClickMask(1);
}

void TableOpeningFlow::onLetterEntered(uint8_t x, uint8_t y, bool ok, const std::u16string& text)
{
    // A cancelled input still sends the mark with letter 0; accepted text that letterAnswer maps
    // to 0 sends nothing.
    if (!onBoard(x, y)) return;
    PlaceMarkData data{x, y, 0};
    if (ok) {
        data.letter = opening::letterAnswer(text);
        if (data.letter == 0) return;
    }
    _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::PlaceMark, &data, sizeof data);
}

// ---- Swap and Submit ----

void TableOpeningFlow::onSwapButton()
{
    // Swap needs a side to move; clicks stay masked until the server answers.
    if (_table._turnChair == TableModel::kNone) return;
    _table.sendGameCommand(TableGameSubToServer::SwapRequest);
    _table._views.controls.setButtonEnabled(TableButton::Swap, false);
    _table._views.board.boardSetClickMask(0);
}

void TableOpeningFlow::onSubmitButton()
{
    // Submit works only for rules with a submit step, and only on the local player's turn.
    if (!_table._opening.row().submitStep || !_table.isOwnTurn()) return;
    const uint16_t total = _table._game.logic().GetMoveCount();
    // When an earlier position is on show, the first press only jumps to the last move; a second
    // press submits.
    if (_table._game.shownMoves() < total) {
        _table._game.viewLast();
        return;
    }
    const tagStoneInfo* last = _table._game.logic().GetLastMove();
    if (!last || total == 0) return;
    // The step ends and the local side returns to ordinary play before the turn is given up.
    _table._opening.setStep(2);
    _table._opening.setState(_table.getMyChairId() & 1, opening::kOrdinary);
    _table._turnChair = TableModel::kNone;
    _table._views.board.boardSetClickMask(0);
    _table._views.controls.setButtonEnabled(TableButton::Swap, false);
    _table._views.controls.setButtonEnabled(TableButton::Submit, false);
    // The number is the move count, which already includes the stone being submitted: with four
    // stones before it, the count and the number are 5.
    const PlaceStoneData data{last->x, last->y, last->colour, uint8_t(total)};
    _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::PlaceStone, &data, sizeof data);
}
