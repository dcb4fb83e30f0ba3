#pragma once
// Receives the replies of the recovery connection, on the UI thread.

#include <cstdint>

class IRecoveryReplySink {
public:
    virtual ~IRecoveryReplySink() = default;
    // command: main command in the low 16 bits, sub command in the high 16.
    virtual void onRecoveryMessage(uint32_t command, const uint8_t* body, uint16_t size) = 0;
};
