/*
 * Reads the society level table and the exchange-rule rows from parsed CSV rows. From a
 * tagSocietyInfo and that table it also builds the upgrade screen's texts and the upgrade
 * permission check. Row 0 of each row list is skipped, and a missing column reads as 0 or as an
 * empty string. The level table counts as usable only when it holds exactly kSocietyLevelCount
 * entries. Both societyUpgradeDisplay and societyUpgradeCheck then use entry level - 1 for the
 * current level and entry level for the next.
 */
#include "features/society/SocietyTables.h"

#include "common/CSVParser.h"
#include "engine/platform/FileUtils.h"

#include <climits>

using namespace cocos2d;

namespace {

const Value* societyTableField(const ValueMap& row, const char* column)
{
    auto it = row.find(column);
    return it == row.end() ? nullptr : &it->second;
}

uint32_t societyTableNumber(const ValueMap& row, const char* column)
{
    const Value* value = societyTableField(row, column);
    // A missing column reads as 0.
    return value ? value->asUnsignedInt() : 0;
}

std::u16string societyNumberText(uint32_t value)
{
    const std::string digits = std::to_string(value);
    // Digits are ASCII, so widening each char to char16_t keeps the same text.
    return std::u16string(digits.begin(), digits.end());
}

std::u16string societyRatioText(uint32_t value, const std::u16string& need)
{
    return societyNumberText(value) + u"/" + need;
}

} // namespace

bool societyLevelsFromRows(const ValueVector& rows, SocietyLevelTable& table)
{
    // With fewer than two rows (the header alone, or nothing), the table is left unchanged and
    // false is returned.
    if (rows.size() < 2) return false;
    table.RemoveAll();
    for (size_t i = 1; i < rows.size(); ++i) {
        static const ValueMap kNoFields;
        // A row that is not a map still adds an entry, with every field 0, so the entry count
        // keeps matching the row count.
        const ValueMap& row = rows[i].getType() == Value::Type::MAP ? rows[i].asValueMap() : kNoFields;
        tagSocietyLevelData level;
        // Values are narrowed by cast: a MaxMember of 70000 would wrap to 4464 in the 16-bit
        // field.
        level.SocietyLevel = uint8_t(societyTableNumber(row, "SocietyLevel"));
        level.MaxMember = uint16_t(societyTableNumber(row, "MaxMember"));
        level.MaxManager = uint16_t(societyTableNumber(row, "MaxManager"));
        level.EffectiveMember = uint16_t(societyTableNumber(row, "EffectiveMember"));
        level.NeedHonor = societyTableNumber(row, "NeedHonor");
        level.NeedMember = uint16_t(societyTableNumber(row, "NeedMember"));
        level.CostFund = societyTableNumber(row, "CostFund");
        table.Add(level);
    }
    return true;
}

bool loadSocietyLevelFile(const std::string& path, SocietyLevelTable& table)
{
    if (!FileUtils::getInstance()->isFileExist(path)) return false;
    ValueVector rows;
    loadCSVFile(path, rows, true);
    return societyLevelsFromRows(rows, table);
}

bool isUsableLevelTable(const SocietyLevelTable& table)
{
    return table.GetSize() == kSocietyLevelCount;
}

int societyNeedPercent(uint32_t value, uint32_t need)
{
    // A zero need counts as fully met.
    if (need == 0) return 100;
    // A float beyond int's range converted to int is undefined: stop at INT_MAX.
    const double percent = double(value) * 100.0 / double(need);
    // Value 150 and need 200 give 75. The conversion truncates, so 199 of 200 gives 99.
    return percent >= double(INT_MAX) ? INT_MAX : int(percent);
}

