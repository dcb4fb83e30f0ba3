#pragma once
// One step a session of the test server runs, in order, on the server thread.

#include "tests/server/Bytes.h"

#include <chrono>
#include <cstdint>
#include <functional>

struct ServerAction {
    enum class Kind {
        Packet, // frame and scramble a message
        Raw, // bytes exactly as given
        Pause, // hold the following actions for a while
        Close, // close the connection once everything before is written
        StopReading, // leave the client's bytes unread
        ResumeReading,
        Call, // run `call` once the actions before it have run
    };
    Kind kind = Kind::Packet;
    uint16_t mainCommand = 0;
    uint16_t subCommand = 0;
    Bytes bytes; // payload of a Packet, the bytes of a Raw
    std::chrono::milliseconds pause{0};
    std::function<void()> call;

    // Packet faults.
    bool wrongCheckCode = false; // a body bit flipped after the check code was taken
    size_t chunkSize = 0; // written in pieces of this size...
    std::chrono::milliseconds gap{0}; // ...with this pause between them
    bool halfOnly = false; // only the first half is ever written
    bool piece = false; // a Raw cut from a split packet (logged with the packet)
};
