// The server's opening messages: the declared stones, offers, marks and the
// colour swap. Every point, chair and count the server sends is checked
// before anything moves; the local mover's own stones are not drawn again.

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

// Refuses any colour but black or white, so a stone from the server can never take another cell
// value such as a mark letter.
bool openingStoneColour(uint8_t colour)
{
    return colour == kStoneBlack || colour == kStoneWhite;
}

// Both chairs must be below 4 or the none value 0xFFFF; a head whose next chair is none still
// passes, and the handlers and finishOpeningMessage then test for kNone themselves.
bool openingHeadChairsValid(const OpeningHeadRecord& head)
{
    return TablePayload::isChair(head.movedChair, true) && TablePayload::isChair(head.nextChair, true);
}

// Inclusive on both ends. With most 5, the counts 1 to 5 pass and 0 or 6 fail, so a declared count
// can never leave the offer list empty.
bool openingCountValid(uint8_t count, uint8_t most)
{
    return count >= 1 && count <= most;
}

} // namespace

// ---- The server's opening messages ----

void TableOpeningFlow::takeOpeningHead(const OpeningHeadRecord& head, uint8_t action)
{
    // Callers reach this only after every field check and the stonesFit test have passed, so a
    // refused or resynced message leaves the opening, the turn and the clocks as they were.
    _table._opening.takeAction(action);
    _table._turnChair = head.nextChair;
    _table._clocks.takeMoveClocks(head);
}

void TableOpeningFlow::finishOpeningMessage(uint16_t sub, const OpeningHeadRecord& head)
{
    // Only a seated player whose chair is the head's next chair gets the window raised and board
    // clicks opened. A next chair of kNone never counts, even if getMyChairId were to return kNone
    // too.
    const bool seated = !_table.isLookerOn();
    const bool seatedToMove = seated && head.nextChair != TableModel::kNone && head.nextChair == _table.getMyChairId();
    if (seatedToMove) {
        _table.activateIfHidden();
        _table._views.board.boardSetClickMask(1);
    }
    // The move count is read after the message's stones were placed, so canOfferSwap judges the
    // position the next mover sees.
    const uint16_t total = _table._game.logic().GetMoveCount();
    _table._views.controls.setButtonEnabled(TableButton::Swap, seatedToMove && _table._opening.canOfferSwap(total));
    // Undo follows the message type: it is off after the fifth and sixth stones, and after the
    // fourth it is on only for the seated player to move.
    if (sub == TableGameSubFromServer::FifthAndSixthDeclared)
        _table._views.controls.setButtonEnabled(TableButton::Undo, false);
    if (sub == TableGameSubFromServer::FourthDeclared)
        _table._views.controls.setButtonEnabled(TableButton::Undo, seatedToMove);
    if (sub == TableGameSubFromServer::FifthOffersDeclared) {
        // In lecture mode the offers turn Skip off and Undo on for every window. In other modes
        // Undo follows only whether the local chair is next.
        if (_table._rules.gameMode == kModeLecture) {
            _table._views.controls.setButtonEnabled(TableButton::Skip, false);
            _table._views.controls.setButtonEnabled(TableButton::Undo, true);
        } else {
            _table._views.controls.setButtonEnabled(TableButton::Undo, head.nextChair == _table.getMyChairId());
        }
    }
}

namespace {
// Whether the message's stones are the local mover's own, already drawn.
template <typename Model>
bool openingOwnEcho(const Model& model, const OpeningHeadRecord& head)
{
    return !model.isLookerOn() && head.movedChair == model.getMyChairId();
}
} // namespace

