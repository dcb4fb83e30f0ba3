// The whole state of a running or finished game for a window that opens on
// it: rules, clocks, opening states, pending requests, seats and result, the
// fifth-move offers and the opening record. The scene is checked whole
// before anything of it is taken.

#include "common/BoundedText.h"
#include "common/IClientUserItem.h"
#include "common/TextHelpers.h"
#include "screens/table/ITableClock.h"
#include "screens/table/TableModel.h"
#include "screens/table/TablePayload.h"
#include "screens/table/TableRecords.h"
#include "screens/table/TableViewRoles.h"

#include <cstring>
#include <string>

namespace {

// These are byte offsets into the scene payload. Offer points begin at 337 and run two bytes each
// to the end.
enum SceneOffset : size_t {
    kSceneRules = 2,
    kSceneBlackSide = 113,
    kSceneSideClocks = 115,
    kSceneMoveClocks = 123,
    kSceneTimePhases = 131,
    kSceneByoyomiLeft = 133,
    kScenePending = 137,
    kSceneOpeningStates = 141,
    kSceneMaySwap = 143,
    kSceneOfferCount = 145,
    kSceneOffersAnnounced = 146,
    kSceneUndoMove = 147,
    kSceneTurnChair = 148,
    kSceneGameState = 150,
    kSceneSwapped = 151,
    kSceneDecisions = 153,
    kSceneSeries = 159,
    kSceneBetStage = 163,
    kSceneSeatNames = 164,
    kSceneSeatDans = 252,
    kSceneResult = 256,
    kSceneTableName = 257,
    kSceneOffers = 337,
};
// Seat names span 164 to 252, which is 88 bytes, or 4 seats of 11 two-byte units. seatName indexes
// them with chair & 3.
constexpr size_t kSceneNameUnits = 11;
constexpr size_t kSceneMaxOffers = 20;
constexpr uint16_t kSceneMoveSound = 16;
// This no-result value is the same one onGameStart writes into _result.
constexpr uint8_t kSceneNoResult = 4;

// Bit flags in each side's pending-request word.
enum : uint8_t { kPendingDraw = 1, kPendingUndo = 2, kPendingCancel = 4 };

uint8_t sceneByte(const uint8_t* payload, size_t offset)
{
    // These readers do no bounds checks. They rely on onGameScene's size check, which guarantees
    // at least 337 bytes.
    return payload[offset];
}
uint16_t sceneU16(const uint8_t* payload, size_t offset)
{
    // Little-endian, so bytes 0x34 0x12 read as 0x1234.
    return uint16_t(payload[offset] | payload[offset + 1] << 8);
}
uint32_t sceneU32(const uint8_t* payload, size_t offset)
{
    uint32_t value = 0;
    // The highest byte at offset + 3 is shifted in first, so offset holds the lowest byte. Bytes
    // 01 00 00 00 read as 1.
    for (int i = 3; i >= 0; --i) value = value << 8 | payload[offset + size_t(i)];
    return value;
}

// The opening action a side's opening state stands for after a scene.
uint8_t sceneOpeningAction(uint8_t state)
{
    // Opening states 1 and 3 swap into actions 3 and 1, state 2 stays 2, and every other state
    // gives 0.
    switch (state) {
    case 1: return 3;
    case 2: return 2;
    case 3: return 1;
    default: return 0;
    }
}

} // namespace

