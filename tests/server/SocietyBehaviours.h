#pragma once
// The plaza server's society messages (main 4), laid out byte by byte,
// independently of the client's records.
//
//   server.on(4, 500, Behaviour().reply(4, 500, SocietyBehaviours::mySociety(4242, u"黑白社", 5)));

#include "tests/server/Bytes.h"

#include <cstdint>
#include <string>

class TestServer;

namespace SocietyBehaviours {

// One 167-byte society record: id, name, level 3, 30 of 50 members, logo 5.
Bytes society(uint32_t id, const std::u16string& name);
// 4/500 (292 bytes): the record, the internal notice, the role and the challenge application state.
Bytes mySociety(uint32_t id, const std::u16string& name, uint8_t role, uint8_t applyState = 0,
                const std::u16string& notice = u"");
// One 23-byte exchange match of reply 4/570: id, the two societies, their logos, weekday, status.
Bytes exchange(uint32_t id, uint32_t inviting, uint32_t invited, int32_t logoA = -1, int32_t logoB = -1,
               uint8_t day = 4, uint8_t status = 0);
// One 70-byte member of reply 4/505: id, name, role, match board, last logon.
Bytes member(uint32_t userId, const std::u16string& name, uint8_t role, uint8_t board = 0);
// One 99-byte join application of reply 4/507: id, name, dan, time.
Bytes application(uint32_t userId, const std::u16string& name);
// One 47-byte ranking row of reply 4/502: rank, id, name, logo, listed, cups, no institute.
Bytes rankRow(uint16_t rank, uint32_t societyId, const std::u16string& name, int32_t cups);
// One 98-byte recruit row of reply 4/504: id, name, logo, cups, members, the advertisement.
Bytes recruitRow(uint32_t societyId, const std::u16string& name, uint16_t members, const std::u16string& text);
// One 36-byte search row of reply 4/511: the recruit row without its text.
Bytes searchRow(uint32_t societyId, const std::u16string& name, uint16_t members);
// One 153-byte fund row of reply 4/508: kind, operator, receiver, change, reason, time.
Bytes fundRow(uint8_t kind, const std::u16string& operatorName, int32_t change, const std::u16string& reason);
// 4/560 (99 bytes): the two sides of each institute's match (index 0..11) and the season state.
Bytes challengeOverview(const uint32_t (&first)[12], const uint32_t (&second)[12], uint8_t state);
// 4/561 (257 bytes): an institute with resident 601, rewards 50 and 2, challenger 601 against
// defender 602 with one named player a side, rule 7, match id 3001, those four results and winner.
Bytes instituteChallenge(uint32_t institute, const uint8_t (&results)[4], uint8_t winner);
// One 38-byte row of reply 4/564: position, institute, society name, weekly activity.
Bytes challengeApplication(uint16_t position, uint32_t institute, const std::u16string& name, int32_t activity);
// 4/569 (5 bytes): the exchange stage.
Bytes exchangeStage(uint8_t stage);
// 4/571 (456 bytes): exchange 70 of inviting against invited, Friday, 4 a side, rule 7, that status.
Bytes exchangeMatch(uint32_t inviting, uint32_t invited, uint8_t status);
// 4/901: the refusal with its text.
Bytes refused(const std::u16string& text);

// 4/500 -> 4/500 with that society.
void answerMySociety(TestServer& server, const Bytes& reply);

// One event of the society chat as its server sends it: 57 bytes and the text.
struct ChatEvent {
    uint32_t id = 0;
    uint8_t kind = 0; // 0 a line, 1 a game share, 2 a record share
    uint16_t hour = 20;
    uint16_t minute = 5;
    uint32_t sender = 0;
    uint32_t society = 4242;
    uint8_t role = 4;
    uint8_t memberLevel = 1;
    uint16_t face = 2;
    uint32_t faceVersion = 0; // 0: no custom face
    std::u16string nickname;
    uint32_t recordId = 0;
    uint16_t server = 0;
    uint16_t table = 0xFFFF;
    std::u16string text;
};
Bytes chatEvent(const ChatEvent& event);

} // namespace SocietyBehaviours
