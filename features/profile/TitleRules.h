#pragma once
// Achievement titles apart from their widgets: which title a record really
// wears, the texts around the worn title, the walk over the catalogue that
// fills the obtained and missing lists, and the per-user mark file holding
// the set of titles the player last looked at.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct tagUniqueItemInfo;

// One title as the lists hold it. kind: 1 permanent, 2 limited time, 3 live ranking.
struct tagTitleInfo {
    uint8_t id = 0;
    uint8_t kind = 0;
    std::string name;
    std::string description;
};

constexpr uint8_t kLastTitleId = 30;
// Title 15 is never listed.
constexpr uint8_t kSkippedTitleId = 15;
// Titles from this id on shine wherever the worn title shows.
constexpr uint8_t kFirstShiningWornTitle = 16;

// The worn title to show: none for an id outside 1..30 or one not owned.
uint8_t shownWornTitle(uint32_t owned, uint8_t worn);

// Item id of a title's picture in the catalogue.
uint32_t titleItemId(uint8_t kind, uint8_t id);
// "永久", "限时", "实时排行" or empty.
const char* titleKindText(uint8_t kind);
std::string remainDaysText(uint16_t days);

struct WornTitleTexts {
    // Beside the information page's title row and on the titles page.
    std::string infoText;
    std::string pageText;
    std::string hint;
};
// worn is the shown worn title (already checked against owned).
WornTitleTexts wornTitleTexts(uint32_t owned, uint8_t worn, bool ownProfile);

struct TitleWalk {
    std::vector<tagTitleInfo> obtained;
    std::vector<tagTitleInfo> missing;
    // Obtained limited-time titles, whose remaining days are asked on the own profile.
    std::vector<uint8_t> limitedObtained;
};
// Ids 1..30 without 15, stopping at the first id the catalogue lacks.
TitleWalk walkTitles(uint32_t owned, const std::function<const tagUniqueItemInfo*(uint16_t)>& findTitle);

// "<user data>userdata/gametitle_<id>.dat".
std::string titleMarkPath(uint32_t userId);
// 0 when the file is missing or not exactly 4 bytes, and for user 0.
int32_t loadTitleMark(uint32_t userId);
// Written whole through a temporary file; false (and nothing written) for user 0.
bool saveTitleMark(uint32_t userId, int32_t value);
