#pragma once
// The server half of the password-recovery conversation (main 3): code
// requests 433/434, reset requests 435/436; answers 437 code sent, 438 reset
// done, 439 {u32 result} failed.
//
//   serveRecovery(server, codeSent(), recoveryFailed(4));

#include "tests/server/Behaviour.h"
#include "tests/server/Bytes.h"

#include <cstdint>

class TestServer;

namespace recovery {

constexpr uint16_t kMain = 3;
constexpr uint16_t kCodeByAccount = 433;
constexpr uint16_t kCodeByGameId = 434;
constexpr uint16_t kResetByAccount = 435;
constexpr uint16_t kResetByGameId = 436;
constexpr uint16_t kCodeSent = 437;
constexpr uint16_t kResetDone = 438;
constexpr uint16_t kFailed = 439;

Behaviour codeSent();
Behaviour resetDone();
// 439 with a 4-byte result, or with any body for malformed replies.
Behaviour recoveryFailed(uint32_t result);
Behaviour recoveryFailedWithBody(const Bytes& body);

// Both code requests answered by codeAnswer, both reset requests by resetAnswer.
void serveRecovery(TestServer& server, const Behaviour& codeAnswer, const Behaviour& resetAnswer);

} // namespace recovery
