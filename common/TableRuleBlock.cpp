/*
 * Builds default rule blocks, clamps the popup's timing values, and maps rule, mode, time-control
 * and opening codes to display names and icon frames. The two defaults share ruleBlockWith and
 * differ only in rule and wager amount. The name helpers read and write the tableName field
 * through the bounded-text helpers at its offset.
 */
#include "common/TableRuleBlock.h"

#include "common/BoundedText.h"

namespace {

TableRuleBlock ruleBlockWith(uint8_t rule, int32_t wagerAmount)
{
    // Value-initialisation leaves the table name empty; every other field is set explicitly below.
    TableRuleBlock block{};
    block.gameMode = kModeFree;
    block.rule = rule;
    block.timeControlKind = kTimeIncrement;
    block.openingFlag = kOpeningByLot;
    block.mainMinutes = 30;
    block.byoYomiMinutes = 5;
    block.movesPerPeriod = 10;
    block.secondsPerMove = 30;
    block.perMoveLimit = 0;
    block.firstMoverChair = 0;
    block.secondMoverChair = 1;
    block.wagerKind = kWagerNone;
    block.reserved1 = -1;
    block.wagerAmount = wagerAmount;
    block.reserved2 = 0;
    block.optionBits = 0;
    return block;
}

uint16_t clampRuleValue(uint16_t value, uint16_t maximum)
{
    // With maximum 180, a value of 0 gives 1, 200 gives 180, and 45 stays 45.
    if (value == 0) return 1;
    return value > maximum ? maximum : value;
}

} // namespace

TableRuleBlock ruleSettingsDefaultBlock()
{
    return ruleBlockWith(kRuleSwap3Multi5, 100);
}

TableRuleBlock newWindowDefaultBlock()
{
    return ruleBlockWith(kRuleNone, 0);
}

void clampRuleBlock(TableRuleBlock& block)
{
    // perMoveLimit, the wager fields and the option bits pass through unclamped.
    block.mainMinutes = clampRuleValue(block.mainMinutes, rulelimits::kMainMinutesMax);
    block.byoYomiMinutes = clampRuleValue(block.byoYomiMinutes, rulelimits::kByoyomiMinutesMax);
    block.movesPerPeriod = clampRuleValue(block.movesPerPeriod, rulelimits::kMovesPerPeriodMax);
    block.secondsPerMove = clampRuleValue(block.secondsPerMove, rulelimits::kSecondsPerMoveMax);
}

uint8_t timeControlKindForMode(uint8_t kind, uint8_t mode)
{
    // Kind 3 with mode 6 gives 2, kind 3 with mode 4 stays 3, and kinds 0 to 2 pass unchanged in
    // every mode.
    return kind == kTimeLecture && mode != kModeLecture ? uint8_t(kTimeIncrement) : kind;
}

std::u16string ruleBlockName(const TableRuleBlock& block)
{
    // offsetof gives 0 here, because the name field opens the block.
    return fieldText(block, offsetof(TableRuleBlock, tableName), rulelimits::kNameUnits);
}

void setRuleBlockName(TableRuleBlock& block, const std::u16string& name)
{
    storeFieldText(block, offsetof(TableRuleBlock, tableName), rulelimits::kNameUnits, name);
}

const char16_t* tableRuleName(uint8_t rule)
{
    // Codes 0, 9 to 29 and anything above 32 have no name and give null.
    switch (rule) {
    case kRuleSwap3Multi5: return u"三手交换五手多打规则";
    case kRuleSwap3Two5: return u"三手交换五手两打规则";
    case kRuleSosov: return u"索索夫规则";
    case kRuleTaraguchi: return u"塔拉-山口规则";
    case kRuleSwapChain: return u"连换规则";
    case kRuleFree: return u"无禁手规则";
    case kRuleFreeSwap1: return u"无禁手一手交换规则";
    case kRuleFreeSwap2: return u"无禁手两次交换规则";
    case kRuleShanghai: return u"上海规则";
    case kRuleForbidden: return u"有禁手规则";
    case kRuleSwapChainFree: return u"连换规则(无禁手)";
    default: return nullptr;
    }
}

const char16_t* tableRuleCaptionName(uint8_t rule)
{
    return rule == kRuleSwapChainFree ? u"无禁手连换规则" : tableRuleName(rule);
}

const char16_t* tableGameModeName(uint8_t mode)
{
    // Mode 0 (live) and 127 fall to the default and give null.
    switch (mode) {
    case kModePuzzle: return u"习题解谜";
    case kModeQuiz: return u"竞猜娱乐";
    case kModeMatch: return u"比赛模式";
    case kModeLecture: return u"讲解模式";
    case kModeScoring: return u"计分模式";
    case kModeFree: return u"自选模式";
    case kModeFourPlayer: return u"四人联棋";
    default: return nullptr;
    }
}

const char* tableGameModeIcon(uint8_t mode)
{
    switch (mode) {
    // Unlike the name table, this one gives the live mode an icon.
    case kModeLive: return "game_mode_live.png";
    case kModePuzzle: return "game_mode_puzzle.png";
    case kModeQuiz: return "game_mode_betting.png";
    case kModeMatch: return "game_mode_match.png";
    case kModeLecture: return "game_mode_teach.png";
    case kModeScoring: return "game_mode_rated.png";
    case kModeFree: return "game_mode_free.png";
    case kModeFourPlayer: return "game_mode_doubles.png";
    default: return nullptr;
    }
}

const char16_t* timeControlKindName(uint8_t kind)
{
    switch (kind) {
    case kTimeMainOnly: return u"包干制";
    case kTimeByoyomi: return u"读秒制";
    case kTimeIncrement: return u"加秒制";
    default: return nullptr;
    }
}

const char16_t* openingChoiceName(uint8_t flag, bool ownChairOpens)
{
    // Any flag other than 0 counts as the first-mover-chair choice.
    if (flag == kOpeningByLot) return u"猜先开局";
    return ownChairOpens ? u"我方开局" : u"对方开局";
}
