#pragma once
// The recommended games of the arena and the wealth room (room main 10) as
// the server sends them: one game, the whole list, the watcher counts and
// betting stages of some tables, or a table gone. Read here out of the
// message body with its size rules; the list and its cards are the room
// screen's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
// One recommended game, 73 bytes.
struct RecommendedGameRecord {
    uint16_t tableId;
    uint32_t userId[2];
    char16_t nickname[2][11];
    uint8_t dan[2];
    uint16_t faceId[2];
    uint8_t memberLevel[2];
    uint32_t customFaceVersion[2]; // 0: stock avatar
    uint16_t watchers;
    uint8_t betStage; // 0 first stage, 1 second stage, 2 betting closed
};
// Sub 3: the watcher count and betting stage of one table, 5 bytes.
struct RecommendedGameCounts {
    uint16_t tableId;
    uint16_t watchers;
    uint8_t betStage;
};
#pragma pack(pop)

static_assert(sizeof(RecommendedGameRecord) == 73, "RecommendedGameRecord is 73 bytes");
static_assert(offsetof(RecommendedGameRecord, userId) == 2, "user ids at 2");
static_assert(offsetof(RecommendedGameRecord, nickname) == 10, "nicknames at 10");
static_assert(offsetof(RecommendedGameRecord, dan) == 54, "dans at 54");
static_assert(offsetof(RecommendedGameRecord, faceId) == 56, "faces at 56");
static_assert(offsetof(RecommendedGameRecord, memberLevel) == 60, "member levels at 60");
static_assert(offsetof(RecommendedGameRecord, customFaceVersion) == 62, "face versions at 62");
static_assert(offsetof(RecommendedGameRecord, watchers) == 70, "watchers at 70");
static_assert(offsetof(RecommendedGameRecord, betStage) == 72, "bet stage at 72");
static_assert(sizeof(RecommendedGameCounts) == 5, "RecommendedGameCounts is 5 bytes");
static_assert(offsetof(RecommendedGameCounts, betStage) == 4, "bet stage at 4");

namespace room {

// "竞猜第一阶段", "竞猜第二阶段", "竞猜截止投注"; empty for other stages.
std::u16string betStageText(uint8_t stage);
// The nickname of player 0 or 1, read with its bound.
std::u16string recommendedNickname(const RecommendedGameRecord& record, int player);

// One message of main 10 read out of its body: the records of sub 1 (one)
// and sub 2 (the whole list, in order), the counts of sub 3, the table of
// sub 4.
struct RecommendedGameUpdate {
    uint16_t sub = 0;
    std::vector<RecommendedGameRecord> records;
    std::vector<RecommendedGameCounts> counts;
    uint16_t tableId = 0;
};
// False for another sub or a body of the wrong size: sub 1 exactly one
// record, sub 2 one record or more and whole records only, sub 3 likewise
// in counts, sub 4 exactly a table id.
bool readRecommendedGames(uint16_t sub, const uint8_t* body, size_t size, RecommendedGameUpdate& update);

} // namespace room