// Returns false, which refuses the message, only for a short payload or a bad chair, point or
// colour. Outside a running game, or when the stones clash with the local board, it returns true
// and changes nothing, asking for a resync in the clash case.
bool TableOpeningFlow::onTwoStones(const uint8_t* payload, size_t size)
{
    TwoStonesRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    // This test comes before the field checks, so once no game is running even a message with bad
    // contents is taken and ignored.
    if (_table._gameState != kGameRunning) return true;
    const tagStoneInfo stones[2] = {{record.x[0], record.y[0], record.colour[0]},
                                    {record.x[1], record.y[1], record.colour[1]}};
    if (!openingHeadChairsValid(record.head)) return false;
    for (const tagStoneInfo& stone : stones)
        if (!onBoard(stone.x, stone.y) || !openingStoneColour(stone.colour)) return false;
    const bool echo = openingOwnEcho(_table, record.head);
    // Only other players' stones are tried against the local game. A clash means this window's
    // board differs from the server's, so it asks for a resync instead of drawing.
    if (!echo && !_table._game.stonesFit(stones, 2)) {
        _table.sendGameCommand(TableGameSubToServer::Resync);
        return true;
    }

    takeOpeningHead(record.head, opening::kActionTwoStones);
    // Swaps the black side between 0 and 1 (0 becomes 1, 1 becomes 0). A value above 1 is left
    // unchanged.
    if (_table._blackSide <= 1) _table._blackSide = uint16_t(_table._blackSide ^ 1);
    if (!echo)
        for (const tagStoneInfo& stone : stones) _table.placeOpeningStone(stone.x, stone.y, stone.colour);
    // The opening state is worked out from the move count after the stones are down, so the prompt
    // that follows matches the new position.
    _table.setOpeningState(_table._game.logic().GetMoveCount());
    _table.showOpeningPrompt();
    finishOpeningMessage(TableGameSubFromServer::TwoStonesDeclared, record.head);
    return true;
}

bool TableOpeningFlow::onThreeStones(const uint8_t* payload, size_t size)
{
    ThreeStonesRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    if (_table._gameState != kGameRunning) return true;
    if (!openingHeadChairsValid(record.head)) return false;
    // The colours are fixed as black, white, black; unlike the two-stone message, no colour is
    // read from the record.
    const tagStoneInfo stones[3] = {{record.x[0], record.y[0], kStoneBlack},
                                    {record.x[1], record.y[1], kStoneWhite},
                                    {record.x[2], record.y[2], kStoneBlack}};
    for (const tagStoneInfo& stone : stones)
        if (!onBoard(stone.x, stone.y)) return false;
    // The current opening row decides whether the offer count travels with the three stones. If it
    // does not, the record's count is ignored and the row's offersAfterThree is used instead.
    const bool declared = _table._opening.row().declaresWithThree;
    // A count of 0 would leave black unable to place any offer.
    if (declared && !openingCountValid(record.offerCount, opening::kMaxOffers)) return false;
    const bool echo = openingOwnEcho(_table, record.head);
    if (!echo && !_table._game.stonesFit(stones, 3)) {
        _table.sendGameCommand(TableGameSubToServer::Resync);
        return true;
    }

    takeOpeningHead(record.head, opening::kActionThreeStones);
    if (declared) {
        _table._opening.setOfferCount(record.offerCount);
        // The chat line reads the count back from the opening, so it shows the value actually
        // stored.
        _table._views.chat.addSystemLine(u"(3) 开局方申明第五手棋的打点数目为" +
                                         int64ToWideString(_table._opening.offerCount()));
    } else {
        _table._opening.setOfferCount(_table._opening.row().offersAfterThree);
    }
    if (!echo)
        for (const tagStoneInfo& stone : stones) _table.placeOpeningStone(stone.x, stone.y, stone.colour);
    _table.setOpeningState(_table._game.logic().GetMoveCount());
    _table.showOpeningPrompt();
    finishOpeningMessage(TableGameSubFromServer::ThreeStonesDeclared, record.head);
    return true;
}

