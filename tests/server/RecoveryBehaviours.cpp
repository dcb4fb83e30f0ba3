/*
 * Builds the canned replies of the password-recovery conversation and registers them on the test
 * server. Each answer is a single reply on main 3.
 */
#include "tests/server/RecoveryBehaviours.h"

#include "tests/server/TestServer.h"

namespace recovery {

Behaviour codeSent()
{
    return Behaviour().reply(kMain, kCodeSent);
}

Behaviour resetDone()
{
    return Behaviour().reply(kMain, kResetDone);
}

Behaviour recoveryFailed(uint32_t result)
{
    Bytes body(4);
    // The result goes out low byte first, so 4 becomes 04 00 00 00.
    for (int i = 0; i < 4; ++i) body[size_t(i)] = uint8_t(result >> (8 * i));
    return recoveryFailedWithBody(body);
}

Behaviour recoveryFailedWithBody(const Bytes& body)
{
    return Behaviour().reply(kMain, kFailed, body);
}

void serveRecovery(TestServer& server, const Behaviour& codeAnswer, const Behaviour& resetAnswer)
{
    server.on(kMain, kCodeByAccount, codeAnswer);
    server.on(kMain, kCodeByGameId, codeAnswer);
    server.on(kMain, kResetByAccount, resetAnswer);
    server.on(kMain, kResetByGameId, resetAnswer);
}

} // namespace recovery
