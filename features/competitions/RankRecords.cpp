/*
 * Pure lookups that map a rank type 0..10 to what its list row and the own-data row display. Other
 * helpers pick medal, badge and background pictures, and loadRankTypes reads type names and
 * descriptions from a CSV. Nothing here keeps state; RankListPanel and UserRankListControl call
 * these per row or per refresh.
 */
#include "features/competitions/RankRecords.h"

#include "common/CSVParser.h"
#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"

#include <cstdlib>

namespace ranking {

namespace {

std::string rankColumn(const cocos2d::ValueMap& row, const char* column)
{
    const auto found = row.find(column);
    // A missing column reads as an empty string, which atoi later turns into type 0.
    return found == row.end() ? std::string() : found->second.asString();
}

} // namespace

RowLook rowLook(uint8_t type)
{
    static const char* const kNames[11] = {"GameScore",   "GameScore",    "GameScore",   "ArenaScore",
                                           "TotalSilver", "Silver",       "Popularity",  "Loveliness",
                                           "Finance",     "BetWinCounts", "BetSumResult"};
    static const int kBadges[11] = {0, 0, 0, 25, 23, 24, 26, 27, 28, 29, 30};
    RowLook look;
    // Types above kLastType, kNoType included, keep the defaults. Their valueName is empty, so
    // rows draw no value, icon or badge.
    if (type > kLastType) return look;
    look.valueName = kNames[type];
    look.showsScore = type <= 2;
    look.badgeTitle = kBadges[type];
    switch (type) {
    case 0:
    case 1:
    case 2: look.icon = ItemManager::getCharacterImageName(2); break;
    case 3: look.icon = ItemManager::getCharacterImageName(3); break;
    case 6: look.icon = ItemManager::getCharacterImageName(5); break;
    case 7: look.icon = ItemManager::getCharacterImageName(6); break;
    case 8: look.icon = ItemManager::getCharacterImageName(7); break;
    case 9: look.icon = "user_bet_win_counts.png"; break;
    default: look.icon = "silver.png"; break;
    }
    return look;
}

bool earnsBadge(uint8_t type, uint16_t rank, int32_t value)
{
    // Score types 0..2 never earn a badge. The others need a rank from 1 to 10, and types 4 and 5
    // earn it regardless of value. Example: type 6 at rank 3 with value 0 earns none, while type 4
    // at rank 10 does.
    if (type <= 2 || type > kLastType || rank < 1 || rank > 10) return false;
    if (type == 4 || type == 5) return true;
    return value > 0;
}

std::string badgePicture(int title)
{
    // Game titles are items of main type 3, sub type 2.
    return ItemManager::getItemImageName(0x03020000u | uint32_t(title));
}

std::string medalPicture(uint16_t rank)
{
    switch (rank) {
    case 1: return "rank_1st.png";
    case 2: return "rank_2nd.png";
    case 3: return "rank_3rd.png";
    default: return {};
    }
}

std::string rowBackground(bool ownRow, int rowCounter)
{
    if (ownRow) return "scale9_button6.png";
    // Counter 0 gives scale9_button1.png, 1 gives scale9_button2.png, and so on, alternating.
    return rowCounter % 2 == 0 ? "scale9_button1.png" : "scale9_button2.png";
}

MyData myData(uint8_t type, const OwnFigures& own)
{
    MyData data{"blank.png", "", "blank.png"};
    auto value = [](int32_t v) { return std::to_string(v); };
    switch (type) {
    case 0:
    case 1:
    case 2:
    // kNoType shares the score layout, so the own row shows trophies and dan before any type is
    // chosen.
    case kNoType:
        data.icon = ItemManager::getCharacterImageName(2);
        data.value = value(own.score);
        data.picture = ResourceManager::getDanImageName(own.dan);
        break;
    case 3: data = {ItemManager::getCharacterImageName(3), value(own.myRank[0]), "blank.png"}; break;
    // Silver is unsigned, so it bypasses the int32_t lambda and is printed without narrowing.
    case 4: data = {"silver.png", std::to_string(own.silver), "blank.png"}; break;
    case 5: data = {"silver.png", value(own.myRank[1]), "blank.png"}; break;
    case 6: data = {ItemManager::getCharacterImageName(5), value(own.myRank[2]), "blank.png"}; break;
    case 7: data = {ItemManager::getCharacterImageName(6), value(own.myRank[3]), "blank.png"}; break;
    case 8: data = {ItemManager::getCharacterImageName(7), value(own.myRank[4]), "blank.png"}; break;
    case 9: data = {"user_bet_win_counts.png", value(own.myRank[5]), "blank.png"}; break;
    case 10: data = {"silver.png", value(own.myRank[6]), "blank.png"}; break;
    default: break;
    }
    return data;
}

bool loadRankTypes(std::map<uint8_t, RankTypeInfo>& types, const std::string& fileName)
{
    if (!cocos2d::FileUtils::getInstance()->isFileExist(fileName)) return false;
    cocos2d::ValueVector rows;
    loadCSVFile(fileName, rows, true);
    // Fewer than two rows means no data row. The map is left as it was.
    if (rows.size() < 2) return false;
    types.clear();
    // Starts at 1, skipping the first parsed row, and skips rows that are not maps. emplace keeps
    // the first row of a repeated type, and the uint8_t cast wraps numbers above 255.
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].getType() != cocos2d::Value::Type::MAP) continue;
        const cocos2d::ValueMap& row = rows[i].asValueMap();
        RankTypeInfo info;
        info.type = uint8_t(std::atoi(rankColumn(row, "RankType").c_str()));
        info.name = rankColumn(row, "Name");
        info.description = rankColumn(row, "Description");
        types.emplace(info.type, info);
    }
    return true;
}

} // namespace ranking
