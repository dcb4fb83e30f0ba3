/*
 * Builds the society (main 4) payloads for a test server. Each function appends fixed-width fields
 * in wire order through LoginBehaviours' putU16, putU32 and putText. Row builders return single
 * records that a test joins into a reply. mySociety embeds society and recruitRow extends
 * searchRow, so a change to an inner layout moves every field after it. answerMySociety is the
 * only function here that touches a TestServer: it registers a fixed answer for request 4/500.
 */
#include "tests/server/SocietyBehaviours.h"

#include "tests/server/Behaviour.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/TestServer.h"

namespace SocietyBehaviours {

using LoginBehaviours::putText;
using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

// The header's 167 bytes hold if each putText width counts two-byte units: 4 id + 22 name + 1
// level + 2 + 2 member counts + 4 + 22 + 82 texts + seven u32 (28).
Bytes society(uint32_t id, const std::u16string& name)
{
    Bytes bytes;
    putU32(bytes, id);
    putText(bytes, name, 11);
    bytes.push_back(3); // level
    putU16(bytes, 50);
    putU16(bytes, 30);
    putU32(bytes, 0);
    putText(bytes, u"社长", 11);
    putText(bytes, u"以棋会友", 41);
    putU32(bytes, 0);
    putU32(bytes, 5); // logo
    putU32(bytes, 2); // cups
    putU32(bytes, 300); // honour
    putU32(bytes, 9000); // fund
    putU32(bytes, 40); // weekly activity
    putU32(bytes, 0);
    return bytes;
}

Bytes mySociety(uint32_t id, const std::u16string& name, uint8_t role, uint8_t applyState, const std::u16string& notice)
{
    // With id 0, 167 zero bytes take the record's place. This is the same length the header gives
    // for society(), so the notice, role and apply state keep their offsets whether or not a
    // society exists.
    Bytes bytes = id ? society(id, name) : Bytes(167, 0);
    // 167 + a 61-unit notice + 3 single bytes gives the 292 the header states. The trailing zero
    // byte counts toward it.
    putText(bytes, notice, 61);
    bytes.push_back(role);
    bytes.push_back(applyState);
    bytes.push_back(0);
    return bytes;
}

Bytes exchange(uint32_t id, uint32_t inviting, uint32_t invited, int32_t logoA, int32_t logoB, uint8_t day,
               uint8_t status)
{
    Bytes bytes;
    putU32(bytes, id);
    putU32(bytes, inviting);
    putU32(bytes, invited);
    // The logos go out as unsigned, so the default -1 is written as 0xFFFFFFFF.
    putU32(bytes, uint32_t(logoA));
    putU32(bytes, uint32_t(logoB));
    // The weekday and status sit either side of a zero pad byte, which brings the record to 5 x 4
    // + 3 = 23 bytes.
    bytes.push_back(day);
    bytes.push_back(0);
    bytes.push_back(status);
    return bytes;
}

// 4 + 2 + 4 + 1 + 22 + 1 + 1 + 4 + 4 + 4 + 1 + 22 = 70 bytes. Only the id, name, role and board
// vary.
Bytes member(uint32_t userId, const std::u16string& name, uint8_t role, uint8_t board)
{
    Bytes bytes;
    putU32(bytes, userId);
    putU16(bytes, 3); // face
    putU32(bytes, 0); // no custom face
    bytes.push_back(0); // vip
    putText(bytes, name, 11);
    bytes.push_back(role);
    bytes.push_back(board);
    putU32(bytes, 120); // contribution
    putU32(bytes, 45); // honour
    putU32(bytes, 0);
    bytes.push_back(5); // dan
    putText(bytes, u"2026-12-01", 11);
    return bytes;
}

Bytes rankRow(uint16_t rank, uint32_t societyId, const std::u16string& name, int32_t cups)
{
    Bytes bytes;
    putU16(bytes, rank);
    putU32(bytes, societyId);
    putText(bytes, name, 11);
    // The logo is derived from the id. For example, society 4242 gives 4242 % 28 = 14, and
    // searchRow derives it the same way.
    putU32(bytes, societyId % 28); // logo
    // Three zero bytes separate the logo from the listed flag, which brings the row to 47 bytes.
    bytes.insert(bytes.end(), 3, 0);
    putU32(bytes, 1); // listed
    putU32(bytes, uint32_t(cups));
    putU32(bytes, 0); // no institute
    return bytes;
}

Bytes searchRow(uint32_t societyId, const std::u16string& name, uint16_t members)
{
    Bytes bytes;
    putU32(bytes, societyId);
    putText(bytes, name, 11);
    putU32(bytes, societyId % 28); // logo
    putU32(bytes, 6); // cups
    putU16(bytes, members);
    return bytes;
}

Bytes recruitRow(uint32_t societyId, const std::u16string& name, uint16_t members, const std::u16string& text)
{
    // The recruit row is the 36-byte search row plus a 31-unit text: 36 + 62 = 98.
    Bytes bytes = searchRow(societyId, name, members);
    putText(bytes, text, 31);
    return bytes;
}

Bytes fundRow(uint8_t kind, const std::u16string& operatorName, int32_t change, const std::u16string& reason)
{
    Bytes bytes;
    bytes.push_back(kind);
    putText(bytes, operatorName, 11);
    // The receiver is always the same society name, whatever the operator.
    putText(bytes, u"黑白社", 11);
    // A negative change is sent as its two's-complement u32, so -500 becomes 0xFFFFFE0C.
    putU32(bytes, uint32_t(change));
    putText(bytes, reason, 32);
    putText(bytes, u"2026-12-01 20:30", 20);
    return bytes;
}

// The array references fix exactly twelve ids per side. The layout is 48 + 48 + a zero u16 + the
// state byte = 99.
Bytes challengeOverview(const uint32_t (&first)[12], const uint32_t (&second)[12], uint8_t state)
{
    Bytes bytes;
    for (uint32_t id : first) putU32(bytes, id);
    for (uint32_t id : second) putU32(bytes, id);
    putU16(bytes, 0);
    bytes.push_back(state);
    return bytes;
}

Bytes instituteChallenge(uint32_t institute, const uint8_t (&results)[4], uint8_t winner)
{
    Bytes bytes;
    putU32(bytes, institute);
    bytes.push_back(0); // players by name
    putU32(bytes, 50);
    putU32(bytes, 2);
    putU32(bytes, 601); // resident
    putU32(bytes, 3);
    putU32(bytes, 601); // challenger
    putU32(bytes, 602); // defender
    putU32(bytes, 3);
    putU32(bytes, 8);
    putU16(bytes, 0);
    bytes.push_back(7); // rule
    putU32(bytes, 3001); // match id
    putText(bytes, u"张三", 11);
    // An empty text 33 units wide zero-fills the three remaining player-name slots after the first
    // name.
    putText(bytes, u"", 11 * 3);
    putText(bytes, u"李四", 11);
    putText(bytes, u"", 11 * 3);
    bytes.insert(bytes.end(), 32, 0);
    // The four result bytes come in array order, with the winner last. Counted from the top, the
    // total is 44 + 176 + 32 + 4 + 1 = 257.
    for (uint8_t result : results) bytes.push_back(result);
    bytes.push_back(winner);
    return bytes;
}

Bytes challengeApplication(uint16_t position, uint32_t institute, const std::u16string& name, int32_t activity)
{
    Bytes bytes;
    // 2 + 4 zero + 4 + 22 + 1 + 4 + 1 = 38 bytes.
    putU16(bytes, position);
    bytes.insert(bytes.end(), 4, 0);
    putU32(bytes, institute);
    putText(bytes, name, 11);
    bytes.push_back(0);
    putU32(bytes, uint32_t(activity));
    bytes.push_back(0);
    return bytes;
}

Bytes exchangeStage(uint8_t stage)
{
    // The stage byte is followed by four zero bytes, making 5.
    return Bytes{stage, 0, 0, 0, 0};
}

Bytes exchangeMatch(uint32_t inviting, uint32_t invited, uint8_t status)
{
    Bytes bytes;
    // The fixed head and counts make 40 bytes. Four name fields (22 + 154 twice) and 64 trailing
    // zeros bring the total to 456.
    putU32(bytes, 70);
    putU32(bytes, inviting);
    putU32(bytes, invited);
    putU32(bytes, 3);
    putU32(bytes, 8);
    bytes.push_back(5); // Friday
    bytes.push_back(4); // a side
    bytes.push_back(7); // rule
    putU32(bytes, 0); // flags
    bytes.push_back(status);
    putU32(bytes, 0); // no records yet
    bytes.insert(bytes.end(), 8, 4); // no results
    putText(bytes, u"甲一", 11);
    putText(bytes, u"", 11 * 7);
    putText(bytes, u"乙一", 11);
    putText(bytes, u"", 11 * 7);
    bytes.insert(bytes.end(), 64, 0);
    return bytes;
}

Bytes application(uint32_t userId, const std::u16string& name)
{
    Bytes bytes;
    putU32(bytes, userId);
    putText(bytes, name, 11);
    bytes.push_back(4); // dan
    Bytes time;
    // The time fills a 34-unit field plus one zero byte. Together with 27 bytes in front and 3
    // zeros behind, that gives 99.
    putText(time, u"2026-12-13 20:15", 34);
    time.push_back(0);
    bytes.insert(bytes.end(), time.begin(), time.end());
    bytes.insert(bytes.end(), 3, 0);
    return bytes;
}

Bytes refused(const std::u16string& text)
{
    Bytes bytes;
    putU32(bytes, 0);
    // No length or terminator follows the zero u32, so the text's length is implied by the message
    // size. A 3-unit text gives 4 + 6 = 10 bytes.
    for (char16_t unit : text) putU16(bytes, uint16_t(unit));
    return bytes;
}

void answerMySociety(TestServer& server, const Bytes& reply)
{
    // The request and the reply share class 4 sub 500, and every 4/500 gets the same bytes.
    server.on(4, 500, Behaviour().reply(4, 500, reply));
}

Bytes chatEvent(const ChatEvent& event)
{
    // The head before the text is 57 bytes: 4+1+2+2+4+4+1+1+2+4+22+4+2+2+2.
    Bytes bytes;
    LoginBehaviours::putU32(bytes, event.id);
    bytes.push_back(event.kind);
    LoginBehaviours::putU16(bytes, event.hour);
    LoginBehaviours::putU16(bytes, event.minute);
    LoginBehaviours::putU32(bytes, event.sender);
    LoginBehaviours::putU32(bytes, event.society);
    bytes.push_back(event.role);
    bytes.push_back(event.memberLevel);
    LoginBehaviours::putU16(bytes, event.face);
    LoginBehaviours::putU32(bytes, event.faceVersion);
    LoginBehaviours::putText(bytes, event.nickname, 11);
    LoginBehaviours::putU32(bytes, event.recordId);
    LoginBehaviours::putU16(bytes, event.server);
    LoginBehaviours::putU16(bytes, event.table);
    // The length counts UTF-16 units, not bytes: a 5-unit text writes 5, then 10 bytes of units.
    LoginBehaviours::putU16(bytes, uint16_t(event.text.size()));
    for (char16_t unit : event.text) LoginBehaviours::putU16(bytes, uint16_t(unit));
    return bytes;
}

} // namespace SocietyBehaviours
