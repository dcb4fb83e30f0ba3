#pragma once
// The 8-byte header in front of every packet, and the limits of the framing.

#include <cstddef>
#include <cstdint>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "wire records are read in place: little-endian hosts only");

#pragma pack(push, 1)
struct PacketHeader {
    uint8_t kind; // always kPacketKind
    uint8_t checkCode; // -(8-bit sum of the plain bytes from offset 4), seed excluded
    uint16_t size; // whole packet, header (and a first packet's seed) included
    uint16_t mainCommand; // scrambled on the wire
    uint16_t subCommand; // scrambled on the wire
};
#pragma pack(pop)

static_assert(sizeof(PacketHeader) == 8, "PacketHeader is 8 bytes");
static_assert(offsetof(PacketHeader, checkCode) == 1, "check code at 1");
static_assert(offsetof(PacketHeader, size) == 2, "size at 2");
static_assert(offsetof(PacketHeader, mainCommand) == 4, "main command at 4");
static_assert(offsetof(PacketHeader, subCommand) == 6, "sub command at 6");

constexpr uint8_t kPacketKind = 2;
constexpr size_t kPacketHeaderSize = sizeof(PacketHeader);
constexpr size_t kMaxPayloadSize = 65280; // largest body that is sent
constexpr size_t kMaxPacketSize = kMaxPayloadSize + kPacketHeaderSize; // largest packet accepted
constexpr size_t kKeySeedSize = 4; // carried by a connection's first packet

// The word handed to message handlers: main command low, sub command high.
constexpr uint32_t makeCommand(uint16_t mainCommand, uint16_t subCommand)
{
    return uint32_t(mainCommand) | (uint32_t(subCommand) << 16);
}
constexpr uint16_t commandMain(uint32_t command)
{
    return uint16_t(command & 0xFFFF);
}
constexpr uint16_t commandSub(uint32_t command)
{
    return uint16_t(command >> 16);
}
