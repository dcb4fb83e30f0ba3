/*
 * Builds plaza mail and bet-record bodies as little-endian byte vectors, reusing the login helpers
 * for integers. Each builder lays fields out in wire order and pads or resizes the vector to a
 * fixed record size.
 */
#include "tests/server/MessageBehaviours.h"

#include "tests/server/LoginBehaviours.h"

namespace MessageBehaviours {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

namespace {

void putMailText(Bytes& bytes, const std::u16string& text, size_t units)
{
    // Writes exactly `units` words, NUL-padded when the text is shorter and cut when it is longer.
    for (size_t i = 0; i < units; ++i) putU16(bytes, i < text.size() ? uint16_t(text[i]) : 0);
}

void putFour(Bytes& bytes, const std::vector<uint32_t>& values)
{
    // Missing values are written as 0, and values past the fourth are dropped.
    for (size_t i = 0; i < 4; ++i) putU32(bytes, i < values.size() ? values[i] : 0);
}

} // namespace

Bytes row(uint32_t messageId, uint8_t kind, uint8_t read, const std::u16string& title, uint32_t senderId)
{
    Bytes bytes;
    putU32(bytes, messageId);
    bytes.push_back(kind);
    bytes.push_back(read);
    putU16(bytes, 0);
    putMailText(bytes, title, 20);
    putU32(bytes, senderId);
    // The fields end at 52 bytes (4+1+1+2+40+4), and the rest up to 82 is zero.
    bytes.resize(82, 0);
    return bytes;
}

Bytes list(const std::vector<Bytes>& rows)
{
    Bytes bytes;
    for (const Bytes& one : rows) bytes.insert(bytes.end(), one.begin(), one.end());
    return bytes;
}

Bytes content(uint32_t messageId, const std::u16string& sender, const std::vector<uint32_t>& itemIds,
              const std::vector<uint32_t>& counts, uint8_t claimed, const std::u16string& text)
{
    Bytes bytes;
    putU32(bytes, messageId);
    // This leaves 48 zero bytes after the id. The sender's 34, ids 16, counts 16, flag 1 and text
    // 200 then bring the record to 319 bytes.
    bytes.resize(52, 0);
    putMailText(bytes, sender, 17);
    putFour(bytes, itemIds);
    putFour(bytes, counts);
    bytes.push_back(claimed);
    putMailText(bytes, text, 100);
    return bytes;
}

Bytes claimResult(const std::vector<uint32_t>& itemIds, const std::vector<uint32_t>& counts)
{
    Bytes bytes;
    putU32(bytes, 0);
    putFour(bytes, itemIds);
    putFour(bytes, counts);
    return bytes;
}

Bytes betRecord(uint8_t fill)
{
    return Bytes(151, fill);
}

} // namespace MessageBehaviours