bool TableOpeningFlow::onFifthOffers(const uint8_t* payload, size_t size)
{
    OpeningHeadRecord head;
    const TablePayload reader(payload, size);
    // The payload is a head followed by two-byte points (x, y), so a tail of odd length is
    // refused. For example, a head plus 6 bytes gives a count of 3.
    if (!reader.record(0, head) || (size - sizeof head) % 2 != 0) return false;
    if (_table._gameState != kGameRunning) return true;
    if (!openingHeadChairsValid(head)) return false;
    const size_t count = (size - sizeof head) / 2;
    // No side places more; a longer list is no opening.
    if (count > opening::kMaxOffers) return false;
    // The marks go to the game logic and the points to the board. They are built in the same loop,
    // so both hold the same points in the same order.
    CGameLogic::MarkList marks;
    std::vector<tagAlterationInfo> points;
    for (size_t i = 0; i < count; ++i) {
        tagAlterationInfo point{};
        // Each point is checked to lie on the board, and one bad point refuses the whole message
        // before any state changes.
        if (!reader.point(sizeof head + 2 * i, point.x, point.y)) return false;
        points.push_back(point);
        marks.Add(point);
    }

    takeOpeningHead(head, opening::kActionOffers);
    if (!openingOwnEcho(_table, head)) {
        // For another player's offers, the game logic takes the marks first and the board then
        // draws the same points.
        _table._game.logic().SetAlterations(marks);
        _table._views.board.boardSetOffers(points.data(), points.size());
        _table._game.showMoves(5);
        _table._views.window.playSound(tablesound::kMove);
    }
    // The side that chooses the fifth stone is the low bit of the next chair: chair 2 gives side 0
    // and chair 3 gives side 1. With no next chair, the opening state is left as it was.
    if (head.nextChair != TableModel::kNone) _table._opening.setState(head.nextChair & 1, opening::kChooseFifth);
    _table.showOpeningPrompt();
    finishOpeningMessage(TableGameSubFromServer::FifthOffersDeclared, head);
    return true;
}

bool TableOpeningFlow::onFifthAndSixth(const uint8_t* payload, size_t size)
{
    FifthAndSixthRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    if (_table._gameState != kGameRunning) return true;
    if (!openingHeadChairsValid(record.head)) return false;
    // The fifth stone is always black and the sixth always white, whatever the record holds.
    const tagStoneInfo stones[2] = {{record.x5, record.y5, kStoneBlack}, {record.x6, record.y6, kStoneWhite}};
    for (const tagStoneInfo& stone : stones)
        if (!onBoard(stone.x, stone.y)) return false;
    const bool echo = openingOwnEcho(_table, record.head);
    if (!echo && !_table._game.stonesFit(stones, 2)) {
        _table.sendGameCommand(TableGameSubToServer::Resync);
        return true;
    }

    takeOpeningHead(record.head, opening::kActionMove);
    // An echo plays only the move sound here, because the mover's stones are already on the board.
    // Other players' stones are drawn by placeOpeningStone.
    if (echo)
        _table._views.window.playSound(tablesound::kMove);
    else
        for (const tagStoneInfo& stone : stones) _table.placeOpeningStone(stone.x, stone.y, stone.colour);
    _table.setOpeningState(_table._game.logic().GetMoveCount());
    _table.showOpeningPrompt();
    finishOpeningMessage(TableGameSubFromServer::FifthAndSixthDeclared, record.head);
    return true;
}

