#pragma once
// Wire records of the room connection that the room builds or reads itself
// Little-endian and packed.

#include <cstddef>
#include <cstdint>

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

namespace room {

constexpr uint32_t kRoomLogonVersion = 0x01002B00;
constexpr uint8_t kRoomLogonKind = 3;
// The credential's bytes inside a RoomLogonRequest: masked in every dump.
constexpr size_t kDigestBegin = offsetof(RoomLogonRequest, passwordDigest);
constexpr size_t kDigestEnd = offsetof(RoomLogonRequest, machineId); // one past

// Main and sub commands of the room connection.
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
enum : uint16_t {
    kSubLogonRequest = 1,
    kSubLogonSuccess = 100,
    kSubLogonFailure = 101,
    kSubLogonFinished = 102,
    kSubNewVersion = 200,
    kSubHeartbeat = 210,
    kSubRoomConfig = 101,
    kSubRightsUpdate = 105,
    kSubPairingClosed = 14,
    kSubRightsToWindow = 107,
    kSubPresentQuery = 120,
    kSubHallChat = 221,
    kSubWhisper = 223,
    kSubClaimFailure = 123,
    kSubBetLookup = 100,
    kSubBetResult = 101,
    kSubMatchFlower = 331,
    kSubSystemMessage = 1,
};

// The 145 bytes of a room logon; the texts are cut to 32 units and NUL-ended.
RoomLogonRequest makeRoomLogonRequest(uint32_t userId, const char16_t* passwordDigest, const char16_t* machineId);

} // namespace room