bool TableModel::onGameScene(const uint8_t* payload, size_t size)
{
    TablePayload scene(payload, size);
    // 337 plus two bytes per offer is always odd. Size 341 holds 2 offers, while 338 or anything
    // under 337 is refused.
    if (size < kSceneOffers || size % 2 == 0) return false;
    const size_t offerCount = (size - kSceneOffers) / 2;
    uint16_t blackSide = 0;
    uint16_t turnChair = 0;
    if (!scene.u16(kSceneBlackSide, blackSide) || !TablePayload::isSide(blackSide)) return false;
    if (!scene.chair(kSceneTurnChair, turnChair, true)) return false;
    // Both the announced offer count and the number actually present must be at most 20.
    if (sceneByte(payload, kSceneOfferCount) > kSceneMaxOffers || offerCount > kSceneMaxOffers) return false;
    CGameLogic::MarkList offers;
    for (size_t i = 0; i < offerCount; ++i) {
        tagAlterationInfo point{};
        // Every offer point is checked before anything of the scene is taken.
        if (!scene.point(kSceneOffers + 2 * i, point.x, point.y)) return false;
        offers.Add(point);
    }

    const uint8_t state = sceneByte(payload, kSceneGameState);
    // A state outside the range from running to none becomes none.
    _gameState = state >= kGameRunning && state <= kGameNone ? state : uint8_t(kGameNone);

    _game.logic().SetAlterations(offers);
    // The board gets a pointer to the first offer, or null when there are none.
    _views.board.boardSetOffers(offers.GetSize() ? offers.GetAt(0) : nullptr, size_t(offers.GetSize()));
    // A view stopped at move 4 moves on to 5 when fifth-move offers exist.
    if (_game.shownMoves() == 4 && offerCount > 0) _game.showMoves(5);
    _views.window.playSound(kSceneMoveSound);

    scene.record(kSceneRules, _rules);
    // The table name at offset 257 is copied over the name the rules record carried.
    std::memcpy(_rules.tableName, payload + kSceneTableName, sizeof _rules.tableName);
    _blackSide = blackSide;
    _turnChair = turnChair;

    const uint16_t myChair = getMyChairId();
    const bool lookerOn = isLookerOn();
    for (int side = 0; side < kSides; ++side) {
        _seriesScore[side] = sceneU16(payload, kSceneSeries + 2 * size_t(side));
        _clocks.setSideClock(side,
                             TableClockModel::clockFromServer(sceneU32(payload, kSceneSideClocks + 4 * size_t(side))));
        _clocks.setMoveClock(side,
                             TableClockModel::clockFromServer(sceneU32(payload, kSceneMoveClocks + 4 * size_t(side))));
        _clocks.setByoyomiMovesLeft(side, sceneU16(payload, kSceneByoyomiLeft + 2 * size_t(side)));
        _clocks.setTimePhase(side, sceneByte(payload, kSceneTimePhases + size_t(side)));
        _opening.setState(side, sceneByte(payload, kSceneOpeningStates + size_t(side)));
    }
    _opening.setOfferCount(sceneByte(payload, kSceneOfferCount));
    // The opponent's side is (myChair + 1) & 1, and an onlooker with no chair uses side 0. The
    // last action starts from that side's state.
    const int otherSide = myChair == kNone ? 0 : (myChair + 1) & 1;
    _opening.setLastAction(_opening.state(otherSide));
    _clocks.stampNow();

    const uint8_t result = sceneByte(payload, kSceneResult);
    // Status marks are cleared only when there is no result. Marks for results 0 to 2 are set
    // further down.
    if (result == kSceneNoResult) {
        _clocks.setStatusMark(0, 0);
        _clocks.setStatusMark(1, 0);
    }
    _views.controls.resetCommandButtons(lookerOn);
    _bets.setBetStage(sceneByte(payload, kSceneBetStage));

    const uint8_t mode = _rules.gameMode;
    const uint8_t rule = _rules.rule;
    if (_gameState == kGameRunning) {
        const bool fifthRule = _opening.row().declaresWithThree || _opening.row().fourthDeclared;
        const bool fifthMode =
            mode == kModeMatch || mode == kModeScoring || mode == kModeFree || mode == kModeFourPlayer;
        // Offers are announced only when the scene says they were, in a clock mode whose rule row
        // declares them.
        if (_opening.offerCount() != 0 && sceneByte(payload, kSceneOffersAnnounced) == 1 && fifthMode && fifthRule)
            _views.chat.addSystemLine(u"本局要求的第五手打点数目为" + int64ToWideString(_opening.offerCount()));
        if (!lookerOn)
            restoreSeatedControls(payload);
        else {
            _views.controls.setButtonEnabled(TableButton::Analyse, true);
            const bool noBets =
                mode == kModePuzzle || mode == kModeLecture || mode == kModeFree || mode == kModeFourPlayer;
            _views.controls.setButtonShown(TableButton::Bet, !noBets);
        }
    } else {
        _views.controls.resetCommandButtons(lookerOn);
    }
    refreshManageButtons();

    // The rule limit is taken again for the scene's rules. Outside match and scoring, a game with
    // moves converts the last action through sceneOpeningAction and shows the prompt.
    _opening.takeRuleLimit();
    if (_gameState == kGameRunning && mode != kModeMatch && mode != kModeScoring && _game.logic().GetMoveCount() > 0) {
        _opening.setLastAction(sceneOpeningAction(_opening.lastAction()));
        showOpeningPrompt();
    }

    // Seat names and dans are copied raw. seatName reads the names back bounded.
    std::memcpy(_seatNames, payload + kSceneSeatNames, sizeof _seatNames);
    std::memcpy(_seatDans, payload + kSceneSeatDans, sizeof _seatDans);
    _result = result;
    _views.players.refreshPlayerPanels();
    // Result 0 or 1 names a chair, which gets mark 2 while chair result ^ 1 gets mark 3. Result 2
    // gives both chairs mark 4.
    if (result == 0 || result == 1) {
        _clocks.setStatusMark(result, 2);
        _clocks.setStatusMark(result ^ 1, 3);
    } else if (result == 2) {
        _clocks.setStatusMark(0, 4);
        _clocks.setStatusMark(1, 4);
    }
    refreshCaption();
    _views.players.refreshPlayerPanels();

    // Wager lines go only to seated players in a running game. Mutual stake and guidance fee have
    // their own wording.
    if (_gameState == kGameRunning && !lookerOn) {
        const std::u16string amount = int64ToWideString(_rules.wagerAmount);
        if (_rules.wagerKind == kWagerMutualStake)
            _views.chat.addSystemLine(u"本局双方各挂彩头" + amount +
                                      u"银两！获胜者赢得税后全部彩头，和棋或者对局取消则退还彩头。");
        else if (_rules.wagerKind == kWagerGuidanceFee)
            _views.chat.addSystemLine(u"本局指导费为" + amount + u"银两！");
    }
    addOpeningRecord(payload);

    // After a finished game, a seated player with a rule set sees the rule panel.
    if (!lookerOn && _gameState == kGameFinished && rule != kRuleNone) showRulePanel();
    return true;
}

