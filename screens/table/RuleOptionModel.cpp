/*
 * Keeps the rule block that a table's rule-options panel edits, together with the state of the
 * panel's controls. A choice from a menu, number entry, checkbox or name field writes to the
 * block. Menu and number choices then run refresh, which checks the mode against the occupied
 * chairs through the host, fits the mode and time kind to the room, and rewrites titles and
 * enabled flags from the block. Nothing refreshes until onBuilt has run, so setRuleBlock before
 * then only stores the block.
 */
#include "screens/table/RuleOptionModel.h"

#include "common/TextHelpers.h"

#include <cstring>

namespace {

// Room kind 4 is limited to four-player mode (see onBuilt and menuItems).
constexpr uint16_t kRuleOptionsFourPlayerRoom = 4;
constexpr int kRuleOptionsNoBox = -1;
// The name cap, one unit below rulelimits::kNameUnits.
constexpr size_t kRuleOptionsNameUnits = rulelimits::kNameUnits - 1;

// Tests for a UTF-16 high surrogate, the first half of a pair.
bool ruleOptionsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

std::u16string ruleOptionsNumber(uint32_t value)
{
    return int64ToWideString(int64_t(value));
}

} // namespace

// A block with no rule takes kRuleSwap3Multi5. The refresh waits until onBuilt has run.
void RuleOptionModel::setRuleBlock(const TableRuleBlock& block, bool userMatchRoom)
{
    std::memset(&_block, 0, sizeof _block);
    _userMatchRoom = userMatchRoom;
    _block = block;
    if (_block.rule == kRuleNone) _block.rule = kRuleSwap3Multi5;
    if (_built) refresh();
}

// Must run before any refresh. In room kind 4 it forces four-player mode, whatever block was set.
void RuleOptionModel::onBuilt()
{
    _built = true;
    if (_roomKind == kRuleOptionsFourPlayerRoom) _block.gameMode = kModeFourPlayer;
    refresh();
}

// Refuses match and free modes while chair 2 or 3 is taken, falling back to four-player. Lecture
// mode needs fewer than two seated players and the caller in chair 0 or 1; otherwise it falls back
// to free mode. A refusal returns false. Acceptance clamps the block, passes its name through the
// host's word mask and clears the wager fields.
bool RuleOptionModel::checkModeChange()
{
    const uint8_t mode = _block.gameMode;
    if (mode == kModeMatch || mode == kModeFree) {
        if (_host.chairOccupied(2)) {
            _block.gameMode = kModeFourPlayer;
            _host.showRefusal(u"【左方2号椅】有其他玩家就坐,不能切换模式.");
            return false;
        }
        if (_host.chairOccupied(3)) {
            _block.gameMode = kModeFourPlayer;
            _host.showRefusal(u"【右方2号椅】有其他玩家就坐,不能切换模式.");
            return false;
        }
    } else if (mode == kModeLecture) {
        int seated = 0;
        for (int chair = 0; chair < 4; ++chair) seated += _host.chairOccupied(chair) ? 1 : 0;
        if (seated >= 2) {
            // The redraw checks again and finds mode 6: the recursion ends there.
            _block.gameMode = kModeFree;
            refresh();
            _host.showRefusal(u"有其他玩家就坐,不能开始讲解！");
            return false;
        }
        if (ownChair() > 1) {
            _block.gameMode = kModeFree;
            // As above: refresh runs on the free mode before the message shows.
            refresh();
            _host.showRefusal(u"您在当前的座位,不能开始讲解！请到【左方1号椅】或者【右方1号椅】就坐进行讲解.");
            return false;
        }
        // Lecture puts the caller's side first: from chair 3 the first mover is 1 and the second
        // is 0.
        _block.firstMoverChair = uint16_t(ownChair() % 2);
        _block.secondMoverChair = uint16_t((ownChair() + 1u) % 2);
    }
    clampRuleBlock(_block);
    std::u16string name = ruleBlockName(_block);
    _host.maskWords(name);
    setRuleBlockName(_block, name);
    _block.wagerKind = kWagerNone;
    _block.reserved1 = -1;
    _block.wagerAmount = 0;
    return true;
}

