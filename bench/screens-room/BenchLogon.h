#pragma once
// The loopback game server's side of the room benches' logons: records as
// bytes, and the two replies every logon starts with (accepted; the room's
// tables of 2 chairs in room kind 3).

#include "tests/server/Behaviour.h"
#include "tests/server/Bytes.h"

#include <cstddef>
#include <cstdint>

namespace benchroom {

inline Bytes bytesOf(const void* data, size_t size)
{
    const auto* raw = static_cast<const uint8_t*>(data);
    return Bytes(raw, raw + size);
}

inline Behaviour logonStart(uint16_t tables)
{
    Behaviour logon;
    const uint32_t accepted[2] = {0, 0};
    logon.reply(1, 100, bytesOf(accepted, sizeof accepted));
    logon.reply(2, 101, {uint8_t(tables), uint8_t(tables >> 8), 2, 0, 3, 0, 0, 0, 0, 0});
    return logon;
}

} // namespace benchroom
