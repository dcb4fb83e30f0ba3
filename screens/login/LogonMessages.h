/*
 * Fixes the byte layout of every message on the logon connection so that a record can be filled in
 * memory and sent, or read, as raw bytes. Command numbers are grouped under a main number, and
 * sub-numbers repeat across mains (200 is both the new-version notice and the end of the server
 * list), so a handler must match the main number before the sub-number. Packing to one byte
 * removes all padding. The static assertions below pin each size and offset, so a change to any
 * field type or array length breaks the build instead of the wire format.
 */
#pragma once
// Messages of the logon connection: command numbers and the packed records
// that travel in them. Little-endian, UTF-16 texts in fixed NUL-padded fields.

#include <cstddef>
#include <cstdint>

constexpr uint16_t kLogonServerPort = 10155;
constexpr uint32_t kClientVersion = 0x01002B00; // 1.0.43
constexpr uint8_t kClientChannel = 0;
constexpr uint8_t kClientPlatform = 3; // the constant byte after the version; its meaning is the server's

namespace LogonCommand {
// Main 1: version check, logon and registration.
constexpr uint16_t kMainLogon = 1;
constexpr uint16_t kLogonRequest = 2;
constexpr uint16_t kRegisterRequest = 3;
constexpr uint16_t kVersionCheck = 4;
constexpr uint16_t kLogonSuccess = 100;
constexpr uint16_t kLogonFailure = 101;
constexpr uint16_t kLogonFinished = 102;
constexpr uint16_t kVersionAccepted = 103;
constexpr uint16_t kNewVersionNotice = 200;
// Main 2: the game-server list.
constexpr uint16_t kMainServerList = 2;
constexpr uint16_t kServerListRequest = 1;
constexpr uint16_t kServerListItems = 104;
constexpr uint16_t kServerListFinished = 200;
constexpr uint16_t kServerOnlineCounts = 301;
} // namespace LogonCommand

// These are counts of two-byte units, not bytes. A 33-unit field takes 66 bytes and holds 32
// characters plus a zero terminator, while the 16-unit account field may be filled to its end with
// no terminator.
constexpr size_t kMachineIdUnits = 33;
constexpr size_t kDigestUnits = 33;
constexpr size_t kAccountUnits = 16;
constexpr size_t kNicknameUnits = 11;

#pragma pack(push, 1)

// Without packing, version would be aligned to offset 4 and the record would grow past 6 bytes;
// packed, it sits at offset 1.
struct VersionCheckRequest {
    uint8_t channel;
    uint32_t version;
    uint8_t platform;
};

struct LogonRequest {
    uint8_t channel;
    uint32_t version;
    uint8_t platform;
    char16_t machineId[kMachineIdUnits];
    char16_t passwordDigest[kDigestUnits];
    char16_t account[kAccountUnits]; // no NUL when the account has 16 units
};

struct RegisterRequest {
    uint8_t channel;
    uint32_t version;
    uint8_t platform;
    char16_t machineId[kMachineIdUnits];
    uint16_t faceId;
    uint8_t gender; // 1 male, 0 female
    // The two reserved bytes move account from 75 to 77: face id at 72 takes 2 bytes, gender at 74
    // takes 1, and reserved at 75 takes 2.
    uint8_t reserved[2];
    char16_t account[kAccountUnits];
    char16_t nickname[kNicknameUnits];
    char16_t passwordDigest[kDigestUnits];
};

// The fixed part of LogonSuccess; a DataDescriptor list follows it.
struct LogonSuccessFixed {
    uint32_t userId;
    uint16_t faceId;
    uint32_t customFaceVersion;
    char16_t account[kAccountUnits];
    char16_t nickname[kNicknameUnits];
    uint8_t unread[10];
    uint8_t gender;
    uint8_t countryIndex;
    uint8_t provinceIndex;
    uint32_t societyId;
    char16_t societyName[11];
    uint8_t societyRole;
    uint8_t dan;
    uint32_t counters[16];
    uint8_t wornTitle;
    uint8_t logonFlag;
};

struct LogonFinished {
    uint16_t value1;
    uint16_t value2;
};

struct ServerOnlineCount {
    uint16_t serverId;
    uint32_t onlineCount;
};

#pragma pack(pop)

static_assert(sizeof(VersionCheckRequest) == 6, "VersionCheckRequest is 6 bytes");
static_assert(offsetof(VersionCheckRequest, version) == 1, "version at 1");

// The offsets add up as follows: 6 header bytes, then machine id from 6 to 72, digest from 72 to
// 138, and account from 138 to 170.
static_assert(sizeof(LogonRequest) == 170, "LogonRequest is 170 bytes");
static_assert(offsetof(LogonRequest, machineId) == 6, "machine id at 6");
static_assert(offsetof(LogonRequest, passwordDigest) == 72, "digest at 72");
static_assert(offsetof(LogonRequest, account) == 138, "account at 138");

static_assert(sizeof(RegisterRequest) == 197, "RegisterRequest is 197 bytes");
static_assert(offsetof(RegisterRequest, faceId) == 72, "face id at 72");
static_assert(offsetof(RegisterRequest, gender) == 74, "gender at 74");
static_assert(offsetof(RegisterRequest, account) == 77, "account at 77");
static_assert(offsetof(RegisterRequest, nickname) == 109, "nickname at 109");
static_assert(offsetof(RegisterRequest, passwordDigest) == 131, "digest at 131");

// The offsets add up field by field. 4+2+4 puts account at 10, and 32 bytes more give 42.
// Nickname's 22 bytes and the 10 unread bytes reach 74. Three single bytes reach the society id at
// 77, and its 4 bytes reach 81. The 22-byte name reaches 103, two single bytes reach the counters
// at 105, and 64 counter bytes reach 169.
static_assert(sizeof(LogonSuccessFixed) == 171, "LogonSuccess fixed part is 171 bytes");
static_assert(offsetof(LogonSuccessFixed, account) == 10, "account at 10");
static_assert(offsetof(LogonSuccessFixed, nickname) == 42, "nickname at 42");
static_assert(offsetof(LogonSuccessFixed, gender) == 74, "gender at 74");
static_assert(offsetof(LogonSuccessFixed, societyId) == 77, "society id at 77");
static_assert(offsetof(LogonSuccessFixed, societyName) == 81, "society name at 81");
static_assert(offsetof(LogonSuccessFixed, societyRole) == 103, "society role at 103");
static_assert(offsetof(LogonSuccessFixed, counters) == 105, "counters at 105");
static_assert(offsetof(LogonSuccessFixed, wornTitle) == 169, "worn title at 169");
static_assert(offsetof(LogonSuccessFixed, logonFlag) == 170, "flag at 170");

static_assert(sizeof(LogonFinished) == 4, "LogonFinished is 4 bytes");
static_assert(sizeof(ServerOnlineCount) == 6, "an online count is 6 bytes");

// Optional items of the LogonSuccess trailer.
namespace LogonTrailerType {
constexpr uint16_t kMember = 2; // 3 bytes: level, u16 term
constexpr uint16_t kPrivilege = 3; // 1 byte
constexpr uint16_t kExtraFlag = 4; // 1 byte
constexpr uint16_t kSignature = 5; // at most 64 bytes of UTF-16
} // namespace LogonTrailerType
