#include "tests/server/SocietyBehaviours.h"

#include "tests/server/Behaviour.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/TestServer.h"

namespace SocietyBehaviours {

using LoginBehaviours::putText;
using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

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
    Bytes bytes = id ? society(id, name) : Bytes(167, 0);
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
    putU32(bytes, uint32_t(logoA));
    putU32(bytes, uint32_t(logoB));
    bytes.push_back(day);
    bytes.push_back(0);
    bytes.push_back(status);
    return bytes;
}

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
    putU32(bytes, societyId % 28); // logo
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
    Bytes bytes = searchRow(societyId, name, members);
    putText(bytes, text, 31);
    return bytes;
}

Bytes fundRow(uint8_t kind, const std::u16string& operatorName, int32_t change, const std::u16string& reason)
{
    Bytes bytes;
    bytes.push_back(kind);
    putText(bytes, operatorName, 11);
    putText(bytes, u"黑白社", 11);
    putU32(bytes, uint32_t(change));
    putText(bytes, reason, 32);
    putText(bytes, u"2026-12-01 20:30", 20);
    return bytes;
}

Bytes application(uint32_t userId, const std::u16string& name)
{
    Bytes bytes;
    putU32(bytes, userId);
    putText(bytes, name, 11);
    bytes.push_back(4); // dan
    Bytes time;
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
    for (char16_t unit : text) putU16(bytes, uint16_t(unit));
    return bytes;
}

void answerMySociety(TestServer& server, const Bytes& reply)
{
    server.on(4, 500, Behaviour().reply(4, 500, reply));
}

} // namespace SocietyBehaviours
