#pragma once
// Builds the requests of the logon connection. Every buffer starts zeroed;
// texts are cut to their field. The account field takes 16 units without a
// terminator, as the login form's account buffer holds them.

#include "screens/login/LogonMessages.h"

#include <string>

VersionCheckRequest makeVersionCheckRequest();

// machineId: 32 hex digits; digest: 32 upper-case hex digits of the password's MD5.
LogonRequest makeLogonRequest(const std::u16string& machineId, const std::u16string& digest,
                              const std::u16string& account);

struct RegisterInput {
    uint16_t faceId = 0;
    uint8_t gender = 1; // 1 male, 0 female
    std::u16string account;
    std::u16string nickname;
    std::u16string password; // plain; only its digest leaves the client
};

RegisterRequest makeRegisterRequest(const std::u16string& machineId, const std::u16string& digest,
                                    const RegisterInput& input);

// 32 upper-case hex digits of the MD5 of a password ("" for an empty one as well).
std::u16string passwordDigest(const std::u16string& password);