bool societyUpgradeDisplay(const tagSocietyInfo& info, const SocietyLevelTable& table, SocietyUpgradeDisplay& out)
{
    const int level = info.level;
    // Levels count from 1. A level of 0, a level above kSocietyLevelCount, or an unusable table
    // returns false and leaves out unchanged.
    if (!isUsableLevelTable(table) || level < 1 || level > kSocietyLevelCount) return false;
    const uint32_t honour = info.honour;
    const uint32_t members = info.memberCount;
    const uint32_t fund = info.fund;
    out = {};
    out.levelFrom = societyNumberText(uint32_t(level));
    // At the top level there is no next entry. Both sides of the limits come from the last entry,
    // and every ratio shows "-" at 100 percent.
    if (level == kSocietyLevelCount) {
        const tagSocietyLevelData& top = table.GetData()[kSocietyLevelCount - 1];
        out.upgradeTitle = u"满 级";
        out.levelTo = u"-";
        out.honorText = societyRatioText(honour, u"-");
        out.memberText = societyRatioText(members, u"-");
        out.fundText = societyRatioText(fund, u"-");
        out.honorPercent = out.memberPercent = out.fundPercent = 100;
        out.maxMemberFrom = out.maxMemberTo = top.MaxMember;
        out.rankCountFrom = out.rankCountTo = top.EffectiveMember;
        return true;
    }
    // Level 3 reads entry 2 as its own and entry 3 as the next, and the screen shows 3 to 4.
    const tagSocietyLevelData& from = table.GetData()[level - 1];
    const tagSocietyLevelData& next = table.GetData()[level];
    out.upgradeTitle = u"升 级";
    out.levelTo = societyNumberText(uint32_t(level + 1));
    out.honorText = societyRatioText(honour, societyNumberText(next.NeedHonor));
    out.memberText = societyRatioText(members, societyNumberText(next.NeedMember));
    out.fundText = societyRatioText(fund, societyNumberText(next.CostFund));
    out.honorPercent = societyNeedPercent(honour, next.NeedHonor);
    out.memberPercent = societyNeedPercent(members, next.NeedMember);
    out.fundPercent = societyNeedPercent(fund, next.CostFund);
    out.maxMemberFrom = from.MaxMember;
    out.rankCountFrom = from.EffectiveMember;
    out.maxMemberTo = next.MaxMember;
    out.rankCountTo = next.EffectiveMember;
    return true;
}

std::vector<tagTextItem> exchangeRuleItems(const ValueVector& rows)
{
    std::vector<tagTextItem> items;
    auto text = [](const ValueMap& row, const char* column) {
        const Value* value = societyTableField(row, column);
        return value ? value->asString() : std::string();
    };
    for (size_t i = 1; i < rows.size(); ++i) {
        // Non-map rows and rows of Type 0 give no item, so the result can be shorter than the
        // table.
        if (rows[i].getType() != Value::Type::MAP) continue;
        const ValueMap& row = rows[i].asValueMap();
        const uint8_t type = uint8_t(societyTableNumber(row, "Type"));
        if (type == 0) continue;
        tagTextItem item;
        item.type = type;
        item.titleColor = uint8_t(societyTableNumber(row, "TitleColor"));
        item.contentColor = uint8_t(societyTableNumber(row, "ContentColor"));
        item.title = text(row, "Title");
        item.content = text(row, "Content");
        item.hyperlink = text(row, "HyperLink");
        items.push_back(std::move(item));
    }
    return items;
}

SocietyUpgradeCheck societyUpgradeCheck(uint8_t ownRole, const tagSocietyInfo* ownSociety,
                                        const SocietyLevelTable& table)
{
    using Outcome = SocietyUpgradeCheck::Outcome;
    // Roles below 4 are refused before anything else is checked.
    if (ownRole < 4) return {Outcome::refuse, u"社长和副社长才有此权限！"};
    // An unusable table returns a default-constructed check.
    if (!isUsableLevelTable(table)) return {};
    // Without an own society record, the level checks are skipped and the confirmation is returned
    // directly.
    if (ownSociety) {
        const int level = ownSociety->level;
        if (level >= kSocietyLevelCount) return {Outcome::refuse, u"棋社已达到满级！"};
        // Here level is below kSocietyLevelCount, so entry level exists. Honour, members and fund
        // are checked in that order, and the first shortfall gives the refusal message.
        const tagSocietyLevelData& next = table.GetData()[level];
        if (ownSociety->honour < next.NeedHonor) return {Outcome::refuse, u"升级所需的荣誉值不足！"};
        if (ownSociety->memberCount < next.NeedMember) return {Outcome::refuse, u"升级所需的成员数不足！"};
        if (ownSociety->fund < next.CostFund) return {Outcome::refuse, u"升级所需的基金不足！"};
    }
    return {Outcome::confirm, u"你确定要升级棋社吗？"};
}
