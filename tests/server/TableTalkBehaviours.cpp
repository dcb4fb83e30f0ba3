#include "tests/server/TableTalkBehaviours.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"

namespace TableTalkBehaviours {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

namespace {

void putTalkText(Bytes& bytes, const std::u16string& text, size_t units)
{
    for (size_t i = 0; i < units; ++i) putU16(bytes, i < text.size() ? uint16_t(text[i]) : 0);
}

} // namespace

void echoChat(TestServer& server, uint32_t senderId)
{
    server.on(100, 10, Behaviour().then([senderId](ServerSession& session, const ReceivedMessage& message) {
        const Bytes& in = message.payload;
        if (in.size() < 13) return;
        const uint16_t table = uint16_t(in[0] | in[1] << 8);
        const uint16_t units = uint16_t(in[3] | in[4] << 8);
        if (in.size() != 13 + 2 * size_t(units)) return;
        Bytes out;
        putU16(out, table);
        out.push_back(in[2]);
        putU16(out, units);
        putU32(out, 0);
        putU32(out, senderId);
        putU32(out, 0);
        out.insert(out.end(), in.begin() + 13, in.end());
        session.reply(100, 10, out);
    }));
}

Bytes chatLine(uint16_t table, uint8_t channel, uint32_t sender, uint32_t addressee, const std::u16string& text)
{
    Bytes bytes;
    putU16(bytes, table);
    bytes.push_back(channel);
    putU16(bytes, uint16_t(text.size() + 1));
    putU32(bytes, 0);
    putU32(bytes, sender);
    putU32(bytes, addressee);
    putTalkText(bytes, text, text.size() + 1);
    return bytes;
}

Bytes chatLineEx(uint16_t table, uint8_t channel, uint32_t sender, const std::u16string& name,
                 const std::u16string& text)
{
    Bytes bytes;
    putU16(bytes, table);
    bytes.push_back(channel);
    putU32(bytes, sender);
    putTalkText(bytes, name, 11);
    putU16(bytes, 2); // face
    putU32(bytes, 0); // custom face
    bytes.push_back(1); // member level
    bytes.push_back(0);
    putU16(bytes, uint16_t(text.size() + 1));
    putTalkText(bytes, text, text.size() + 1);
    return bytes;
}

Bytes loudspeaker(uint16_t table, const std::u16string& name, const std::u16string& text)
{
    Bytes bytes;
    putU16(bytes, table);
    bytes.resize(12, 0);
    putTalkText(bytes, name, 11);
    putTalkText(bytes, text, 65);
    return bytes;
}

Bytes systemMessage(uint16_t flags, uint16_t table, const std::u16string& text)
{
    Bytes bytes;
    putU16(bytes, flags);
    putU16(bytes, 0);
    putU16(bytes, table);
    putU16(bytes, uint16_t(text.size() + 1));
    putU16(bytes, 0);
    putU16(bytes, 0);
    putTalkText(bytes, text, text.size() + 1);
    return bytes;
}

Bytes tableName(uint16_t table, const std::u16string& name)
{
    Bytes bytes;
    putU16(bytes, table);
    putTalkText(bytes, name, 40);
    return bytes;
}

Bytes tablePassword(uint16_t table, const std::u16string& password)
{
    Bytes bytes;
    putU16(bytes, table);
    putTalkText(bytes, password, 33);
    bytes.push_back(0);
    return bytes;
}

Bytes voiceSeatTaken(uint16_t table, uint32_t user, uint8_t role, uint16_t guestSeat)
{
    Bytes bytes;
    putU16(bytes, table);
    putU32(bytes, user);
    putU16(bytes, 0xFFFF);
    bytes.push_back(role);
    bytes.push_back(uint8_t(4 + guestSeat));
    putU16(bytes, guestSeat);
    return bytes;
}

Bytes voiceSeatUser(uint16_t table, uint32_t user, uint8_t role)
{
    Bytes bytes;
    putU16(bytes, table);
    putU32(bytes, user);
    bytes.push_back(role);
    bytes.resize(10, 0);
    return bytes;
}

Bytes voiceInvitation(uint16_t table, uint32_t inviter, uint32_t invitee, uint16_t seat)
{
    Bytes bytes;
    putU16(bytes, table);
    putU32(bytes, inviter);
    putU32(bytes, invitee);
    putU16(bytes, seat);
    return bytes;
}

Bytes voiceSeats(uint16_t table, uint32_t listeners)
{
    Bytes bytes;
    putU16(bytes, table);
    Bytes block(41, 0);
    block[0] = 1;
    block[1] = 2;
    for (int i = 4; i < 8; ++i) block[size_t(i)] = 0xFF;
    for (int i = 28; i < 32; ++i) block[size_t(i)] = 0xFF;
    for (int i = 0; i < 4; ++i) block[size_t(36 + i)] = uint8_t(listeners >> (8 * i));
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

} // namespace TableTalkBehaviours