// The result of checkModeChange is not used; its fallbacks act through the block. A user match
// room allows only match and lecture modes and locks name and options; other rooms turn none,
// match and scoring into free. The check runs before this step, so a mode changed here is checked
// on the next refresh.
void RuleOptionModel::refresh()
{
    checkModeChange();
    RuleOptionControls& c = _controls;
    uint8_t& mode = _block.gameMode;
    if (_userMatchRoom) {
        if (mode == kModeNone || mode == kModeScoring || mode == kModeFree) mode = kModeMatch;
        c.nameEnabled = false;
        c.optionsEnabled = false;
    } else {
        if (mode == kModeNone || mode == kModeMatch || mode == kModeScoring) mode = kModeFree;
        c.nameEnabled = true;
    }
    const bool lecture = mode == kModeLecture;
    if (lecture) {
        _block.timeControlKind = kTimeLecture;
        _block.openingFlag = 1;
        if (!_userMatchRoom) {
            _block.optionBits = 0;
            c.optionsEnabled = false;
        }
    } else {
        _block.timeControlKind = timeControlKindForMode(_block.timeControlKind, mode);
        if (!_userMatchRoom) c.optionsEnabled = true;
    }
    c.ruleEnabled = c.openingEnabled = c.mainEnabled = !lecture;

    // Any other mode keeps the previous title.
    if (mode == kModeMatch || mode == kModeLecture || mode == kModeScoring || mode == kModeFree ||
        mode == kModeFourPlayer)
        c.modeTitle = tableGameModeName(mode);
    // A rule with no name keeps the previous rule title, just as an empty block name keeps the
    // previous name.
    if (const char16_t* rule = tableRuleName(_block.rule)) c.ruleTitle = rule;
    c.mainTitle = u"主时限" + ruleOptionsNumber(_block.mainMinutes) + u"分钟";
    c.secondsTitle = u"每步加" + ruleOptionsNumber(_block.secondsPerMove) + u"秒";
    c.byoyomiTitle = u"每" + ruleOptionsNumber(_block.byoYomiMinutes) + u"分钟";
    c.movesTitle = u"完成" + ruleOptionsNumber(_block.movesPerPeriod) + u"步";
    applyTimeKindControls();
    for (int i = 0; i < 4; ++i) c.optionSelected[i] = (_block.optionBits & kOptionBits[i]) != 0;
    // The opening text depends on whether the caller's chair is the first mover.
    c.openingTitle = openingChoiceName(_block.openingFlag, _block.firstMoverChair == ownChair());
    const std::u16string name = ruleBlockName(_block);
    if (!name.empty()) c.name = name;
}

// The time box follows the time kind for the increment, byoyomi and main-only kinds, and is -1 for
// any other kind. Seconds per move is editable only under increment, and the byoyomi minutes and
// moves only under byoyomi.
void RuleOptionModel::applyTimeKindControls()
{
    RuleOptionControls& c = _controls;
    switch (_block.timeControlKind) {
    case kTimeIncrement: c.timeBox = kTimeIncrement; break;
    case kTimeByoyomi: c.timeBox = kTimeByoyomi; break;
    case kTimeMainOnly: c.timeBox = kTimeMainOnly; break;
    default: c.timeBox = kRuleOptionsNoBox; break;
    }
    c.secondsEnabled = _block.timeControlKind == kTimeIncrement;
    c.byoyomiEnabled = c.movesEnabled = _block.timeControlKind == kTimeByoyomi;
}

// Each tag is the value the choice stores: opening 1 to 3, a mode number or a rule number. The
// rule list depends on room kind 3, 4 or 5 to 7; any other kind gets an empty rule menu.
RuleOptionModel::MenuItems RuleOptionModel::menuItems(Menu menu) const
{
    MenuItems items;
    auto addRules = [&items](std::initializer_list<uint8_t> rules) {
        for (uint8_t rule : rules) items.emplace_back(tableRuleName(rule), rule);
    };
    switch (menu) {
    case Menu::Opening: items = {{u"猜先开局", 1}, {u"我方开局", 2}, {u"对方开局", 3}}; break;
    case Menu::Mode:
        if (_userMatchRoom)
            items = {{u"比赛模式", kModeMatch}, {u"讲解模式", kModeLecture}};
        else if (_roomKind == kRuleOptionsFourPlayerRoom)
            items = {{u"四人联棋", kModeFourPlayer}};
        else
            items = {{u"自选模式", kModeFree}, {u"四人联棋", kModeFourPlayer}, {u"讲解模式", kModeLecture}};
        break;
    case Menu::Rule:
        switch (_roomKind) {
        case 3: addRules({7, 6, 8}); break;
        case 4: addRules({7, 6, 8, 1, 2}); break;
        case 5:
        case 6:
        case 7: addRules({1, 2, 3, 4, 5, 31, 7, 8, 6}); break;
        default: break;
        }
        break;
    }
    return items;
}

