/*
 * Fills the packed logon records. Each builder zeroes its record, sets the shared channel, version
 * and platform header, then copies texts with truncation. passwordDigest turns a password into the
 * hex MD5 text that those records carry.
 */
#include "screens/login/LogonRequests.h"

#include "common/MD5.h"

#include <cstring>

namespace {

// Copies at most `units` units; the rest of the field stays zero.
void putText(char16_t* field, size_t units, const std::u16string& text)
{
    // An account of 20 units going into the 16-unit field keeps 16 units and gets no terminator.
    // Shorter text relies on the zeroed record to mark its end.
    const size_t kept = text.size() < units ? text.size() : units;
    std::memcpy(field, text.data(), kept * sizeof(char16_t));
}

// Leaves room for the terminator.
void putTerminatedText(char16_t* field, size_t units, const std::u16string& text)
{
    // For a 33-unit field at most 32 units are copied, so the last unit keeps the zero from
    // memset. units must be at least 1.
    putText(field, units - 1, text);
}

} // namespace

VersionCheckRequest makeVersionCheckRequest()
{
    VersionCheckRequest request;
    // Zeroing first is what terminates short texts and clears unused bytes, because putText writes
    // no terminator itself.
    std::memset(&request, 0, sizeof request);
    request.channel = 0;
    request.version = kClientVersion;
    request.platform = kClientPlatform;
    return request;
}

LogonRequest makeLogonRequest(const std::u16string& machineId, const std::u16string& digest,
                              const std::u16string& account)
{
    LogonRequest request;
    std::memset(&request, 0, sizeof request);
    request.channel = kClientChannel;
    request.version = kClientVersion;
    request.platform = kClientPlatform;
    putTerminatedText(request.machineId, kMachineIdUnits, machineId);
    putTerminatedText(request.passwordDigest, kDigestUnits, digest);
    putText(request.account, kAccountUnits, account);
    return request;
}

RegisterRequest makeRegisterRequest(const std::u16string& machineId, const std::u16string& digest,
                                    const RegisterInput& input)
{
    RegisterRequest request;
    std::memset(&request, 0, sizeof request);
    request.channel = kClientChannel;
    request.version = kClientVersion;
    request.platform = kClientPlatform;
    putTerminatedText(request.machineId, kMachineIdUnits, machineId);
    request.faceId = input.faceId;
    request.gender = input.gender;
    putText(request.account, kAccountUnits, input.account);
    putText(request.nickname, kNicknameUnits, input.nickname);
    putTerminatedText(request.passwordDigest, kDigestUnits, digest);
    return request;
}

std::u16string passwordDigest(const std::u16string& password)
{
    // The zeroed buffer lets the string constructor stop at the first zero unit after the digest.
    char16_t out[kDigestUnits] = {};
    md5HexString(password.c_str(), out);
    return std::u16string(out);
}
