/*
 * Builds store reply bodies byte by byte, so the model's parsing is checked against explicit bytes
 * rather than the client's own structs. putU16 and putU32 append values low byte first. goodsList,
 * bag, buyResult and u32 build bodies from them, while useResult hands its fields to the loopback
 * server's own encoder.
 */
#pragma once
// Store replies laid out byte by byte, independently of the client's records.

#include "tests/server/StoreBehaviours.h"

#include <cstdint>
#include <vector>

namespace storetest {

// Member order matches the brace initialisers in the tests: item, category, flags, saleStatus,
// price, currency. Each record takes 2+1+2+1+4+1 = 11 bytes.
struct Goods {
    uint16_t item = 0;
    uint8_t category = 1;
    uint16_t flags = 1;
    uint8_t saleStatus = 3;
    uint32_t price = 100;
    uint8_t currency = 1;
};

inline void putU16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

inline void putU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(value >> shift));
}

// 14/100: the record count (n, as the server's byte holds it), then the records.
inline std::vector<uint8_t> goodsList(const std::vector<Goods>& goods)
{
    // The count is a single byte, so more than 255 records would wrap. With three records the body
    // is 1 + 3×11 = 34 bytes.
    std::vector<uint8_t> bytes{uint8_t(goods.size())};
    for (const Goods& g : goods) {
        putU16(bytes, g.item);
        bytes.push_back(g.category);
        putU16(bytes, g.flags);
        bytes.push_back(g.saleStatus);
        putU32(bytes, g.price);
        bytes.push_back(g.currency);
    }
    return bytes;
}

// 14/101.
inline std::vector<uint8_t> bag(const std::vector<std::pair<uint16_t, uint16_t>>& entries)
{
    // There is no count: each entry is four bytes, item then count, so the number of entries
    // follows from the body size.
    std::vector<uint8_t> bytes;
    for (const auto& entry : entries) {
        putU16(bytes, entry.first);
        putU16(bytes, entry.second);
    }
    return bytes;
}

// 14/105.
inline std::vector<uint8_t> buyResult(uint16_t item, uint16_t count, uint32_t price, uint8_t currency)
{
    std::vector<uint8_t> bytes;
    putU16(bytes, item);
    putU16(bytes, count);
    putU32(bytes, price);
    bytes.push_back(currency);
    return bytes;
}

// 14/106, as the loopback store server writes it.
inline std::vector<uint8_t> useResult(uint16_t item, uint16_t count, uint32_t silver = 0, uint32_t charm = 0,
                                      uint8_t memberLevel = 0, uint16_t memberDays = 0,
                                      std::vector<uint16_t> cards = {0, 0, 0, 0, 0})
{
    // Pads with zeros, or cuts, to exactly five card ids before forwarding.
    cards.resize(5);
    return StoreBehaviours::used(item, count, silver, charm, memberLevel, memberDays,
                                 {cards[0], cards[1], cards[2], cards[3], cards[4]});
}

inline std::vector<uint8_t> u32(uint32_t value)
{
    std::vector<uint8_t> bytes;
    putU32(bytes, value);
    return bytes;
}

} // namespace storetest