// Each entry gives its prompt, a minimum of 1, its limit from rulelimits and the current value. An
// unlisted number falls to seconds per move.
RuleOptionModel::NumberEntry RuleOptionModel::numberEntry(Number number) const
{
    switch (number) {
    case Number::MainMinutes: return {u"主时限(分钟): ", 1, rulelimits::kMainMinutesMax, _block.mainMinutes};
    case Number::ByoyomiMinutes:
        return {u"一个读秒周期多少分钟: ", 1, rulelimits::kByoyomiMinutesMax, _block.byoYomiMinutes};
    case Number::MovesPerPeriod:
        return {u"一个读秒周期需完成多少步: ", 1, rulelimits::kMovesPerPeriodMax, _block.movesPerPeriod};
    case Number::SecondsPerMove:
    default: return {u"每手棋加多少秒: ", 1, rulelimits::kSecondsPerMoveMax, _block.secondsPerMove};
    }
}

// Gives the help page for rules 1 to 8; any other rule, 31 included, gives 0.
int RuleOptionModel::helpPage(uint8_t rule)
{
    switch (rule) {
    case 1: return 15;
    case 2: return 16;
    case 3: return 17;
    case 4: return 18;
    case 5: return 19;
    case 6: return 21;
    case 7: return 14;
    case 8: return 20;
    default: return 0;
    }
}

// Nothing changes unless the host allows a choice for tableId. Opening tag 1 clears openingFlag.
// Tags 2 and 3 set it and seat the caller's side first or second: tag 3 from chair 2 gives first
// mover 1 and second 0. Any other opening tag returns without a refresh. Mode and rule tags are
// stored as they come, and refresh then fits them.
void RuleOptionModel::chooseMenuItem(uint16_t tableId, Menu menu, int tag)
{
    if (!_host.mayApplyChoice(tableId)) return;
    const uint16_t own = ownChair();
    switch (menu) {
    case Menu::Opening:
        if (tag == 1) {
            _block.openingFlag = 0;
        } else if (tag == 2 || tag == 3) {
            const uint16_t mine = uint16_t(own % 2);
            const uint16_t theirs = uint16_t((own + 1u) % 2);
            _block.openingFlag = 1;
            _block.firstMoverChair = tag == 2 ? mine : theirs;
            _block.secondMoverChair = tag == 2 ? theirs : mine;
        } else {
            return;
        }
        break;
    case Menu::Mode: _block.gameMode = uint8_t(tag); break;
    case Menu::Rule: _block.rule = uint8_t(tag); break;
    }
    refresh();
}

// Stores only an accepted entry (result 1) with a value from 1 to 65535, so the value fits the
// uint16_t fields. The refresh then passes the block through clampRuleBlock.
void RuleOptionModel::chooseNumber(uint16_t tableId, Number number, int result, uint32_t value)
{
    if (!_host.mayApplyChoice(tableId) || result != 1 || value == 0 || value > 0xFFFF) return;
    switch (number) {
    case Number::MainMinutes: _block.mainMinutes = uint16_t(value); break;
    case Number::ByoyomiMinutes: _block.byoYomiMinutes = uint16_t(value); break;
    case Number::MovesPerPeriod: _block.movesPerPeriod = uint16_t(value); break;
    case Number::SecondsPerMove: _block.secondsPerMove = uint16_t(value); break;
    }
    refresh();
}

// Ignores kinds above kTimeIncrement. Only the time controls update; no refresh runs.
void RuleOptionModel::clickTimeKind(uint8_t kind)
{
    if (kind > kTimeIncrement) return;
    _block.timeControlKind = kind;
    applyTimeKindControls();
}

// Ignores indexes outside 0 to 3. The bit and its checkbox change together, without a refresh.
void RuleOptionModel::clickOption(int index, bool selected)
{
    if (index < 0 || index >= 4) return;
    if (selected)
        _block.optionBits |= kOptionBits[index];
    else
        _block.optionBits &= ~kOptionBits[index];
    _controls.optionSelected[index] = selected;
}

// Keeps at most kRuleOptionsNameUnits units. When the cut would leave a high surrogate as the last
// kept unit, that unit is dropped too. Only the block's name changes; no refresh runs.
void RuleOptionModel::setName(const std::u16string& name)
{
    size_t units = name.size() < kRuleOptionsNameUnits ? name.size() : kRuleOptionsNameUnits;
    // A cut right after a high surrogate would leave half a character.
    if (units < name.size() && units > 0 && ruleOptionsHighSurrogate(name[units - 1])) --units;
    setRuleBlockName(_block, name.substr(0, units));
}
