#pragma once
// The room connection's messages in both directions: the main ids, the sub
// ids of each main, the size rule of the messages the room reads itself, the
// packed records it builds or reads, and the one checked reader of their
// payloads. Little-endian and packed.

#include "common/BoundedText.h"
#include "common/tagUserData.h"
#include "common/tagUserScore.h"
#include "common/tagUserStatus.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace room {

// Main commands of the room connection.
enum : uint16_t {
    kMainLogon = 1,
    kMainConfig = 2,
    kMainUser = 3,
    kMainTableStatus = 4,
    kMainBet = 7,
    kMainMatch = 8,
    kMainIgnored = 9,
    kMainRecommended = 10,
    kMainFrame = 100,
    kMainGame = 200,
    kMainSystem = 1000,
};

// Main 1: logon and heartbeat.
enum : uint16_t {
    kSubLogonRequest = 1,
    kSubLogonSuccess = 100,
    kSubLogonFailure = 101,
    kSubLogonFinished = 102,
    kSubNewVersion = 200,
    kSubHeartbeat = 210,
};

// Main 2: the room's configuration and the player's rights.
enum : uint16_t {
    kSubRoomConfig = 101,
    kSubRightsUpdate = 105,
};

// Main 3, room level: seating, invitations, pairing, presents and chat (the
// user records are in roomusers below).
enum : uint16_t {
    kSubLookOn = 2,
    kSubLeaveTable = 3,
    kSubSitDown = 4,
    kSubStandUp = 5,
    kSubGameInvitation = 6,
    kSubInviteToTable = 7,
    kSubKickFromTable = 10,
    kSubSetTablePassword = 11,
    kSubAutoPair = 12,
    kSubAutoPairCancel = 13,
    kSubPairingClosed = 14,
    kSubUserDetails = 20,
    kSubRightsToWindow = 107,
    kSubRefuseFlags = 110,
    kSubSeatRefused = 115,
    kSubPresentQuery = 120,
    kSubPresentClaim = 121,
    kSubPresentClaimResult = 122,
    kSubClaimFailure = 123,
    kSubHallChat = 221,
    kSubWhisper = 223,
    kSubLoudspeaker = 1305,
    kSubGift = 1310,
};

// Main 4: table states, the room's rule block and a table's voice seats.
enum : uint16_t {
    kSubTableStatus = 100,
    kSubTableStatusList = 101,
    kSubTableGameInfo = 102,
    kSubTableGameInfoList = 103,
    kSubTableSeatInfo = 104,
    kSubTableSeatInfoList = 105,
    kSubRoomRuleBlock = 150,
    kSubTableVoiceSeats = 160,
};

// Main 7: bets.
enum : uint16_t {
    kSubBetLookup = 100,
    kSubBetResult = 101,
};
// The outcome of a BetResultNotice.
enum : uint8_t {
    kBetWon = 104,
    kBetLost = 105,
    kBetReturned = 106,
};

// Main 8: match flowers.
enum : uint16_t { kSubMatchFlower = 331 };

// Main 10: recommended games.
enum : uint16_t {
    kSubRecommendedOne = 1,
    kSubRecommendedAll = 2,
    kSubRecommendedCounts = 3,
    kSubRecommendedRemove = 4,
};

// Main 100, both directions: a big loudspeaker line relayed to the tables,
// and a table's voice seats.
enum : uint16_t { kSubFrameLoudspeaker = 12, kSubVoiceJoined = 130, kSubVoiceQuit = 131, kSubVoiceRoleChanged = 134 };

// The plaza's relation requests the room's user menus make through its host.
enum : uint16_t { kPlazaMainRelation = 17, kPlazaSubAddFriend = 102, kPlazaSubBlacklist = 107 };

// Main 1000.
enum : uint16_t { kSubSystemMessage = 1 };

} // namespace room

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

} // namespace roomusers

// How the size of a room payload is judged.
struct RoomSizeRule {
    enum Kind : uint8_t {
        Any, // read nothing
        Exact, // size == a
        AtLeast, // size >= a
    };
    Kind kind = Any;
    uint16_t a = 0;
};

// The rule of a message the room reads itself; Any for the rest (their
// handlers judge them).
RoomSizeRule roomSizeRule(uint16_t main, uint16_t sub);
bool roomPayloadFits(const RoomSizeRule& rule, size_t size);
inline bool roomPayloadFits(uint16_t main, uint16_t sub, size_t size)
{
    return roomPayloadFits(roomSizeRule(main, sub), size);
}

#pragma pack(push, 1)
// Main 1 sub 1, client to server: the first message on every connection.
struct RoomLogonRequest {
    uint32_t version1; // kRoomLogonVersion
    uint32_t version2; // kRoomLogonVersion
    uint8_t kind; // 3
    uint32_t userId;
    char16_t passwordDigest[33]; // a password-equivalent credential: never logged
    char16_t machineId[33];
};

// Main 2 sub 101, at least 10 bytes.
struct RoomConfig {
    uint16_t tableCount;
    uint16_t chairsPerTable;
    uint16_t roomKind;
    uint32_t roomOptions;
};

