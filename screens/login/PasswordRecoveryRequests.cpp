/*
 * Turns form texts into packed request records: numbers are parsed with leadingNumber, texts are
 * widened and stored into zeroed fields, and the new password is replaced by its MD5 hex digest.
 * toRequest copies the finished record into the request body with its sub-command, and
 * readRecoveryResult reads the failure reply.
 */
#include "screens/login/PasswordRecoveryRequests.h"

#include "common/BoundedText.h"
#include "common/MD5.h"
#include "common/TextHelpers.h"
#include "screens/login/PasswordRecoveryMessages.h"

#include <cstring>

namespace {

template <typename Record>
RecoveryRequest toRequest(uint16_t subCommand, const Record& record)
{
    RecoveryRequest request;
    request.subCommand = subCommand;
    request.body.resize(sizeof(Record));
    // The body is the record's bytes as packed, exactly sizeof(Record) long.
    std::memcpy(request.body.data(), &record, sizeof(Record));
    return request;
}

} // namespace

uint32_t leadingNumber(const std::string& text)
{
    // Reads decimal digits up to the first non-digit: an empty or non-numeric text gives 0, "12a3"
    // gives 12. Unsigned arithmetic wraps past 2^32, so "4294967296" gives 0.
    uint32_t value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') break;
        value = value * 10u + uint32_t(ch - '0');
    }
    return value;
}

RecoveryRequest buildVerifyCodeRequest(bool byGameId, const std::string& account, const std::string& gameId,
                                       const std::u16string& phone)
{
    using namespace RecoveryCommand;
    if (byGameId) {
        // Value-initialised so units the text does not fill stay zero.
        VerifyCodeRequest::ByGameId record{};
        record.gameId = leadingNumber(gameId);
        storeFieldText(record, offsetof(VerifyCodeRequest::ByGameId, phone), kPhoneUnits, phone);
        return toRequest(kVerifyCodeByGameId, record);
    }
    VerifyCodeRequest::ByAccount record{};
    storeFieldText(record, offsetof(VerifyCodeRequest::ByAccount, account), kRecoveryAccountUnits,
                   toWideString(account));
    storeFieldText(record, offsetof(VerifyCodeRequest::ByAccount, phone), kPhoneUnits, phone);
    return toRequest(kVerifyCodeByAccount, record);
}

RecoveryRequest buildResetPasswordRequest(bool byGameId, const std::string& account, const std::string& gameId,
                                          const std::string& code, const std::string& newPassword)
{
    using namespace RecoveryCommand;
    // The buffer starts zeroed, and digestText stops at its first NUL.
    char16_t digest[kRecoveryDigestUnits] = {};
    md5HexString(toWideString(newPassword).c_str(), digest);
    const std::u16string digestText(digest);

    if (byGameId) {
        ResetPasswordRequest::ByGameId record{};
        record.gameId = leadingNumber(gameId);
        record.code = leadingNumber(code);
        storeFieldText(record, offsetof(ResetPasswordRequest::ByGameId, passwordDigest), kRecoveryDigestUnits,
                       digestText);
        return toRequest(kResetPasswordByGameId, record);
    }
    ResetPasswordRequest::ByAccount record{};
    storeFieldText(record, offsetof(ResetPasswordRequest::ByAccount, account), kRecoveryAccountUnits,
                   toWideString(account));
    record.code = leadingNumber(code);
    storeFieldText(record, offsetof(ResetPasswordRequest::ByAccount, passwordDigest), kRecoveryDigestUnits, digestText);
    return toRequest(kResetPasswordByAccount, record);
}

bool readRecoveryResult(const uint8_t* body, size_t size, uint32_t& result)
{
    // Only a body of exactly four bytes is accepted; otherwise result is left unchanged.
    if (!body || size != sizeof(PasswordRecoveryFailure)) return false;
    PasswordRecoveryFailure failure;
    std::memcpy(&failure, body, sizeof failure);
    result = failure.result;
    return true;
}
