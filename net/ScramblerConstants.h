#pragma once
// The fixed data of the packet scrambler. Client and server must agree on
// every value here; the test server includes this same header.

#include <array>
#include <cstdint>

namespace scrambler {

constexpr uint8_t kIndexStep = 0x35; // odd: the running index visits all 256 values
constexpr uint32_t kKeyMultiplier = 0x2C9277B5u; // M
constexpr uint32_t kKeyAddend = 0x8A5CD789u; // A
constexpr uint32_t kKeyMask = 0x7E3B19C5u; // X
constexpr uint16_t kSeedPattern = 0x5B2D; // upper half of every new seed

using Table = std::array<uint8_t, 256>;

// A fixed shuffle of 0..255 (Fisher-Yates driven by xorshift32 from a fixed start).
constexpr Table makeSendTable()
{
    Table table{};
    for (int i = 0; i < 256; ++i) {
        table[i] = uint8_t(i);
    }
    uint32_t state = 0x51A7C0DEu;
    for (int i = 255; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const int j = int(state % uint32_t(i + 1));
        const uint8_t swapped = table[i];
        table[i] = table[j];
        table[j] = swapped;
    }
    return table;
}

constexpr Table invert(const Table& table)
{
    Table inverse{};
    for (int i = 0; i < 256; ++i) {
        inverse[table[i]] = uint8_t(i);
    }
    return inverse;
}

inline constexpr Table kSendTable = makeSendTable();
inline constexpr Table kReceiveTable = invert(kSendTable);

constexpr bool isInverse(const Table& forward, const Table& backward)
{
    for (int i = 0; i < 256; ++i) {
        if (backward[forward[i]] != i) {
            return false;
        }
    }
    return true;
}
static_assert(isInverse(kSendTable, kReceiveTable), "the receive table undoes the send table");

// The key that follows a scrambled word W: G(W).
constexpr uint32_t nextKey(uint32_t word)
{
    const uint32_t low = word & 0xFFFFu;
    const uint32_t high = word >> 16;
    return (((low * kKeyMultiplier + kKeyAddend) >> 16) | ((high * kKeyMultiplier + kKeyAddend) & 0xFFFF0000u)) ^
        kKeyMask;
}

} // namespace scrambler
