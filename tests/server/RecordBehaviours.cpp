/*
 * Lays out the game-record bodies for tests and keeps a player's silver in Keeper, whose handler
 * charges for 6/101 requests about another player. Texts here use a local writer that emits
 * exactly the field's width in units.
 */
#include "tests/server/RecordBehaviours.h"

#include "tests/server/Behaviour.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"

namespace RecordBehaviours {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

namespace {
// Exactly `units` units: the text cut or padded with zeros.
void putText(Bytes& bytes, const std::u16string& text, size_t units)
{
    for (size_t i = 0; i < units; ++i) putU16(bytes, i < text.size() ? uint16_t(text[i]) : 0);
}

uint32_t u32At(const Bytes& bytes, size_t offset)
{
    uint32_t value = 0;
    // The byte at offset + 3 is shifted in first, so the value is read little-endian. There is no
    // bounds check, so the caller must supply offset + 4 bytes.
    for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[offset + i];
    return value;
}
} // namespace

Bytes row(uint32_t recordId, const std::u16string& first, const std::u16string& second, const std::u16string& date,
          uint32_t key, uint8_t mode, const std::u16string& third, const std::u16string& fourth)
{
    // Two zero bytes open the row. With the id, four 11-unit names, a 20-unit date, the key and
    // the mode, the row comes to 2 + 4 + 88 + 40 + 4 + 1 = 139 bytes.
    Bytes bytes(2, 0);
    putU32(bytes, recordId);
    for (const std::u16string* name : {&first, &second, &third, &fourth}) putText(bytes, *name, 11);
    putText(bytes, date, 20);
    putU32(bytes, key);
    bytes.push_back(mode);
    return bytes;
}

Bytes list(const std::vector<Bytes>& rows)
{
    Bytes bytes;
    for (const Bytes& r : rows) bytes.insert(bytes.end(), r.begin(), r.end());
    return bytes;
}

Bytes queryResult(uint16_t found, uint32_t charge)
{
    Bytes bytes;
    putU16(bytes, found);
    putU32(bytes, charge);
    return bytes;
}

Bytes record(const std::u16string& info, const std::u16string& moves, size_t extra)
{
    Bytes bytes(119, 0);
    putText(bytes, info, 128);
    putText(bytes, moves, 460);
    bytes.resize(bytes.size() + extra, 0);
    return bytes;
}

Bytes failure(const std::u16string& text)
{
    Bytes bytes(4, 0);
    for (char16_t unit : text) putU16(bytes, uint16_t(unit));
    return bytes;
}

void Keeper::install(TestServer& server)
{
    // The handler captures this, so the Keeper must outlive the server's use of the handler.
    server.on(6, 101, Behaviour().then([this](ServerSession& session, const ReceivedMessage& message) {
        if (message.payload.size() != 9) return;
        // The request is foreign when the u32 at offset 0 differs from the one at offset 5. A
        // request about oneself gets no reply.
        const bool foreign = u32At(message.payload, 0) != u32At(message.payload, 5);
        if (!foreign) return;
        // With too little silver the reply still goes out, but with charge 0 and nothing taken:
        // 150 silver against a charge of 200 stays 150.
        const uint32_t charge = _silver >= _charge ? _charge : 0;
        _silver -= charge;
        session.reply(6, 103, queryResult(1, charge));
    }));
}

} // namespace RecordBehaviours