void TableModel::restoreSeatedControls(const uint8_t* payload)
{
    const uint8_t mode = _rules.gameMode;
    const uint16_t myChair = getMyChairId();
    // Unlike isOwnTurn, this check does not test the looker-on flag, because only seated windows
    // call here.
    const bool ownTurn = _turnChair != kNone && _turnChair == myChair;
    _idleTicks = 0;
    _views.controls.setButtonEnabled(TableButton::Start, false);
    _views.controls.setButtonShown(TableButton::Bet, false);
    _views.controls.setButtonEnabled(TableButton::Cancel, mode != kModeScoring);
    _views.controls.setButtonEnabled(TableButton::AddTime, mode != kModeScoring);
    if (mode == kModeLecture) {
        for (TableButton button :
             {TableButton::Swap, TableButton::Skip, TableButton::Draw, TableButton::Resign, TableButton::Undo})
            _views.controls.setButtonEnabled(button, false);
        _views.controls.showStepBackButton(true);
        _views.controls.setButtonEnabled(TableButton::AddTime, false);
        _views.controls.setButtonEnabled(TableButton::Analyse, false);
        _afterGameTicks = 0;
    } else {
        const uint16_t total = _game.logic().GetMoveCount();
        const uint8_t ownState = _opening.state(myChair & 1);
        _views.controls.setButtonEnabled(TableButton::Skip, ownTurn && total > _opening.limit());
        // This gives the same Undo result as refreshMoveButtons, except that off one's turn within
        // the limit Undo is turned off, not left as it was.
        _views.controls.setButtonEnabled(TableButton::Undo,
                                         total > _opening.limit() ||
                                             (ownTurn && (ownState == 1 || ownState == 4 || ownState == 5)));
        _views.controls.setButtonEnabled(TableButton::Draw, true);
        _views.controls.setButtonEnabled(TableButton::Resign, true);
        _views.controls.setButtonEnabled(TableButton::Analyse, false);
        // Swap follows the may-swap byte of the turn side. For turn chair 1 that byte is at 144.
        _views.controls.setButtonEnabled(TableButton::Swap,
                                         ownTurn && sceneByte(payload, kSceneMaySwap + (_turnChair & 1)) == 1);
        _views.controls.setButtonShown(TableButton::Submit, _opening.row().submitStep);
    }
    // The opponent's pending word is read, so chair 0 reads bytes 139 and 140. Each set flag
    // reopens the matching answer dialog.
    const uint16_t pending = sceneU16(payload, kScenePending + 2 * size_t((myChair + 1) & 1));
    if (pending & kPendingDraw) _requests.askDrawAnswer();
    if (pending & kPendingUndo) _requests.askUndoAnswer(sceneByte(payload, kSceneUndoMove));
    if (pending & kPendingCancel) _requests.askCancelAnswer();
    if (ownTurn) _views.board.boardSetClickMask(1);
}

void TableModel::addOpeningRecord(const uint8_t* payload)
{
    const uint8_t first = sceneByte(payload, kSceneSwapped);
    const uint8_t second = sceneByte(payload, kSceneSwapped + 1);
    const opening::RuleRow& row = _opening.row();
    // Rows with a record title write one record line from the decision bytes at 153. Other rows
    // only announce each swap whose flag is 1.
    if (row.recordTitle) {
        IClientUserItem* chair0 = _userManager.ChairUser(0);
        IClientUserItem* chair1 = _userManager.ChairUser(1);
        std::u16string names[2];
        // Live nicknames are used when both chairs are seated. Otherwise the scene's stored names
        // are used, 11 units each.
        if (chair0 && chair1) {
            names[0] = chair0->Nickname();
            names[1] = chair1->Nickname();
        } else {
            for (int chair = 0; chair < 2; ++chair)
                names[chair] =
                    boundedText(payload + kSceneSeatNames + 2 * kSceneNameUnits * size_t(chair), kSceneNameUnits);
        }
        _views.chat.addSystemLine(opening::recordLine(_rules.rule, payload + kSceneDecisions, names[0], names[1]));
        return;
    }
    if (first == 1 && row.firstSwapLine) _views.chat.addSystemLine(row.firstSwapLine);
    if (second == 1 && row.secondSwapLine) _views.chat.addSystemLine(row.secondSwapLine);
}

std::u16string TableModel::seatName(int chair) const
{
    // chair & 3 keeps the index inside the four stored seats.
    return boundedText(reinterpret_cast<const uint8_t*>(_seatNames[chair & 3]), kSceneNameUnits);
}
