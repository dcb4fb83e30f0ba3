#pragma once
// The plaza server's messages for tests, laid out byte by byte
// (independently of the client's records).
//
//   server.send(2, 10, PlazaBehaviours::notice(u"今晚八点比赛"));
//   PlazaBehaviours::answerArenaState(server, PlazaBehaviours::arenaState(60, 40000));

#include "tests/server/Bytes.h"

#include <cstdint>
#include <string>

class TestServer;

namespace PlazaBehaviours {

// 2/10: the unit count (itself included), then the text's units.
Bytes notice(const std::u16string& text);
// 2/11: the code, then two bytes.
Bytes cannedNotice(uint8_t code);
// 11/100: 10 bytes.
Bytes arenaState(uint32_t secondsRemaining, uint32_t serverTimeOfDay, uint16_t kept = 0);
// 3/310: {user id, version, length, image}; `declaredLength` < 0: the real length.
Bytes customFace(uint32_t userId, uint32_t version, const Bytes& image, int64_t declaredLength = -1);
// 3/311 and 4/509 requests and replies: one u32.
Bytes id(uint32_t value);
// 4/509: {society id, name in 11 units}.
Bytes societyName(uint32_t societyId, const std::u16string& name);
// A small picture that decodes (a 2x2 PNG), padded with a text chunk to
// `totalSize` bytes when that is larger.
Bytes tinyPng(size_t totalSize = 0);
// A picture of one colour, side x side pixels: a face that shows on screen.
Bytes solidPng(uint32_t side, uint8_t red, uint8_t green, uint8_t blue);

// One 226-byte 13/383 lecture: its state (0 preparing, 1 running, 2 over,
// 3 cancelled), the two texts of its first line, its second and third lines.
Bytes lecture(uint8_t state, const std::u16string& teacher, const std::u16string& title, const std::u16string& line2,
              const std::u16string& line3);

// 11/100 -> 11/100 with the state.
void answerArenaState(TestServer& server, const Bytes& state);
// 13/383 -> 13/383 with the lectures (226 bytes each), then 13/384 with
// `after`, which the client accepts and ignores.
void answerLectures(TestServer& server, const Bytes& lectures, const Bytes& after);

} // namespace PlazaBehaviours
