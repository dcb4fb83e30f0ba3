/*
 * Reads the classic match tables through the CSV loader into plain structs, and builds the paths
 * and text that the record screens use. loadMatchTypes and loadMatchSets read the named series and
 * set tables. loadGameSet reads the per-set table at setTablePath and copies the set's type, index
 * and rule into each game. loadGameRecords then opens that game's .cm file at gameFilePath. Every
 * table reader goes through readClassicTable and skips row 0, and cells come out as text or
 * base-10 numbers, with a missing column reading as empty or 0.
 */
#include "features/records/ClassicRecords.h"

#include "common/CSVParser.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"

#include <cstdio>
#include <cstdlib>

namespace classic {

namespace {

// Succeeds only with at least two rows, so callers that start at row 1 always see at least one
// data row; a missing file leaves rows untouched.
bool readClassicTable(const std::string& file, cocos2d::ValueVector& rows)
{
    if (!cocos2d::FileUtils::getInstance()->isFileExist(file)) return false;
    loadCSVFile(file, rows, true);
    return rows.size() >= 2;
}

// A row that is not a map, or that lacks the column, yields an empty string, so a short row gives
// default values instead of failing.
std::string classicText(const cocos2d::Value& row, const char* column)
{
    if (row.getType() != cocos2d::Value::Type::MAP) return {};
    const cocos2d::ValueMap& map = row.asValueMap();
    const auto found = map.find(column);
    return found == map.end() ? std::string() : found->second.asString();
}

// Empty or non-numeric text parses to 0; callers then narrow the result, so 70000 stored into a
// uint16_t becomes 4464.
long classicNumber(const cocos2d::Value& row, const char* column)
{
    return std::strtol(classicText(row, column).c_str(), nullptr, 10);
}

} // namespace

std::string utf8Prefix(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes) return text;
    // text[end] is in range because size exceeds maxBytes. With maxBytes 4 on "ab" followed by a
    // 3-byte character, byte 4 is that character's last byte, so end backs off to 2 and "ab" is
    // kept.
    size_t end = maxBytes;
    // Back off continuation bytes so the cut falls before a lead byte.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

bool loadMatchTypes(std::vector<MatchType>& types, const std::string& file)
{
    cocos2d::ValueVector rows;
    if (!readClassicTable(file, rows)) return false;
    // Cleared only after the table has been read, so a failed load keeps the caller's previous
    // list.
    types.clear();
    for (size_t i = 1; i < rows.size(); ++i) {
        MatchType type;
        type.type = uint16_t(classicNumber(rows[i], "MatchType"));
        type.name = utf8Prefix(classicText(rows[i], "TypeName"), 99);
        type.info = utf8Prefix(classicText(rows[i], "MatchTypeInfo"), 999);
        types.push_back(type);
    }
    return true;
}

std::vector<MatchSet> loadMatchSets(uint16_t type, const std::string& file)
{
    std::vector<MatchSet> sets;
    cocos2d::ValueVector rows;
    if (!readClassicTable(file, rows)) return sets;
    // Walks from the last row down to row 1. readClassicTable guarantees at least two rows, so the
    // unsigned start cannot wrap, and the loop stops when i reaches 0.
    for (size_t i = rows.size() - 1; i >= 1; --i) {
        if (uint16_t(classicNumber(rows[i], "MatchType")) != type) continue;
        MatchSet set;
        set.type = type;
        set.mainIndex = uint16_t(classicNumber(rows[i], "MainIndex"));
        set.rule = uint16_t(classicNumber(rows[i], "GameRule"));
        set.games = uint16_t(classicNumber(rows[i], "Games"));
        set.name = classicText(rows[i], "MatchName");
        set.info = classicText(rows[i], "MatchInfo");
        sets.push_back(set);
    }
    return sets;
}

std::string setFolder(uint16_t type, uint16_t mainIndex)
{
    return "manual/matchtype" + std::to_string(type) + "/gameset" + std::to_string(mainIndex) + "/";
}

std::string setTablePath(uint16_t type, uint16_t mainIndex)
{
    return setFolder(type, mainIndex) + "gameset" + std::to_string(mainIndex) + ".csv";
}

std::string gameFilePath(const MatchGame& game)
{
    char number[8];
    // Zero-pads to three digits: type 3, set 12, game 7 gives
    // manual/matchtype3/gameset12/gameset12_game_007.cm. The 8-byte buffer fits any uint16_t
    // value.
    std::snprintf(number, sizeof number, "%03d", int(game.subIndex));
    return setFolder(game.type, game.mainIndex) + "gameset" + std::to_string(game.mainIndex) + "_game_" + number +
        ".cm";
}

std::vector<MatchGame> loadGameSet(const MatchSet& set)
{
    std::vector<MatchGame> games;
    cocos2d::ValueVector rows;
    if (!readClassicTable(setTablePath(set.type, set.mainIndex), rows)) return games;
    for (size_t i = 1; i < rows.size(); ++i) {
        MatchGame game;
        game.type = set.type;
        game.mainIndex = set.mainIndex;
        game.rule = uint8_t(set.rule);
        game.subIndex = uint16_t(classicNumber(rows[i], "SubIndex"));
        game.result = uint8_t(classicNumber(rows[i], "Result"));
        game.swap = uint8_t(classicNumber(rows[i], "Swap"));
        game.black = classicText(rows[i], "BlackPlayer");
        game.white = classicText(rows[i], "WhitePlayer");
        const std::string round = classicText(rows[i], "Round");
        // Round "4" turns "Open" into "Open R4"; an empty round leaves the tournament name
        // unchanged.
        game.tournament = classicText(rows[i], "Tournament") + (round.empty() ? "" : " R" + round);
        game.dateTime = classicText(rows[i], "DateTime");
        game.alterlation = classicText(rows[i], "Alterlation");
        games.push_back(game);
    }
    return games;
}

std::optional<CmRecordFile> loadGameRecords(const MatchGame& game)
{
    return CmRecordFile::load(gameFilePath(game), true);
}

std::string ruleName(int rule)
{
    switch (rule) {
    case 1: return "三手交换五手多打规则";
    case 2: return "三手交换五手两打规则";
    case 3: return "索索夫规则";
    case 4: return "塔拉-山口规则";
    case 5: return "连换规则";
    case 6: return "无禁手规则";
    case 7: return "无禁手一手交换规则";
    case 8: return "无禁手两次交换规则";
    case 31: return "有禁手规则";
    case 32: return "无禁手连换规则";
    default: return {};
    }
}

std::string describe(const MatchGame& game)
{
    static const char* const kResults[3] = {" 1:0 ", " 0:1 ", " 0.5:0.5 "};
    // Results 0, 1 and 2 pick a score from kResults; any other value puts "VS" between the
    // players.
    const std::string result = game.result < 3 ? kResults[game.result] : "VS";
    std::string rule = ruleName(game.rule);
    // The swap marker and the alterlation text are appended to the rule's name, and that name is
    // empty for an unknown rule.
    if (game.swap == 1) rule += " 交换";
    if (!game.alterlation.empty()) rule += " 打点" + game.alterlation;
    return game.black + result + game.white + "\n" + game.tournament + "\n" + rule + "\n" + game.dateTime;
}

bool membersOnly(uint16_t type)
{
    // Series 4 through 8 inclusive.
    return type >= 4 && type <= 8;
}

bool asksForMembership(uint16_t type, uint8_t memberLevel)
{
    // Asks only for a member-only series when the level is 0; any nonzero level passes.
    return membersOnly(type) && memberLevel == 0;
}

} // namespace classic
