/*
 * Builds the table talk frames for tests and plays the server's voice seats. serveVoiceSeats keeps
 * one VoiceBlock per session and table in a shared map. Each seat request updates that block under
 * the mutex, echoes its record back as the table frame, then sends the block as 4/160. echoChat
 * turns a window's chat request into the table's chat line. The other builders lay out fixed
 * frames, with text as UTF-16 units either zero-padded to a fixed width or followed by one zero
 * unit.
 */
#include "tests/server/TableTalkBehaviours.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"

#include <map>
#include <memory>
#include <mutex>

namespace TableTalkBehaviours {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

namespace {

void putTalkText(Bytes& bytes, const std::u16string& text, size_t units)
{
    // Writes exactly `units` units, padding with zeros and cutting longer text.
    for (size_t i = 0; i < units; ++i) putU16(bytes, i < text.size() ? uint16_t(text[i]) : 0);
}

uint32_t u32At(const Bytes& bytes, size_t at)
{
    // Reads little-endian and needs four bytes at `at`. The top byte is widened to uint32_t before
    // the 24-bit shift, so a high bit cannot reach an int's sign.
    return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24);
}

// The 41-byte voice block of one table: chairs' and guests' states and
// member ids, the guests' user ids, the listeners.
struct VoiceBlock {
    // Layout: bytes 0-3 are chair states, 4-7 chair member ids, 8-23 four guest user ids, 24-27
    // guest states, 28-31 guest member ids, 32-35 a per-guest byte, 36-39 the listener count; byte
    // 40 stays zero here.
    Bytes bytes = fresh();

    static Bytes fresh()
    {
        Bytes block(41, 0);
        // 0xFF marks an empty member id for every chair and every guest seat.
        for (size_t at : {4, 5, 6, 7, 28, 29, 30, 31}) block[at] = 0xFF;
        return block;
    }
    uint32_t listeners() const { return u32At(bytes, 36); }
    void setListeners(uint32_t count)
    {
        for (size_t i = 0; i < 4; ++i) bytes[36 + i] = uint8_t(count >> (8 * i));
    }
    void seatChair(uint16_t chair, uint8_t member)
    {
        // Chairs past 3 are ignored without notice.
        if (chair > 3) return;
        bytes[chair] = 1;
        bytes[4 + chair] = member;
    }
    void freeChair(uint16_t chair)
    {
        if (chair > 3) return;
        bytes[chair] = 0;
        bytes[4 + chair] = 0xFF;
    }
    void seatGuest(uint16_t seat, uint32_t user, uint8_t member)
    {
        if (seat > 3) return;
        for (size_t i = 0; i < 4; ++i) bytes[8 + 4 * seat + i] = uint8_t(user >> (8 * i));
        bytes[24 + seat] = 1;
        bytes[28 + seat] = member;
        // Any guest already in that seat is overwritten without being counted back as a listener.
        bytes[32 + seat] = 0;
    }
    // False when the user holds no guest seat.
    bool freeGuest(uint32_t user)
    {
        // Only the first seat holding the user is freed; the per-guest byte at 32 + seat is left
        // as it was.
        for (uint16_t seat = 0; seat < 4; ++seat) {
            if (u32At(bytes, 8 + 4 * seat) != user) continue;
            for (size_t i = 0; i < 4; ++i) bytes[8 + 4 * seat + i] = 0;
            bytes[24 + seat] = 0;
            bytes[28 + seat] = 0xFF;
            return true;
        }
        return false;
    }
    void addListener() { setListeners(listeners() + 1); }
    // The count does not go below zero.
    void dropListener() { setListeners(listeners() > 0 ? listeners() - 1 : 0); }
};

struct VoiceTables {
    std::mutex mutex;
    // The key includes the session id, so each connection has its own blocks.
    std::map<std::pair<int, uint16_t>, VoiceBlock> blocks; // by session and table
};

} // namespace

