// The opening procedures at the table: the opening states, the local
// player's opening steps (drawn at once; the server's echo is not drawn
// again), the server's opening messages, the prompt line and region, the
// declaration and letter inputs, Swap, Submit and the colour swap. Every
// point, chair and count the server sends is checked before anything moves.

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

bool openingStoneColour(uint8_t colour)
{
    return colour == kStoneBlack || colour == kStoneWhite;
}

bool openingHeadChairsValid(const OpeningHeadRecord& head)
{
    return TablePayload::isChair(head.movedChair, true) && TablePayload::isChair(head.nextChair, true);
}

bool openingCountValid(uint8_t count, uint8_t most)
{
    return count >= 1 && count <= most;
}

} // namespace

// ---- The rules' answers on the table's state ----

void TableModel::setOpeningState(uint16_t moveTotal)
{
    if (_turnChair == kNone) return;
    if (_opening.setOpeningState(moveTotal, _turnChair & 1)) _views.board.boardSetClickMask(2);
}

bool TableModel::checkOpeningRegion(uint16_t moveTotal, uint8_t x, uint8_t y)
{
    std::u16string toast;
    if (_opening.checkOpeningRegion(moveTotal, x, y, &toast)) return true;
    _views.dialogs.showToast(toast);
    return false;
}

void TableModel::showOpeningPrompt()
{
    _views.board.boardShowMoveRegion(0);
    if (_rules.gameMode == kModeLecture || isLookerOn() || _turnChair == kNone || _turnChair != getMyChairId()) return;
    const uint16_t total = _game.logic().GetMoveCount();
    const opening::Prompt prompt = _opening.prompt(_opening.state(_turnChair & 1), total);
    if (!prompt.text.empty()) _views.chat.addPromptLine(prompt.text);
    if (prompt.region != 0) _views.board.boardShowMoveRegion(prompt.region);
}

bool TableModel::offerRule4Choice()
{
    _views.chat.addPromptLine(opening::kRule4ChoicePrompt);
    _views.board.boardShowMoveRegion(5);
    _views.dialogs.askOpeningChoice(opening::kRule4Question);
    return true;
}

// ---- Opening stones ----

bool TableModel::placeOpeningStone(uint8_t x, uint8_t y, uint8_t colour)
{
    const uint16_t number = _game.logic().PlaceStone(x, y, colour);
    if (number == 0) return false;
    _views.board.boardPlaceStone(x, y, colour, uint8_t(number));
    _views.window.playSound(tablesound::kMove);
    _game.showMoves(uint8_t(number));
    return true;
}

// ---- The server's opening messages ----

void TableModel::takeOpeningHead(const OpeningHeadRecord& head, uint8_t action)
{
    _opening.takeAction(action);
    _turnChair = head.nextChair;
    _clocks.takeMoveClocks(head);
}