bool TableOpeningFlow::onFourthDeclared(const uint8_t* payload, size_t size)
{
    FourthDeclaredRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    if (_table._gameState != kGameRunning) return true;
    // The single stone is white. The count that comes with it is the number of fifth-move offers
    // the white side declares, limited to 1 through the row's fourthCountMost.
    if (!openingHeadChairsValid(record.head) || !onBoard(record.x, record.y)) return false;
    if (!openingCountValid(record.offerCount, _table._opening.row().fourthCountMost)) return false;
    const tagStoneInfo stone{record.x, record.y, kStoneWhite};
    const bool echo = openingOwnEcho(_table, record.head);
    if (!echo && !_table._game.stonesFit(&stone, 1)) {
        _table.sendGameCommand(TableGameSubToServer::Resync);
        return true;
    }

    takeOpeningHead(record.head, opening::kActionMove);
    // The count is stored and posted to chat even for an echo, so the mover's own window also
    // shows the stored value.
    _table._opening.setOfferCount(record.offerCount);
    _table._views.chat.addSystemLine(u"(4) 白棋方申明第五手棋的打点数目为" +
                                     int64ToWideString(_table._opening.offerCount()));
    if (!echo) _table.placeOpeningStone(stone.x, stone.y, stone.colour);
    _table.setOpeningState(_table._game.logic().GetMoveCount());
    _table.showOpeningPrompt();
    finishOpeningMessage(TableGameSubFromServer::FourthDeclared, record.head);
    return true;
}

// A mark carries no opening head, so the turn, the clocks and the opening action stay untouched.
// In modes other than the four listed, the message is taken and ignored.
bool TableOpeningFlow::onMarkPlaced(const uint8_t* payload, size_t size)
{
    MarkPlacedRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    if (_table._gameState != kGameRunning) return true;
    const uint8_t mode = _table._rules.gameMode;
    if (mode != kModeLive && mode != kModePuzzle && mode != kModeQuiz && mode != kModeLecture) return true;
    const uint8_t letter = record.letter;
    // A letter of 0 is allowed as well as any letter from kLetterFirst to kLetterLast. Any other
    // value, or a point off the board, refuses the message.
    if (!onBoard(record.x, record.y) || (letter != 0 && (letter < kLetterFirst || letter > kLetterLast))) return false;
    // A mark on a stone: this window is out of step.
    const uint8_t cell = _table._game.logic().GetColour(record.x, record.y);
    // A cell colour from 1 to 64 is treated as a stone. The mark is not placed and a resync is
    // requested instead.
    if (cell >= 1 && cell <= 64) {
        _table.sendGameCommand(TableGameSubToServer::Resync);
        return true;
    }
    // The game first: the board draws the mark from it.
    _table._game.logic().SetStone(record.x, record.y, letter);
    _table._views.board.boardSetCell(record.x, record.y, letter, 255);
    _table._views.window.playSound(tablesound::kMove);
    // The click effect is shown only outside the board's trial mode; the cell and the sound apply
    // in both.
    if (!_table._views.board.boardInTrialMode()) _table._views.board.boardShowClickEffect(record.x, record.y);
    return true;
}

bool TableOpeningFlow::onColoursSwapped(const uint8_t* payload, size_t size)
{
    ColoursSwappedRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    if (_table._gameState != kGameRunning) return true;
    // The record carries the turn chair and the black side directly instead of an opening head, so
    // each is checked on its own range.
    if (!TablePayload::isChair(record.turnChair, true) || !TablePayload::isSide(record.blackSide)) return false;

    // Recorded as the same opening action as the fifth-move offers.
    _table._opening.takeAction(opening::kActionOffers);
    _table._turnChair = record.turnChair;
    // The black side is replaced with the server's value, not flipped as it is in onTwoStones.
    _table._blackSide = record.blackSide;
    _table._clocks.takeMoveClocks(record);
    _table._views.chat.addSystemLine(opening::kSwappedLine);
    const bool seated = !_table.isLookerOn();
    // Seated players get a notice dialog as well as the chat line; lookers-on get only the chat
    // line.
    if (seated) _table._views.dialogs.showNotice(opening::kSwappedLine);
    // This uses the same test as finishOpeningMessage, but the Swap, Undo and Skip buttons are not
    // touched here.
    if (seated && _table._turnChair != TableModel::kNone && _table._turnChair == _table.getMyChairId()) {
        _table.activateIfHidden();
        _table._views.board.boardSetClickMask(1);
    }
    _table.setOpeningState(_table._game.logic().GetMoveCount());
    _table.showOpeningPrompt();
    _table._views.window.playSound(tablesound::kMove);
    return true;
}
