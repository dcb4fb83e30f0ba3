#pragma once
// What a tournament row and a player row show, apart from drawing them.

#include "features/competitions/MatchRecords.h"

#include <cstdint>
#include <string>

namespace matchtext {

// "其他规则" for codes the table does not hold.
std::u16string ruleText(uint8_t rule);
// The rule text, four blanks, then the time control of the row's mode.
std::u16string ruleAndTimeText(const tagMatchListItem& item);
const char* statusFrameName(uint8_t state);
// "" for levels without a flag (0 and 4 or more).
const char* memberFlagName(uint8_t memberLevel);
const char* avatarFrameName(uint8_t memberLevel);

} // namespace matchtext