// Main 7 sub 101, exactly 12 bytes.
struct BetResultNotice {
    uint16_t tableId;
    uint8_t stageIndex;
    uint32_t stake;
    int32_t amount;
    uint8_t result;
};
#pragma pack(pop)

static_assert(sizeof(RoomLogonRequest) == 145, "RoomLogonRequest is 145 bytes");
static_assert(offsetof(RoomLogonRequest, userId) == 9, "user id at 9");
static_assert(offsetof(RoomLogonRequest, passwordDigest) == 13, "digest at 13");
static_assert(offsetof(RoomLogonRequest, machineId) == 79, "machine id at 79");
static_assert(sizeof(RoomConfig) == 10, "RoomConfig is 10 bytes");
static_assert(sizeof(BetResultNotice) == 12, "BetResultNotice is 12 bytes");
static_assert(offsetof(BetResultNotice, amount) == 7 && offsetof(BetResultNotice, result) == 11);

#pragma pack(push, 1)
// Main 3 sub 2. Table passwords travel as plain text (the protocol wants
// it): never logged.
struct LookOnRequest {
    uint16_t tableId;
    uint16_t chairId;
    char16_t password[33];
    uint8_t one;
};

// Main 3 sub 3.
struct LeaveTableRequest {
    uint16_t tableId;
    uint16_t chairId;
};

// Main 3 sub 4: flag 1 when the player chose the seat (quick join too), 0
// when it was chosen for him.
struct SitDownRequest {
    uint16_t tableId;
    uint16_t chairId;
    char16_t password[33];
    uint8_t chosen;
};

// Main 3 sub 5: flag 1 when the room stands the player up, 0 when the table
// window asks.
struct StandUpRequest {
    uint16_t tableId;
    uint16_t chairId;
    uint8_t byRoom;
};

// Main 3 sub 11: flag 1 sets the password, 0 removes it.
struct SetTablePasswordRequest {
    uint16_t tableId;
    char16_t password[33];
    uint8_t set;
};

// Main 3 sub 10.
struct KickFromTableRequest {
    uint32_t userId;
    uint16_t tableId;
};

// Main 3 sub 6, exactly 9 bytes.
struct GameInvitation {
    uint16_t unread;
    uint16_t tableId;
    uint32_t inviterId;
    uint8_t kind; // 2 paid lesson
};

// What the room hands a window to send as frame messages (the window puts
// the table id in front once more). 100/130.
struct VoiceJoinedRecord {
    uint16_t tableId;
    uint32_t userId;
    uint16_t chairId;
    uint8_t role;
    uint8_t memberId;
    uint16_t guestChair;
};

// 100/134.
struct VoiceRoleRecord {
    uint16_t tableId;
    uint32_t userId;
    uint8_t role;
    uint16_t chairId;
    uint8_t memberId;
};

// 100/131.
struct VoiceQuitRecord {
    uint16_t tableId;
    uint32_t userId;
    uint16_t chairId;
    uint8_t role;
    uint8_t memberId;
};
#pragma pack(pop)

static_assert(sizeof(LookOnRequest) == 71 && offsetof(LookOnRequest, password) == 4);
static_assert(offsetof(LookOnRequest, one) == 70);
static_assert(sizeof(LeaveTableRequest) == 4);
static_assert(sizeof(SitDownRequest) == 71 && offsetof(SitDownRequest, chosen) == 70);
static_assert(sizeof(StandUpRequest) == 5 && offsetof(StandUpRequest, byRoom) == 4);
static_assert(sizeof(SetTablePasswordRequest) == 69 && offsetof(SetTablePasswordRequest, password) == 2);
static_assert(offsetof(SetTablePasswordRequest, set) == 68);
static_assert(sizeof(KickFromTableRequest) == 6);
static_assert(sizeof(GameInvitation) == 9 && offsetof(GameInvitation, tableId) == 2);
static_assert(offsetof(GameInvitation, inviterId) == 4 && offsetof(GameInvitation, kind) == 8);
static_assert(sizeof(VoiceJoinedRecord) == 12 && offsetof(VoiceJoinedRecord, chairId) == 6);
static_assert(offsetof(VoiceJoinedRecord, role) == 8 && offsetof(VoiceJoinedRecord, guestChair) == 10);
static_assert(sizeof(VoiceRoleRecord) == 10 && offsetof(VoiceRoleRecord, role) == 6);
static_assert(offsetof(VoiceRoleRecord, chairId) == 7 && offsetof(VoiceRoleRecord, memberId) == 9);
static_assert(sizeof(VoiceQuitRecord) == 10 && offsetof(VoiceQuitRecord, role) == 8);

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

namespace room {

constexpr uint32_t kRoomLogonVersion = 0x01002B00;
constexpr uint8_t kRoomLogonKind = 3;
// The credential's bytes inside a RoomLogonRequest: masked in every dump.
constexpr size_t kDigestBegin = offsetof(RoomLogonRequest, passwordDigest);
constexpr size_t kDigestEnd = offsetof(RoomLogonRequest, machineId); // one past

// The 145 bytes of a room logon; the texts are cut to 32 units and NUL-ended.
RoomLogonRequest makeRoomLogonRequest(uint32_t userId, const char16_t* passwordDigest, const char16_t* machineId);

} // namespace room
