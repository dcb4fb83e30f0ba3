/*
 * Holds the arena rules that need no drawing: time text, the opening-hour state, the enter
 * decision, the mapping from dan to level and scroll, and the CSV level table. Every time is in
 * seconds since the server's midnight, and kDaySeconds marks the end of the day.
 */
#include "features/competitions/ArenaRules.h"

#include "common/CSVParser.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace arena {

namespace {

std::string arenaClockText(int64_t seconds)
{
    // Negative values read as 0, and hours do not wrap: 90000 gives "25:00:00".
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    return text;
}

std::string arenaColumn(const cocos2d::ValueMap& row, const char* column)
{
    const auto found = row.find(column);
    // A missing column yields an empty string.
    return found == row.end() ? std::string() : found->second.asString();
}

} // namespace

std::string seasonText(int64_t secondsLeft)
{
    if (secondsLeft < 0) secondsLeft = 0;
    const int64_t days = secondsLeft / kDaySeconds;
    // For example, 86400 gives "1天" and 86399 gives "23:59:59".
    if (days != 0) return std::to_string(days) + "天";
    return arenaClockText(secondsLeft);
}

OpeningState openingState(int64_t t)
{
    OpeningState state;
    int64_t target;
    // Past midnight without a fresh state, t is held at the day's end. The countdown then shows
    // the 36000 seconds to 10:00, "10:00:00", and a requery is asked for. Exactly 86400 falls to
    // the last branch with the same target but no requery.
    if (t > kDaySeconds) {
        state.requery = true;
        t = kDaySeconds;
        state.caption = "闭馆中";
        target = kDaySeconds + kOpens;
    } else if (t < kOpens) {
        state.caption = "闭馆中";
        target = kOpens;
    } else if (t < kDisplayCloses) {
        state.caption = "开放中";
        target = kDisplayCloses;
    } else {
        state.caption = "闭馆中";
        target = kDaySeconds + kOpens;
    }
    state.countdown = arenaClockText(target - t);
    return state;
}

EnterStep enterStep(int shownLevel, int dan, int64_t serverTime, bool arenaServerListed)
{
    if (shownLevel == kLevelCount) return EnterStep::Championship;
    if (shownLevel != levelForDan(dan)) return EnterStep::BackToOwnLevel;
    const int64_t t = std::min(serverTime, kDaySeconds);
    // Entry stays allowed until 23:30, although the caption turns to closed at 23:00.
    if (t < kOpens || t >= kEntryCloses || !arenaServerListed) return EnterStep::Closed;
    return EnterStep::Enter;
}

std::string enterTitle(int shownLevel, int dan)
{
    if (shownLevel == kLevelCount) return "查看比赛";
    return shownLevel == levelForDan(dan) ? "进入竞技场" : "我的竞技场";
}

int levelForDan(int dan)
{
    return std::clamp(dan, 1, kLevelCount);
}

float mapPercentForDan(int dan)
{
    if (dan <= 3) return 100.0f;
    return dan <= 6 ? 50.0f : 0.0f;
}

bool loadArenaInfo(std::vector<ArenaInfo>& table, const std::string& fileName)
{
    if (!cocos2d::FileUtils::getInstance()->isFileExist(fileName)) return false;
    cocos2d::ValueVector rows;
    loadCSVFile(fileName, rows, true);
    // Row 0 is the header, so at least one data row is needed, and the loop starts at 1.
    if (rows.size() < 2) return false;
    table.clear();
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].getType() != cocos2d::Value::Type::MAP) continue;
        const cocos2d::ValueMap& row = rows[i].asValueMap();
        ArenaInfo level;
        // Index is stored, but levelInfo looks levels up by position; atoi gives 0 for a
        // non-numeric cell.
        level.index = uint8_t(std::atoi(arenaColumn(row, "Index").c_str()));
        level.name = arenaColumn(row, "Name");
        level.description = arenaColumn(row, "Description");
        level.info = arenaColumn(row, "Info");
        level.score = arenaColumn(row, "Score");
        table.push_back(level);
    }
    return true;
}

ArenaInfo levelInfo(const std::vector<ArenaInfo>& table, int level)
{
    // Levels below 1 or past the table's end get an empty row rather than an out-of-range read.
    if (level < 1 || size_t(level) > table.size()) return ArenaInfo{};
    return table[size_t(level) - 1];
}

} // namespace arena
