/*
 * Fixes the wire layout of the recovery messages: command numbers, failure results, field widths
 * in UTF-16 units, and packed request records whose sizes and offsets are pinned by static_assert.
 */
#pragma once
// Messages of the password-recovery connection (the logon host, its own
// port). Little-endian, UTF-16 texts NUL-terminated and zero-padded.

#include <cstddef>
#include <cstdint>

constexpr uint16_t kRecoveryServerPort = 10255;

namespace RecoveryCommand {
constexpr uint16_t kMainRecovery = 3;
constexpr uint16_t kVerifyCodeByAccount = 433;
constexpr uint16_t kVerifyCodeByGameId = 434;
constexpr uint16_t kResetPasswordByAccount = 435;
constexpr uint16_t kResetPasswordByGameId = 436;
constexpr uint16_t kCodeSent = 437;
constexpr uint16_t kPasswordReset = 438;
constexpr uint16_t kRecoveryFailed = 439;
} // namespace RecoveryCommand

// Results of RecoveryCommand::kRecoveryFailed.
enum RecoveryResult : uint32_t {
    kNoSuchAccount = 1,
    kNoBoundPhone = 2,
    kWrongPhone = 3,
    kWrongCode = 4,
};

constexpr size_t kRecoveryAccountUnits = 16;
// Twelve units hold up to kMaxPhoneDigits digits plus the terminator.
constexpr size_t kPhoneUnits = 12;
// Thirty-three units: an MD5 digest as 32 hex characters plus the terminator.
constexpr size_t kRecoveryDigestUnits = 33;
constexpr size_t kMaxPhoneDigits = 11;

#pragma pack(push, 1)

// Packing to 1 leaves no padding, so each record's bytes go out exactly as they lie in memory.
struct VerifyCodeRequest {
    struct ByAccount {
        char16_t account[kRecoveryAccountUnits];
        char16_t phone[kPhoneUnits];
    };
    struct ByGameId {
        uint32_t gameId;
        char16_t phone[kPhoneUnits];
    };
};

struct ResetPasswordRequest {
    struct ByAccount {
        char16_t account[kRecoveryAccountUnits];
        uint32_t code;
        char16_t passwordDigest[kRecoveryDigestUnits];
    };
    struct ByGameId {
        uint32_t gameId;
        uint32_t code;
        char16_t passwordDigest[kRecoveryDigestUnits];
    };
};

struct PasswordRecoveryFailure {
    uint32_t result;
};

#pragma pack(pop)

// Worked sizes: 16 account units at 2 bytes put the phone at 32, and 12 more units give 56; in the
// reset record the 4-byte code after the account puts the digest at 36, and 36 + 66 gives 102.
static_assert(sizeof(VerifyCodeRequest::ByAccount) == 56);
static_assert(offsetof(VerifyCodeRequest::ByAccount, phone) == 32);
static_assert(sizeof(VerifyCodeRequest::ByGameId) == 28);
static_assert(offsetof(VerifyCodeRequest::ByGameId, phone) == 4);
static_assert(sizeof(ResetPasswordRequest::ByAccount) == 102);
static_assert(offsetof(ResetPasswordRequest::ByAccount, code) == 32);
static_assert(offsetof(ResetPasswordRequest::ByAccount, passwordDigest) == 36);
static_assert(sizeof(ResetPasswordRequest::ByGameId) == 74);
static_assert(offsetof(ResetPasswordRequest::ByGameId, code) == 4);
static_assert(offsetof(ResetPasswordRequest::ByGameId, passwordDigest) == 8);
static_assert(sizeof(PasswordRecoveryFailure) == 4);
