// Arbitrary recovery replies: the first 4 bytes are the command word, the
// rest the body. Nothing may crash; a close needs a reply of main 3.

#include "screens/login/PasswordRecovery.h"
#include "tests/screens-recovery/RecoveryFakes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 4 + 65535) return 0;
    uint32_t command;
    std::memcpy(&command, data, sizeof command);
    recoverytest::FakeHost host;
    recoverytest::FakeConnection connection;
    PasswordRecovery recovery(connection, host);
    recovery.onRecoveryMessage(command, data + 4, uint16_t(size - 4));
    if (connection.closes > 0 && (command & 0xFFFF) != 3) std::abort();
    if (!connection.sent.empty()) std::abort();
    return 0;
}
