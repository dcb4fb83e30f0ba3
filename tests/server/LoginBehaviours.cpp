/*
 * Builds the login server's reply bodies as little-endian byte vectors and registers canned
 * TestServer behaviours that send them. The put helpers append to a growing vector, and the record
 * builders stack those helpers field by field in wire order. The accept, refuse and serve
 * functions hand finished bodies to Behaviour replies keyed by main and sub command. Each builder
 * returns a fresh vector, and nothing is kept between calls.
 */
#include "tests/server/LoginBehaviours.h"

#include "tests/server/TestServer.h"

namespace LoginBehaviours {

void putU16(Bytes& bytes, uint16_t value)
{
    // The low byte goes first, so 0x1234 appends 0x34 and then 0x12.
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

void putU32(Bytes& bytes, uint32_t value)
{
    // The low half goes first, so 0x11223344 appends 44 33 22 11.
    putU16(bytes, uint16_t(value));
    putU16(bytes, uint16_t(value >> 16));
}

void putText(Bytes& bytes, const std::u16string& text, size_t units)
{
    // Emits exactly `units` words: u"ab" with units 4 gives a, b, 0, 0 (8 bytes). Text longer than
    // `units` is cut and then carries no NUL.
    for (size_t i = 0; i < units; ++i) putU16(bytes, i < text.size() ? uint16_t(text[i]) : 0);
}

Bytes logonSuccess(const LogonSuccessFields& f, const Bytes& trailer)
{
    Bytes bytes;
    // Running offsets: the two ids and the face take 10 bytes, the account's 32 and the nickname's
    // 22 reach 64, the filler reaches 74 and the three bytes reach 77. The society id reaches 81,
    // its name 103, role and dan 105, the counters 169, and title and flag 171.
    putU32(bytes, f.userId);
    putU16(bytes, f.faceId);
    putU32(bytes, f.customFaceVersion);
    putText(bytes, f.account, 16);
    putText(bytes, f.nickname, 11);
    bytes.insert(bytes.end(), 10, 0xEE); // unread by the client
    bytes.push_back(f.gender);
    bytes.push_back(f.country);
    bytes.push_back(f.province);
    putU32(bytes, f.societyId);
    putText(bytes, f.societyName, 11);
    bytes.push_back(f.societyRole);
    bytes.push_back(f.dan);
    for (uint32_t counter : f.counters) putU32(bytes, counter);
    bytes.push_back(f.wornTitle);
    bytes.push_back(f.flag);
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

// Only userId varies here, and every other field keeps its default.
Bytes logonSuccess(uint32_t userId, const Bytes& trailer)
{
    LogonSuccessFields fields;
    fields.userId = userId;
    return logonSuccess(fields, trailer);
}

Bytes trailerItem(uint16_t type, const Bytes& content, int declaredSize)
{
    Bytes bytes;
    // A non-negative declaredSize lets a test claim a size that differs from the content. Either
    // value is truncated to 16 bits.
    putU16(bytes, declaredSize < 0 ? uint16_t(content.size()) : uint16_t(declaredSize));
    putU16(bytes, type);
    bytes.insert(bytes.end(), content.begin(), content.end());
    return bytes;
}

Bytes logonFailure(const std::u16string& reason, uint32_t code)
{
    Bytes bytes;
    putU32(bytes, code);
    // Writing size+1 units puts one NUL after the reason, so u"bad" gives 4 + 8 = 12 bytes.
    putText(bytes, reason, reason.size() + 1);
    return bytes;
}

Bytes logonFinished(uint16_t value1, uint16_t value2)
{
    Bytes bytes;
    putU16(bytes, value1);
    putU16(bytes, value2);
    return bytes;
}

Bytes gameServer(uint16_t serverId, uint16_t port, const std::u16string& address, const std::u16string& name,
                 uint16_t kind, uint16_t sortOrder, uint32_t onlineCount)
{
    Bytes bytes;
    // A fixed 4-byte constant comes ahead of the fields. The numeric fields total 20 bytes and the
    // address and name 64 each, for 148 in all.
    putU32(bytes, 0xDEADBEEF);
    putU16(bytes, sortOrder);
    putU16(bytes, serverId);
    putU16(bytes, kind);
    putU16(bytes, port);
    putU32(bytes, onlineCount);
    putU32(bytes, 0);
    putText(bytes, address, 32);
    putText(bytes, name, 32);
    return bytes;
}

Bytes onlineCounts(const std::vector<std::pair<uint16_t, uint32_t>>& counts)
{
    Bytes bytes;
    // The count is truncated to 16 bits. Each pair then takes 6 bytes, so {{1, 42}} gives 8 bytes.
    putU16(bytes, uint16_t(counts.size()));
    for (const auto& [id, count] : counts) {
        putU16(bytes, id);
        putU32(bytes, count);
    }
    return bytes;
}

void acceptVersion(TestServer& server)
{
    server.on(1, 4, Behaviour().reply(1, 103));
}

void acceptLogon(TestServer& server, const Bytes& success, const Bytes& finished)
{
    // One Behaviour is reused for both requests, so 1/2 and 1/3 get identical replies.
    const Behaviour behaviour = Behaviour().reply(1, 100, success).reply(1, 102, finished);
    server.on(1, 2, behaviour);
    server.on(1, 3, behaviour);
}

void refuseLogon(TestServer& server, const std::u16string& reason)
{
    server.on(1, 2, Behaviour().reply(1, 101, logonFailure(reason)));
}

void serveServerList(TestServer& server, const std::vector<Bytes>& servers,
                     const std::vector<std::pair<uint16_t, uint32_t>>& counts)
{
    Bytes list;
    // Entries are concatenated with no count or separator, so the body length is the sum of the
    // entry sizes, 148 each when built by gameServer.
    for (const Bytes& entry : servers) list.insert(list.end(), entry.begin(), entry.end());
    // The 2/200 reply carries no body.
    server.on(2, 1, Behaviour().reply(2, 104, list).reply(2, 200).reply(2, 301, onlineCounts(counts)));
}

} // namespace LoginBehaviours
