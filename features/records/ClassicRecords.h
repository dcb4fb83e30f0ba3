#pragma once
// The classic match records shipped with the program, without widgets: the
// series, their sets and games from the three enciphered tables, the
// four-line description of a game and the member gate of series 4 to 8.
// Every set's files are read by their whole relative path
// ("manual/matchtype<T>/gameset<S>/..."), so two series that share a set
// number each open their own, and no search path is ever added.

#include "game/records/CmRecordFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace classic {

struct MatchType {
    uint16_t type = 0;
    std::string name; // at most 99 bytes, cut on a character boundary
    std::string info; // at most 999 bytes
};

struct MatchSet {
    uint16_t type = 0;
    uint16_t mainIndex = 0;
    std::string name;
    std::string info;
    uint16_t rule = 0;
    uint16_t games = 0;
};

struct MatchGame {
    uint16_t type = 0;
    uint16_t mainIndex = 0;
    uint16_t subIndex = 0;
    std::string black;
    std::string white;
    std::string tournament; // with " R" and the round when there is one
    std::string dateTime;
    uint8_t rule = 0;
    uint8_t result = 0; // 0 black won, 1 white won, 2 draw
    uint8_t swap = 0;
    std::string alterlation;
};

// The longest prefix of at most maxBytes that ends on a whole UTF-8 character.
std::string utf8Prefix(const std::string& text, size_t maxBytes);

// The series in table order; false when the table is missing or has no data row.
bool loadMatchTypes(std::vector<MatchType>& types, const std::string& file = "matchtypeinfo.csv");
// The sets of one series, last table row first.
std::vector<MatchSet> loadMatchSets(uint16_t type, const std::string& file = "matchmanualset.csv");
// The games of a set in table order; none when its table is missing.
std::vector<MatchGame> loadGameSet(const MatchSet& set);

std::string setFolder(uint16_t type, uint16_t mainIndex);
std::string setTablePath(uint16_t type, uint16_t mainIndex);
std::string gameFilePath(const MatchGame& game);
// The game's records; nullopt when its file is missing or broken.
std::optional<CmRecordFile> loadGameRecords(const MatchGame& game);

// The rule's name, empty for a rule the client does not know.
std::string ruleName(int rule);
// Four lines joined by "\n": players and result, tournament, rule, date.
std::string describe(const MatchGame& game);

// Series 4 to 8 are for members: a player without membership is asked first.
bool membersOnly(uint16_t type);
bool asksForMembership(uint16_t type, uint8_t memberLevel);
constexpr const char16_t* kMembershipQuestion = u"成为会员可以观看本系列比赛棋谱。去了解一下会员特权吗？";

} // namespace classic