void TableModel::finishOpeningMessage(uint16_t sub, const OpeningHeadRecord& head)
{
    const bool seated = !isLookerOn();
    const bool seatedToMove = seated && head.nextChair != kNone && head.nextChair == getMyChairId();
    if (seatedToMove) {
        activateIfHidden();
        _views.board.boardSetClickMask(1);
    }
    const uint16_t total = _game.logic().GetMoveCount();
    _views.controls.setButtonEnabled(TableButton::Swap, seatedToMove && _opening.canOfferSwap(total));
    if (sub == TableGameSubFromServer::FifthAndSixthDeclared)
        _views.controls.setButtonEnabled(TableButton::Undo, false);
    if (sub == TableGameSubFromServer::FourthDeclared)
        _views.controls.setButtonEnabled(TableButton::Undo, seatedToMove);
    if (sub == TableGameSubFromServer::FifthOffersDeclared) {
        if (_rules.gameMode == kModeLecture) {
            _views.controls.setButtonEnabled(TableButton::Skip, false);
            _views.controls.setButtonEnabled(TableButton::Undo, true);
        } else {
            _views.controls.setButtonEnabled(TableButton::Undo, head.nextChair == getMyChairId());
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

bool TableModel::onTwoStones(const uint8_t* payload, size_t size)
{
    TwoStonesRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    if (_gameState != kGameRunning) return true;
    const tagStoneInfo stones[2] = {{record.x[0], record.y[0], record.colour[0]},
                                    {record.x[1], record.y[1], record.colour[1]}};
    if (!openingHeadChairsValid(record.head)) return false;
    for (const tagStoneInfo& stone : stones)
        if (!onBoard(stone.x, stone.y) || !openingStoneColour(stone.colour)) return false;
    const bool echo = openingOwnEcho(*this, record.head);
    if (!echo && !_game.stonesFit(stones, 2)) {
        sendGameCommand(TableGameSubToServer::Resync);
        return true;
    }

    takeOpeningHead(record.head, opening::kActionTwoStones);
    if (_blackSide <= 1) _blackSide = uint16_t(_blackSide ^ 1);
    if (!echo)
        for (const tagStoneInfo& stone : stones) placeOpeningStone(stone.x, stone.y, stone.colour);
    setOpeningState(_game.logic().GetMoveCount());
    showOpeningPrompt();
    finishOpeningMessage(TableGameSubFromServer::TwoStonesDeclared, record.head);
    return true;
}

bool TableModel::onThreeStones(const uint8_t* payload, size_t size)
{
    ThreeStonesRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    if (_gameState != kGameRunning) return true;
    if (!openingHeadChairsValid(record.head)) return false;
    const tagStoneInfo stones[3] = {{record.x[0], record.y[0], kStoneBlack},
                                    {record.x[1], record.y[1], kStoneWhite},
                                    {record.x[2], record.y[2], kStoneBlack}};
    for (const tagStoneInfo& stone : stones)
        if (!onBoard(stone.x, stone.y)) return false;
    const bool declared = _opening.row().declaresWithThree;
    // A count of 0 would leave black unable to place any offer.
    if (declared && !openingCountValid(record.offerCount, opening::kMaxOffers)) return false;
    const bool echo = openingOwnEcho(*this, record.head);
    if (!echo && !_game.stonesFit(stones, 3)) {
        sendGameCommand(TableGameSubToServer::Resync);
        return true;
    }

    takeOpeningHead(record.head, opening::kActionThreeStones);
    if (declared) {
        _opening.setOfferCount(record.offerCount);
        _views.chat.addSystemLine(u"(3) 开局方申明第五手棋的打点数目为" + int64ToWideString(_opening.offerCount()));
    } else {
        _opening.setOfferCount(_opening.row().offersAfterThree);
    }
    if (!echo)
        for (const tagStoneInfo& stone : stones) placeOpeningStone(stone.x, stone.y, stone.colour);
    setOpeningState(_game.logic().GetMoveCount());
    showOpeningPrompt();
    finishOpeningMessage(TableGameSubFromServer::ThreeStonesDeclared, record.head);
    return true;
}

bool TableModel::onFifthOffers(const uint8_t* payload, size_t size)
{
    OpeningHeadRecord head;
    const TablePayload reader(payload, size);
    if (!reader.record(0, head) || (size - sizeof head) % 2 != 0) return false;
    if (_gameState != kGameRunning) return true;
    if (!openingHeadChairsValid(head)) return false;
    const size_t count = (size - sizeof head) / 2;
    // No side places more; a longer list is no opening.
    if (count > opening::kMaxOffers) return false;
    CGameLogic::MarkList marks;
    std::vector<tagAlterationInfo> points;
    for (size_t i = 0; i < count; ++i) {
        tagAlterationInfo point{};
        if (!reader.point(sizeof head + 2 * i, point.x, point.y)) return false;
        points.push_back(point);
        marks.Add(point);
    }

    takeOpeningHead(head, opening::kActionOffers);
    if (!openingOwnEcho(*this, head)) {
        _game.logic().SetAlterations(marks);
        _views.board.boardSetOffers(points.data(), points.size());
        _game.showMoves(5);
        _views.window.playSound(tablesound::kMove);
    }
    if (head.nextChair != kNone) _opening.setState(head.nextChair & 1, opening::kChooseFifth);
    showOpeningPrompt();
    finishOpeningMessage(TableGameSubFromServer::FifthOffersDeclared, head);
    return true;
}

bool TableModel::onFifthAndSixth(const uint8_t* payload, size_t size)
{
    FifthAndSixthRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    if (_gameState != kGameRunning) return true;
    if (!openingHeadChairsValid(record.head)) return false;
    const tagStoneInfo stones[2] = {{record.x5, record.y5, kStoneBlack}, {record.x6, record.y6, kStoneWhite}};
    for (const tagStoneInfo& stone : stones)
        if (!onBoard(stone.x, stone.y)) return false;
    const bool echo = openingOwnEcho(*this, record.head);
    if (!echo && !_game.stonesFit(stones, 2)) {
        sendGameCommand(TableGameSubToServer::Resync);
        return true;
    }

    takeOpeningHead(record.head, opening::kActionMove);
    if (echo)
        _views.window.playSound(tablesound::kMove);
    else
        for (const tagStoneInfo& stone : stones) placeOpeningStone(stone.x, stone.y, stone.colour);
    setOpeningState(_game.logic().GetMoveCount());
    showOpeningPrompt();
    finishOpeningMessage(TableGameSubFromServer::FifthAndSixthDeclared, record.head);
    return true;
}

bool TableModel::onFourthDeclared(const uint8_t* payload, size_t size)
{
    FourthDeclaredRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    if (_gameState != kGameRunning) return true;
    if (!openingHeadChairsValid(record.head) || !onBoard(record.x, record.y)) return false;
    if (!openingCountValid(record.offerCount, _opening.row().fourthCountMost)) return false;
    const tagStoneInfo stone{record.x, record.y, kStoneWhite};
    const bool echo = openingOwnEcho(*this, record.head);
    if (!echo && !_game.stonesFit(&stone, 1)) {
        sendGameCommand(TableGameSubToServer::Resync);
        return true;
    }

    takeOpeningHead(record.head, opening::kActionMove);
    _opening.setOfferCount(record.offerCount);
    _views.chat.addSystemLine(u"(4) 白棋方申明第五手棋的打点数目为" + int64ToWideString(_opening.offerCount()));
    if (!echo) placeOpeningStone(stone.x, stone.y, stone.colour);
    setOpeningState(_game.logic().GetMoveCount());
    showOpeningPrompt();
    finishOpeningMessage(TableGameSubFromServer::FourthDeclared, record.head);
    return true;
}

bool TableModel::onMarkPlaced(const uint8_t* payload, size_t size)
{
    MarkPlacedRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    if (_gameState != kGameRunning) return true;
    const uint8_t mode = _rules.gameMode;
    if (mode != kModeLive && mode != kModePuzzle && mode != kModeQuiz && mode != kModeLecture) return true;
    const uint8_t letter = record.letter;
    if (!onBoard(record.x, record.y) || (letter != 0 && (letter < kLetterFirst || letter > kLetterLast))) return false;
    // A mark on a stone: this window is out of step.
    const uint8_t cell = _game.logic().GetColour(record.x, record.y);
    if (cell >= 1 && cell <= 64) {
        sendGameCommand(TableGameSubToServer::Resync);
        return true;
    }
    _views.board.boardSetCell(record.x, record.y, letter, 255);
    _views.window.playSound(tablesound::kMove);
    if (!_views.board.boardInTrialMode()) _views.board.boardShowClickEffect(record.x, record.y);
    _game.logic().SetStone(record.x, record.y, letter);
    return true;
}

bool TableModel::onColoursSwapped(const uint8_t* payload, size_t size)
{
    ColoursSwappedRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    if (_gameState != kGameRunning) return true;
    if (!TablePayload::isChair(record.turnChair, true) || !TablePayload::isSide(record.blackSide)) return false;

    _opening.takeAction(opening::kActionOffers);
    _turnChair = record.turnChair;
    _blackSide = record.blackSide;
    _clocks.takeMoveClocks(record);
    _views.chat.addSystemLine(opening::kSwappedLine);
    const bool seated = !isLookerOn();
    if (seated) _views.dialogs.showNotice(opening::kSwappedLine);
    if (seated && _turnChair != kNone && _turnChair == getMyChairId()) {
        activateIfHidden();
        _views.board.boardSetClickMask(1);
    }
    setOpeningState(_game.logic().GetMoveCount());
    showOpeningPrompt();
    _views.window.playSound(tablesound::kMove);
    return true;
}
