#pragma once
// The rankings on the wire (plaza main 5) and what a row and the player's
// own figures show for each of the eleven rank types.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#pragma pack(push, 1)
// One ranked player, a row of reply 5/200.
struct tagUserRankItem {
    uint8_t unread;
    uint16_t rank; // 1 = first
    uint32_t userId;
    uint16_t faceId;
    uint32_t customFaceVersion; // 0 = none
    uint8_t memberLevel;
    char16_t nickname[11];
    char16_t societyName[11];
    uint8_t dan;
    int32_t score; // shown by the score rankings 0..2
    uint32_t unread2;
    int32_t value; // shown by rankings 3..10
};
#pragma pack(pop)
static_assert(sizeof(tagUserRankItem) == 71, "a ranking row is 71 bytes");
static_assert(offsetof(tagUserRankItem, rank) == 1, "rank at 1");
static_assert(offsetof(tagUserRankItem, userId) == 3, "user id at 3");
static_assert(offsetof(tagUserRankItem, faceId) == 7, "face at 7");
static_assert(offsetof(tagUserRankItem, customFaceVersion) == 9, "face version at 9");
static_assert(offsetof(tagUserRankItem, memberLevel) == 13, "member level at 13");
static_assert(offsetof(tagUserRankItem, nickname) == 14, "nickname at 14");
static_assert(offsetof(tagUserRankItem, societyName) == 36, "society at 36");
static_assert(offsetof(tagUserRankItem, dan) == 58, "dan at 58");
static_assert(offsetof(tagUserRankItem, score) == 59, "score at 59");
static_assert(offsetof(tagUserRankItem, value) == 67, "value at 67");

namespace ranking {

constexpr uint16_t kMain = 5;
constexpr uint16_t kSubList = 200;
constexpr uint16_t kSubMine = 201;
constexpr size_t kListHeader = 9; // type, first, last
constexpr size_t kMyRankSize = 28;
constexpr uint8_t kNoType = 255;
constexpr uint8_t kLastType = 10;

// What a row of that type shows: the value label's name (empty outside
// 0..10: no value), the icon and whether the row's score or value counts.
struct RowLook {
    std::string valueName;
    std::string icon;
    bool showsScore = false;
    int badgeTitle = 0; // 0: the dan picture (score rankings) or nothing
};
RowLook rowLook(uint8_t type);
// The title badge's picture for a row; empty when the row earns none.
bool earnsBadge(uint8_t type, uint16_t rank, int32_t value);
std::string badgePicture(int title);
// "rank_1st.png" .. "rank_3rd.png"; empty below the third.
std::string medalPicture(uint16_t rank);
// The row's background: the player's own row stands out; the others alternate by the counter.
std::string rowBackground(bool ownRow, int rowCounter);

// The "我的数据" row for the selected type.
struct MyData {
    std::string icon;
    std::string value;
    std::string picture;
};
struct OwnFigures {
    int32_t score = 0;
    uint8_t dan = 0;
    uint32_t silver = 0;
    int32_t myRank[7] = {}; // types 3, 5, 6, 7, 8, 9, 10
};
MyData myData(uint8_t selectedType, const OwnFigures& own);

// One row of "rank_list.csv".
struct RankTypeInfo {
    uint8_t type = 0;
    std::string name;
    std::string description;
};
// False when the file is missing or has no data row; the first row of a type wins.
bool loadRankTypes(std::map<uint8_t, RankTypeInfo>& types, const std::string& fileName = "rank_list.csv");

} // namespace ranking
