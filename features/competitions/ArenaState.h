#pragma once
// The arena's state as the plaza server sends it (plaza main 11 sub 100),
// kept as received. Packed little-endian, 10 bytes.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct ArenaState {
    uint32_t secondsRemaining; // counted down from the moment of receipt
    uint32_t serverTimeOfDay; // seconds of the server's day when sent
    uint16_t kept; // not read by the client
};
#pragma pack(pop)

static_assert(sizeof(ArenaState) == 10, "ArenaState is 10 bytes on the wire");
static_assert(offsetof(ArenaState, serverTimeOfDay) == 4, "server time at 4");
static_assert(offsetof(ArenaState, kept) == 8, "kept field at 8");
