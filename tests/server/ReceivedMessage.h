#pragma once
// One message the test server received from a client, as recorded.

#include "tests/server/Bytes.h"

#include <chrono>
#include <cstdint>

struct ReceivedMessage {
    int session = 0; // connections are numbered from 1 in accept order
    uint16_t mainCommand = 0;
    uint16_t subCommand = 0;
    Bytes payload;
    size_t wireSize = 0; // bytes on the wire, seed included
    std::chrono::steady_clock::time_point at;
};
