#pragma once
// The records the game room composes for its table windows (main 3 events
// and main 4 user records) and the room's own user-entered record, whose
// layout the table's user record repeats. Little-endian and packed; the
// room writes them, the windows read them.

#include "common/tagUserData.h"
#include "common/tagUserScore.h"
#include "common/tagUserStatus.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tablemsg {
// Room-level mains a window receives.
enum : uint16_t { kMainWrapped = 1, kMainRoomEvent = 3, kMainUserRecord = 4 };
enum : uint16_t { kSubWrapped = 2, kSubSend = 1, kSubKickUser = 105 };
enum : uint16_t { kEventTableInfo = 102, kEventUsersEnd = 104, kEventRights = 107 };
enum : uint16_t { kUserRecord = 100, kUserScore = 101, kUserStatus = 102, kUserRelation = 103, kUserFace = 104 };
// Longest DataDescriptor tail the room writes behind a table user record.
constexpr uint16_t kUserTailLimit = 10183;
} // namespace tablemsg

#pragma pack(push, 1)
// Room message 3/100 (at least 46 bytes, then the nickname and society-name
// items).
struct UserEnteredRecord {
    uint32_t userId;
    uint16_t faceId;
    uint32_t customFaceVersion;
    uint8_t countryIndex;
    uint8_t provinceIndex;
    uint8_t privilegeRank;
    uint8_t extraFlag;
    uint8_t memberLevel;
    uint32_t societyId;
    uint8_t dan;
    uint32_t titleBits;
    uint8_t wornTitle;
    uint8_t deviceType;
    uint16_t tableId;
    uint16_t chairId;
    uint16_t watchedTables[5];
    uint8_t userStatus;
    uint8_t statusAction; // not read from the room message; the table record carries the watch action here
    uint32_t userValue; // refuse flags
};

// 3/102, when a window opens.
struct TableInfo {
    uint16_t ownTableId;
    uint16_t ownChairId;
    uint32_t ownUserId;
    uint32_t rights;
    uint32_t secondRights;
    uint16_t serverWord0; // word 0 of the server record, passed on unread
    uint16_t serverId;
    uint16_t roomKind;
    uint8_t zero[2];
    uint32_t roomOptions;
    char16_t serverName[32];
    uint8_t tail[8];
};

// 4/100: the relation (1 friend, 2 ignored), then the user-entered layout,
// then the nickname and society-name items.
struct TableUserRecordHead {
    uint8_t relation;
    UserEnteredRecord user;
};

// 4/101
struct TableScoreRecord {
    uint32_t userId;
    tagUserScore score;
    uint8_t zero[3];
};

// 4/102: the 31-byte status block ends with the refuse flags.
struct TableStatusRecord {
    uint32_t userId;
    tagUserOldStatus status;
    uint8_t zero;
};

// 4/103
struct TableRelationRecord {
    uint32_t userId;
    uint8_t relation;
    uint8_t zero[3];
};

// 4/104
struct TableFaceRecord {
    uint32_t userId;
    uint32_t customFaceVersion;
};
#pragma pack(pop)

static_assert(sizeof(UserEnteredRecord) == 46, "user-entered record is 46 bytes");
static_assert(offsetof(UserEnteredRecord, faceId) == 4 && offsetof(UserEnteredRecord, customFaceVersion) == 6);
static_assert(offsetof(UserEnteredRecord, countryIndex) == 10 && offsetof(UserEnteredRecord, privilegeRank) == 12);
static_assert(offsetof(UserEnteredRecord, memberLevel) == 14 && offsetof(UserEnteredRecord, societyId) == 15);
static_assert(offsetof(UserEnteredRecord, dan) == 19 && offsetof(UserEnteredRecord, titleBits) == 20);
static_assert(offsetof(UserEnteredRecord, wornTitle) == 24 && offsetof(UserEnteredRecord, deviceType) == 25);
static_assert(offsetof(UserEnteredRecord, tableId) == 26 && offsetof(UserEnteredRecord, chairId) == 28);
static_assert(offsetof(UserEnteredRecord, watchedTables) == 30 && offsetof(UserEnteredRecord, userStatus) == 40);
static_assert(offsetof(UserEnteredRecord, statusAction) == 41 && offsetof(UserEnteredRecord, userValue) == 42);
static_assert(sizeof(TableInfo) == 100, "table information is 100 bytes");
static_assert(offsetof(TableInfo, ownUserId) == 4 && offsetof(TableInfo, rights) == 8);
static_assert(offsetof(TableInfo, secondRights) == 12 && offsetof(TableInfo, serverWord0) == 16);
static_assert(offsetof(TableInfo, serverId) == 18 && offsetof(TableInfo, roomKind) == 20);
static_assert(offsetof(TableInfo, roomOptions) == 24 && offsetof(TableInfo, serverName) == 28);
static_assert(sizeof(TableUserRecordHead) == 47, "table user record head is 47 bytes");
static_assert(sizeof(TableScoreRecord) == 64 && offsetof(TableScoreRecord, score) == 4);
static_assert(sizeof(TableStatusRecord) == 36 && offsetof(TableStatusRecord, status) == 4);
static_assert(sizeof(TableRelationRecord) == 8 && sizeof(TableFaceRecord) == 8);

// The user-entered fields of a record (the watch action as given).
UserEnteredRecord userEnteredOf(const tagUserData& user, uint8_t watchAction);
// The other way: every field the record carries except the watch action
// (byte 41, which the room's message leaves unread); the gender follows the
// face id (pictures below 6 are boys').
void applyUserEntered(const UserEnteredRecord& in, tagUserData& out);
// 4/100 for a user: head, then the nickname and society-name items (only
// the non-empty ones, each with its NUL) within kUserTailLimit.
std::vector<uint8_t> buildTableUserRecord(const tagUserData& user, uint8_t relation);
// Reads a 4/100 into a fresh record (watched chairs 0xFFFF, nickname and
// society name from the items, the watch action from the head). False when
// the body is shorter than the head.
bool readTableUserRecord(const uint8_t* body, size_t size, tagUserData& user, uint8_t& relation);
