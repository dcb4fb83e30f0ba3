#pragma once
// The game server's side of the table talk, for tests: the chat echo and the
// talk, notice and voice-seat messages laid out byte by byte (independently
// of the client's records).
//
//   TableTalkBehaviours::echoChat(server, 1001);   // 100/10 -> 100/10 ChatLine
//   server.send(100, 200, TableTalkBehaviours::systemMessage(0x201, 0xFFFF, u"维护"));
//   server.send(100, 130, TableTalkBehaviours::voiceSeatTaken(0, 1001, 2, 0));

#include "tests/server/Bytes.h"

#include <cstdint>
#include <string>

class TestServer;

namespace TableTalkBehaviours {

// 100/10 from a window {table, channel, u, colour, 0, text} -> 100/10 to
// the same table {table, channel, u, 0, sender, 0, text} (the same text).
void echoChat(TestServer& server, uint32_t senderId);

// The table's voice seats as the server keeps them: 100/130, 100/131 and
// 100/134 from a window {table, the window's record} go back to the table
// as frames 130 (12 bytes), 131 and 134 (10 bytes), the record itself, each
// followed by the room's 4/160 with the table's voice block as it now stands.
void serveVoiceSeats(TestServer& server);

// Frame 10: a line of a table user (addressee 0: to everyone).
Bytes chatLine(uint16_t table, uint8_t channel, uint32_t sender, uint32_t addressee, const std::u16string& text);
// Frame 15: a line that names its sender (11-unit name field).
Bytes chatLineEx(uint16_t table, uint8_t channel, uint32_t sender, const std::u16string& name,
                 const std::u16string& text);
// Frame 12: 164 bytes, name of 11 units and text of 65.
Bytes loudspeaker(uint16_t table, const std::u16string& name, const std::u16string& text);
// Frame 200: {flags, 0, table (0xFFFF every table), count 1, 0, 0, text with NUL}.
Bytes systemMessage(uint16_t flags, uint16_t table, const std::u16string& text);
// Game 24 (82 bytes) and game 11 (69 bytes; empty: no password).
Bytes tableName(uint16_t table, const std::u16string& name);
Bytes tablePassword(uint16_t table, const std::u16string& password);
// Frame 130: {table, user, chair 0xFFFF, role, member id, guest seat}.
Bytes voiceSeatTaken(uint16_t table, uint32_t user, uint8_t role, uint16_t guestSeat);
// Frames 131, 133 and 134: {table, user, role, 3 zero bytes}.
Bytes voiceSeatUser(uint16_t table, uint32_t user, uint8_t role = 0);
// Frame 132: {table, inviter, invitee, seat}.
Bytes voiceInvitation(uint16_t table, uint32_t inviter, uint32_t invitee, uint16_t seat);
// Room 4/160: {table, the 41-byte voice block} with chair 0 and 1 in the
// room (chair 1 talking) and `listeners`.
Bytes voiceSeats(uint16_t table, uint32_t listeners);

} // namespace TableTalkBehaviours
