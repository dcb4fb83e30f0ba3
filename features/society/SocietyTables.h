#pragma once
// The society's data tables: the level table "society_level.csv" with the
// building page's level display computed from it, and the exchange rules
// text. Pure logic, tested without drawing.

#include "common/CDArray.h"
#include "engine/base/Value.h"
#include "features/society/SocietyRecords.h"
#include "widgets/tagTextItem.h"

#include <cstdint>
#include <string>
#include <vector>

// One level: what it allows and what rising to it takes.
struct tagSocietyLevelData {
    uint8_t SocietyLevel = 0;
    uint16_t MaxMember = 0;
    uint16_t MaxManager = 0; // kept, not shown
    uint16_t EffectiveMember = 0; // the ranked members
    uint32_t NeedHonor = 0;
    uint16_t NeedMember = 0;
    uint32_t CostFund = 0;
};

using SocietyLevelTable = CDArray<tagSocietyLevelData, const tagSocietyLevelData&>;

// Row k of a usable table is level k + 1; any other row count switches the
// building page's refresh and the upgrade off.
constexpr int kSocietyLevelCount = 20;

// Rows as loadCSVFile gives them, header first. Fewer than two rows: false,
// the table unchanged; otherwise the table holds the data rows in order.
bool societyLevelsFromRows(const cocos2d::ValueVector& rows, SocietyLevelTable& table);
// The enciphered file through the search paths; a missing file is false.
bool loadSocietyLevelFile(const std::string& path, SocietyLevelTable& table);
bool isUsableLevelTable(const SocietyLevelTable& table);

// What the building page shows of a society against the level table.
struct SocietyUpgradeDisplay {
    std::u16string upgradeTitle; // "升 级" or "满 级"
    std::u16string levelFrom, levelTo;
    std::u16string honorText, memberText, fundText; // "value/need"
    // value x 100 / need, truncated; 100 for a need of 0 and at the top
    // level. Above 100 when the value exceeds the need: the bar draws full.
    int honorPercent = 0, memberPercent = 0, fundPercent = 0;
    uint16_t maxMemberFrom = 0, maxMemberTo = 0, rankCountFrom = 0, rankCountTo = 0;
};
// False when the page keeps its look: a table of another size than 20 rows,
// or a level outside 1..20 (level 0 would read the row before the first).
bool societyUpgradeDisplay(const tagSocietyInfo& info, const SocietyLevelTable& table, SocietyUpgradeDisplay& out);
int societyNeedPercent(uint32_t value, uint32_t need);

// The exchange rules text: every row but those of Type 0, in order.
std::vector<tagTextItem> exchangeRuleItems(const cocos2d::ValueVector& rows);

// The upgrade button's checks: nothing at all without a 20-row table, a
// refusal toast, or the confirmation (also when the society is not cached).
struct SocietyUpgradeCheck {
    enum class Outcome { nothing, refuse, confirm };
    Outcome outcome = Outcome::nothing;
    std::u16string text;
};
SocietyUpgradeCheck societyUpgradeCheck(uint8_t ownRole, const tagSocietyInfo* ownSociety,
                                        const SocietyLevelTable& table);
