// The table's rules: the rules message when the window opens and the owner's
// later changes. The room's defaults come first; a user-match room keeps its
// own match fields whatever a block says.

#include "common/IClientUserItem.h"
#include "common/ITableRoom.h"
#include "screens/table/TableModel.h"
#include "screens/table/TablePayload.h"
#include "screens/table/TableViewRoles.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint16_t kUserMatchServerKind = 7;
constexpr uint8_t kFourPlayerModeHint = 7;
constexpr uint16_t kRulePanelSound = 11;
constexpr uint8_t kStatusPlaying = 3;
constexpr size_t kRulesBlockOffset = 2;

} // namespace

bool TableModel::isUserMatchRoom() const
{
    // A room counts as a user-match room only when it exists and its server kind is 7.
    return _room && _room->gameServer().serverKind == kUserMatchServerKind;
}

void TableModel::showRulePanel()
{
    _views.dialogs.showRulePanel(_rules, isUserMatchRoom());
    // The panel is told whether the room is a user-match room, and a sound plays with it.
    _views.window.playSound(kRulePanelSound);
}

void TableModel::refreshManageButtons()
{
    const uint8_t mode = _rules.gameMode;
    // Management buttons need privilege rank 1 or higher and a live, puzzle or quiz mode.
    const bool manager = _ownUser && _ownUser->PrivilegeRank() >= 1;
    _views.controls.setManageButtons(manager && (mode == kModeLive || mode == kModePuzzle || mode == kModeQuiz));
}

bool TableModel::onRuleOptions(const uint8_t* payload, size_t size)
{
    TableRuleBlock block;
    // The rules block starts at offset 2.
    if (!TablePayload(payload, size).record(kRulesBlockOffset, block)) return false;

    // The room's defaults, with what the window already knew of mode, opening
    // and per-move limit.
    TableRuleBlock rules = _rules;
    rules.rule = _roomRules.rule;
    rules.timeControlKind = _roomRules.timeControlKind;
    rules.mainMinutes = _roomRules.mainMinutes;
    rules.byoYomiMinutes = _roomRules.byoYomiMinutes;
    rules.movesPerPeriod = _roomRules.movesPerPeriod;
    rules.secondsPerMove = _roomRules.secondsPerMove;
    rules.optionBits = _roomRules.optionBits;
    std::copy(std::begin(_roomRules.tableName), std::end(_roomRules.tableName), std::begin(rules.tableName));
    // Defaults: chair 0 moves first and chair 1 second, with no wager.
    rules.firstMoverChair = 0;
    rules.secondMoverChair = 1;
    rules.wagerKind = kWagerNone;
    rules.reserved1 = -1;
    rules.wagerAmount = 0;
    rules.reserved2 = 0;

    // A user-match room ignores the block's rules, forcing match mode and taking the opening flag
    // from the room's option bit.
    if (isUserMatchRoom()) {
        rules.gameMode = kModeMatch;
        rules.openingFlag = (_roomRules.optionBits & kOptionRoomOpeningFlag) ? 1 : 0;
    } else {
        // Elsewhere, a block with a rule replaces every field, room defaults included. A
        // four-player request from the room then forces that mode.
        if (block.rule != kRuleNone) rules = block;
        if (_room && _room->requestedTableMode() == kFourPlayerModeHint) rules.gameMode = kModeFourPlayer;
    }
    _rules = rules;
    // Black and the first turn always come from the block, whatever the room kind.
    _blackSide = block.firstMoverChair;
    _turnChair = block.firstMoverChair;

    const bool lookerOn = isLookerOn();
    _views.controls.resetCommandButtons(lookerOn);
    if (!lookerOn) {
        if (_rules.rule != kRuleNone) showRulePanel();
        // Start is offered unless the own user's status is already playing (3).
        _views.controls.setButtonEnabled(TableButton::Start, _ownUser->UserStatus() != kStatusPlaying);
    } else {
        _views.controls.setButtonEnabled(TableButton::Start, false);
    }
    refreshManageButtons();
    refreshCaption();
    return true;
}

bool TableModel::onRulesChanged(const uint8_t* payload, size_t size)
{
    TableRuleBlock block;
    if (!TablePayload(payload, size).record(kRulesBlockOffset, block)) return false;
    // A change replaces the rules whole. A user-match room then restores its own mode, wager,
    // option bits and table name.
    _rules = block;
    if (isUserMatchRoom()) {
        _rules.reserved1 = -1;
        _rules.gameMode = kModeMatch;
        _rules.wagerKind = kWagerNone;
        _rules.wagerAmount = 0;
        _rules.reserved2 = 0;
        _rules.optionBits = _roomRules.optionBits;
        std::copy(std::begin(_roomRules.tableName), std::end(_roomRules.tableName), std::begin(_rules.tableName));
    }
    // Only a seated window with a known own user sees the panel and is brought forward.
    if (_ownUser && !isLookerOn()) {
        showRulePanel();
        activateIfHidden();
    }
    return true;
}