void serveVoiceSeats(TestServer& server)
{
    // The role values as they appear in the records.
    constexpr uint8_t kListener = 1, kGuest = 2, kAnchor = 3;
    auto tables = std::make_shared<VoiceTables>();
    // The window's record follows the table id it is framed with; the frame
    // to the table is the record itself, the same layout.
    auto on = [&](uint16_t sub, size_t recordSize, void (*apply)(VoiceBlock&, const Bytes& record)) {
        server.on(
            100, sub,
            Behaviour().then([tables, sub, recordSize, apply](ServerSession& session, const ReceivedMessage& message) {
                const Bytes& in = message.payload;
                // The size must be exact; for example, 130 needs 2 + 12 = 14 bytes.
                if (in.size() != 2 + recordSize) return;
                const Bytes record(in.begin() + 2, in.end());
                // The table used is the record's own first two bytes, not the two the window
                // framed it with.
                const uint16_t table = uint16_t(record[0] | record[1] << 8);
                Bytes seats;
                putU16(seats, table);
                {
                    std::lock_guard<std::mutex> lock(tables->mutex);
                    // operator[] creates a fresh block the first time a session names a table.
                    VoiceBlock& block = tables->blocks[{session.id(), table}];
                    apply(block, record);
                    // The block is copied while the lock is held, so the 4/160 shows the state
                    // right after this change.
                    seats.insert(seats.end(), block.bytes.begin(), block.bytes.end());
                }
                // The record is echoed first, then the block follows.
                session.reply(100, sub, record);
                session.reply(4, 160, seats);
            }));
    };
    // {table, user, chair, role, member, guest seat}
    on(130, 12, [](VoiceBlock& block, const Bytes& record) {
        const uint16_t chair = uint16_t(record[6] | record[7] << 8);
        const uint8_t role = record[8], member = record[9];
        const uint16_t seat = uint16_t(record[10] | record[11] << 8);
        // Role 3 takes the chair, role 2 takes the guest seat, and any other role counts as a
        // listener.
        if (role == kAnchor)
            block.seatChair(chair, member);
        else if (role == kGuest)
            block.seatGuest(seat, u32At(record, 2), member);
        else
            block.addListener();
    });
    // {table, user, chair, role, member}
    on(131, 10, [](VoiceBlock& block, const Bytes& record) {
        const uint16_t chair = uint16_t(record[6] | record[7] << 8);
        const uint8_t role = record[8];
        if (role == kAnchor)
            block.freeChair(chair);
        else if (role == kGuest)
            block.freeGuest(u32At(record, 2));
        else
            block.dropListener();
    });
    // {table, user, role, chair, member}: a listener takes a guest seat or a
    // guest goes back to listening.
    on(134, 10, [](VoiceBlock& block, const Bytes& record) {
        // In 134 the role sits at byte 6 and the seat at bytes 7 and 8, unlike 130.
        const uint8_t role = record[6];
        const uint16_t seat = uint16_t(record[7] | record[8] << 8);
        if (role == kGuest) {
            block.dropListener();
            block.seatGuest(seat, u32At(record, 2), record[9]);
        } else if (role == kListener && block.freeGuest(u32At(record, 2))) {
            block.addListener();
        }
    });
}

void echoChat(TestServer& server, uint32_t senderId)
{
    server.on(100, 10, Behaviour().then([senderId](ServerSession& session, const ReceivedMessage& message) {
        const Bytes& in = message.payload;
        // Anything shorter than the 13-byte head is dropped.
        if (in.size() < 13) return;
        const uint16_t table = uint16_t(in[0] | in[1] << 8);
        const uint16_t units = uint16_t(in[3] | in[4] << 8);
        // The total must be the head plus exactly `units` UTF-16 units; 3 units need 19 bytes.
        if (in.size() != 13 + 2 * size_t(units)) return;
        Bytes out;
        putU16(out, table);
        // The channel is kept, and bytes 5 to 12 are replaced by {0, sender, 0}, so the reply has
        // the same length as the request.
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
    // The count includes the terminating zero, so "hi" is sent as 3 units, or 6 bytes.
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
    // Face, custom face and member level are fixed values.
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
    // Zero-pads to byte 12, so the name starts at 12 and the text at 34: 12 + 22 + 130 = 164
    // bytes.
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
    // The count includes the terminating zero written below.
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
    // 2 + 40 × 2 = 82 bytes.
    putTalkText(bytes, name, 40);
    return bytes;
}

Bytes tablePassword(uint16_t table, const std::u16string& password)
{
    Bytes bytes;
    putU16(bytes, table);
    putTalkText(bytes, password, 33);
    // 2 + 33 × 2 + 1 = 69 bytes.
    bytes.push_back(0);
    return bytes;
}

Bytes voiceSeatTaken(uint16_t table, uint32_t user, uint8_t role, uint16_t guestSeat)
{
    Bytes bytes;
    putU16(bytes, table);
    putU32(bytes, user);
    // The chair is 0xFFFF, and the member id byte is 4 plus the guest seat.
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
    // Pads to 10 bytes: table 2, user 4, role 1 and three zeros.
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
    // Chair states are fixed at 1 and 2 for chairs 0 and 1. All member ids are left empty, and
    // only the listener count at 36 varies.
    block[0] = 1;
    block[1] = 2;
    for (int i = 4; i < 8; ++i) block[size_t(i)] = 0xFF;
    for (int i = 28; i < 32; ++i) block[size_t(i)] = 0xFF;
    for (int i = 0; i < 4; ++i) block[size_t(36 + i)] = uint8_t(listeners >> (8 * i));
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

} // namespace TableTalkBehaviours
