#pragma once
// What the arena panel decides without drawing: the season and opening-hour
// countdowns in server time, the enter button's title and action, where the
// map stands for a dan, and the level table with its guards.

#include <cstdint>
#include <string>
#include <vector>

namespace arena {

constexpr int kLevelCount = 10;
constexpr int64_t kDaySeconds = 86400;
constexpr int64_t kOpens = 36000; // 10:00
constexpr int64_t kDisplayCloses = 82800; // 23:00
constexpr int64_t kEntryCloses = 84600; // 23:30
constexpr uint16_t kArenaServerKind = 1;

// "1天" from a day on, else "23:59:59"; 0 after the end.
std::string seasonText(int64_t secondsLeft);

// The opening state at server time t (seconds since the server's midnight).
struct OpeningState {
    std::string caption; // "开放中" or "闭馆中"
    std::string countdown; // to the next opening or closing
    bool requery = false; // the day rolled over without a fresh state
};
OpeningState openingState(int64_t serverTime);

enum class EnterStep { Championship, BackToOwnLevel, Closed, Enter };
// Closed covers the hours and a list without an arena server.
EnterStep enterStep(int shownLevel, int dan, int64_t serverTime, bool arenaServerListed);
std::string enterTitle(int shownLevel, int dan);

// The level a dan stands on: a dan outside 1..10 at the nearest end.
int levelForDan(int dan);
// The map's vertical scroll for a dan: its lower part up to dan 3, the
// middle for 4..6, the top from 7.
float mapPercentForDan(int dan);

// One row of "arena_info.csv"; row n - 1 is level n.
struct ArenaInfo {
    uint8_t index = 0;
    std::string name;
    std::string description;
    std::string info;
    std::string score;
};
// False, and the table unchanged, when the file is missing or has no data row.
bool loadArenaInfo(std::vector<ArenaInfo>& table, const std::string& fileName = "arena_info.csv");
// The row of a level; an empty one where the table has none.
ArenaInfo levelInfo(const std::vector<ArenaInfo>& table, int level);

} // namespace arena
