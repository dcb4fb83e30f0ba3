/*
 * Builds store (main 14) and payment (main 40) payloads for a test server, writing each field in
 * wire order with LoginBehaviours' putU16 and putU32. goods produces single records, which
 * goodsList prefixes with a one-byte count. answerGoodsAndBag registers both inventory requests on
 * a TestServer in one call.
 */
#include "tests/server/StoreBehaviours.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/TestServer.h"

namespace StoreBehaviours {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

Bytes goods(uint16_t item, uint8_t category, uint32_t price, uint8_t currency, uint8_t saleStatus, uint16_t flags)
{
    Bytes bytes;
    // The wire order differs from the parameter order. Flags come before the sale status and the
    // currency is last: 2+1+2+1+4+1 = 11 bytes.
    putU16(bytes, item);
    bytes.push_back(category);
    putU16(bytes, flags);
    bytes.push_back(saleStatus);
    putU32(bytes, price);
    bytes.push_back(currency);
    return bytes;
}

Bytes goodsList(const std::vector<Bytes>& records)
{
    // The count is one byte, so it wraps modulo 256. The records are appended as given, and their
    // lengths are not checked.
    Bytes bytes{uint8_t(records.size())};
    for (const Bytes& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

Bytes bag(const std::vector<std::pair<uint16_t, uint16_t>>& entries)
{
    // There is no count here: the number of entries follows from the payload length at four bytes
    // per {item, count} pair.
    Bytes bytes;
    for (const auto& entry : entries) {
        putU16(bytes, entry.first);
        putU16(bytes, entry.second);
    }
    return bytes;
}

Bytes balances(uint32_t gold, uint32_t silver)
{
    Bytes bytes;
    putU32(bytes, gold);
    putU32(bytes, silver);
    return bytes;
}

Bytes bought(uint16_t item, uint16_t count, uint32_t price, uint8_t currency)
{
    Bytes bytes;
    putU16(bytes, item);
    putU16(bytes, count);
    putU32(bytes, price);
    bytes.push_back(currency);
    return bytes;
}

Bytes used(uint16_t item, uint16_t count, uint32_t silver, uint32_t charm, uint8_t memberLevel, uint16_t memberDays,
           const std::array<uint16_t, 5>& cards)
{
    Bytes bytes;
    // 2 + 2 + 4 + 4 + 1 + 2 + five two-byte card ids = 25 bytes.
    putU16(bytes, item);
    putU16(bytes, count);
    putU32(bytes, silver);
    putU32(bytes, charm);
    bytes.push_back(memberLevel);
    putU16(bytes, memberDays);
    for (uint16_t card : cards) putU16(bytes, card);
    return bytes;
}

Bytes orderCreated(uint32_t orderNumber)
{
    Bytes bytes;
    putU32(bytes, orderNumber);
    // Three zero bytes follow the order number, making 7 bytes.
    bytes.insert(bytes.end(), {0, 0, 0});
    return bytes;
}

void answerGoodsAndBag(TestServer& server, const std::vector<Bytes>& records,
                       const std::vector<std::pair<uint16_t, uint16_t>>& entries)
{
    // Each request is answered on the same class and sub it arrived on.
    server.on(14, 100, Behaviour().reply(14, 100, goodsList(records)));
    server.on(14, 101, Behaviour().reply(14, 101, bag(entries)));
}

} // namespace StoreBehaviours
