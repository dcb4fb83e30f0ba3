#pragma once
// The room's user records as they come off the wire, and the rules about
// them that need no screen: who is seen in full in an anonymous room, the
// two user records (3/100, 3/101) read into a tagUserData with their typed
// tails, the requests that ask the server to remove a user from the own
// table, and the society invitation with its answer.

#include "common/tagUserData.h"
#include "common/tagUserScore.h"
#include "common/tagUserStatus.h"

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
// Main 3 sub 101: a user's full record (at least 108 bytes, then the
// nickname, society-name and signature items).
struct UserInfoRecord {
    uint32_t userId;
    uint16_t faceId;
    uint32_t customFaceVersion;
    uint8_t gender;
    uint8_t countryIndex;
    uint8_t provinceIndex;
    uint8_t privilegeRank;
    uint8_t extraFlag;
    uint8_t memberLevel;
    uint32_t societyId;
    uint8_t societyRole;
    uint8_t dan;
    // trophies .. gold, silver, extra counter: tagUserData bytes 130..189 as they are.
    uint8_t counters[60];
    uint32_t titleBits;
    uint8_t wornTitle;
    uint8_t deviceType;
    uint16_t tableId;
    uint16_t chairId;
    uint16_t watchedTables[5];
    uint8_t userStatus;
    uint8_t unread;
    uint32_t userValue; // refuse flags
};

// 3/103: a user's new scores.
struct UserScoreUpdate {
    uint32_t userId;
    tagUserScore score;
};

// 3/104: a user's new place; the block ends with the refuse flags.
struct UserStatusUpdate {
    uint32_t userId;
    tagUserOldStatus status;
};

// 3/105 (exactly 9 bytes) and 3/110 (exactly 8).
struct UserTitleUpdate {
    uint32_t userId;
    uint32_t titleBits;
    uint8_t wornTitle;
};
struct UserRefuseUpdate {
    uint32_t userId;
    uint32_t refuseFlags;
};

// 3/8 (a user seated at the own table) and 3/9 (a user watching it): the
// server is asked to remove him.
struct TableRemovalRequest {
    uint16_t tableId;
    uint16_t chairId;
    uint32_t ownUserId;
    uint32_t otherUserId;
};

// 3/201 (exactly 52 bytes) and its answer 3/202.
struct SocietyInvitation {
    char16_t inviter[11];
    char16_t society[11];
    uint32_t word44;
    uint32_t word48;
};
struct SocietyInvitationAnswer {
    uint32_t word44;
    uint32_t word48;
    uint8_t accepted;
};
#pragma pack(pop)

static_assert(sizeof(UserInfoRecord) == 108, "user info record is 108 bytes");
static_assert(offsetof(UserInfoRecord, gender) == 10 && offsetof(UserInfoRecord, privilegeRank) == 13);
static_assert(offsetof(UserInfoRecord, memberLevel) == 15 && offsetof(UserInfoRecord, societyId) == 16);
static_assert(offsetof(UserInfoRecord, societyRole) == 20 && offsetof(UserInfoRecord, counters) == 22);
static_assert(offsetof(UserInfoRecord, titleBits) == 82 && offsetof(UserInfoRecord, wornTitle) == 86);
static_assert(offsetof(UserInfoRecord, tableId) == 88 && offsetof(UserInfoRecord, watchedTables) == 92);
static_assert(offsetof(UserInfoRecord, userStatus) == 102 && offsetof(UserInfoRecord, userValue) == 104);
static_assert(offsetof(tagUserData, extraCounter) + 4 - offsetof(tagUserData, trophies) == 60,
              "the counters of the info record are the user record's 130..189");
static_assert(sizeof(UserScoreUpdate) == 61 && sizeof(UserStatusUpdate) == 35, "score and status updates");
static_assert(sizeof(UserTitleUpdate) == 9 && sizeof(UserRefuseUpdate) == 8, "title and refuse updates");
static_assert(sizeof(TableRemovalRequest) == 12 && offsetof(TableRemovalRequest, otherUserId) == 8);
static_assert(sizeof(SocietyInvitation) == 52 && offsetof(SocietyInvitation, society) == 22);
static_assert(offsetof(SocietyInvitation, word44) == 44 && offsetof(SocietyInvitation, word48) == 48);
static_assert(sizeof(SocietyInvitationAnswer) == 9, "invitation answer is 9 bytes");

namespace roomusers {

// Main 3 subs of the users.
enum : uint16_t {
    kSubRemoveSeated = 8,
    kSubRemoveWatcher = 9,
    kSubUserEntered = 100,
    kSubUserInfo = 101,
    kSubUserScore = 103,
    kSubUserStatus = 104,
    kSubUserTitle = 105,
    kSubUserRefuse = 110,
    kSubSocietyInvitation = 201,
    kSubSocietyAnswer = 202,
    kSubSocietyAccepted = 203,
    kSubSocietyRefused = 204,
};

constexpr size_t kUserEnteredMin = 46;
constexpr size_t kUserInfoMin = sizeof(UserInfoRecord);
constexpr uint8_t kRelationFriend = 1;
constexpr uint8_t kRelationIgnored = 2;
constexpr uint8_t kStatusLeft = 0;
constexpr uint8_t kStatusStanding = 1;
constexpr uint8_t kStatusJustSeated = 2;
constexpr uint8_t kActionBeganWatching = 6;
constexpr uint8_t kActionStoppedWatching = 7;
constexpr uint8_t kHiddenPrivilege = 5;
constexpr uint32_t kHiddenUserIds = 0x0FFFFFFF;

extern const char16_t* const kAnonymousName;

// Who looks: the room's anonymity, the logged-in id and whether the own
// user item exists and is privileged.
struct Viewer {
    bool anonymousRoom = false;
    uint32_t ownUserId = 0;
    bool privileged = false;
};

// Privileged users (rank not 0), the player himself and every user of a
// room that is not anonymous are seen in full.
bool seesInFull(const Viewer& viewer, uint32_t userId, uint8_t privilegeRank);

// Staff (rank 5 and up) and system ids stay out of the user list.
bool shownInUserList(uint32_t userId, uint8_t privilegeRank);

// A fresh record from 3/100 or 3/101 as the viewer may see it; false (and
// the record untouched) when the body is shorter than the fixed part. The
// watched chairs, which neither carries, are 0xFFFF.
bool readUserEntered(const uint8_t* body, size_t size, const Viewer& viewer, tagUserData& user);
bool readUserInfo(const uint8_t* body, size_t size, const Viewer& viewer, tagUserData& user);

// A seat of the table list: a table below the count and a chair 0..3.
bool seatInList(uint16_t tableId, uint16_t chairId, size_t tableCount);

std::u16string friendArrivedText(const std::u16string& nickname);
// The question of a society invitation; names read within their 11 units.
std::u16string invitationText(const SocietyInvitation& invitation);

} // namespace roomusers
