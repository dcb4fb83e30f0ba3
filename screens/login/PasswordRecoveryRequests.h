#pragma once
// Builders of the recovery requests and the reader of the failure reply.
// The account travels as typed (UTF-8 box text in UTF-16); number fields are
// the leading decimal digits of their box, 0 when there are none.

#include <cstdint>
#include <string>
#include <vector>

struct RecoveryRequest {
    uint16_t subCommand = 0;
    std::vector<uint8_t> body;
};

// Leading decimal digits of a box text (modulo 2^32); 0 without digits.
uint32_t leadingNumber(const std::string& text);

// 434 by game ID, else 433 by account.
RecoveryRequest buildVerifyCodeRequest(bool byGameId, const std::string& account, const std::string& gameId,
                                       const std::u16string& phone);
// 436 by game ID, else 435 by account; the password goes only as its MD5 digest.
RecoveryRequest buildResetPasswordRequest(bool byGameId, const std::string& account, const std::string& gameId,
                                          const std::string& code, const std::string& newPassword);

// The result of a failure reply; false unless the body is exactly 4 bytes.
bool readRecoveryResult(const uint8_t* body, size_t size, uint32_t& result);
