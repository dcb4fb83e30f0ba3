/*
 * Builds pairing and room-notice bodies as little-endian byte vectors and registers the pairing
 * answer on a TestServer. seatOnPairRequest reuses TableBehaviours' user-status layout. The other
 * builders append fields in wire order with the login integer helpers.
 */
#include "tests/server/PairingBehaviours.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TestServer.h"

namespace PairingBehaviours {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

void seatOnPairRequest(TestServer& server, uint32_t userId, uint16_t table, uint16_t chair)
{
    TableBehaviours::UserStatusFields seated;
    seated.userId = userId;
    seated.table = table;
    seated.chair = chair;
    // Only these four fields are set here; the rest keep the values UserStatusFields gives them.
    seated.status = 2;
    server.on(3, 12, Behaviour().reply(3, 104, TableBehaviours::userStatus(seated)));
}

namespace {

void putPairingUnits(Bytes& bytes, const std::u16string& text, size_t units)
{
    // Writes exactly `units` words, so a nickname of 11 or more units leaves no NUL.
    for (size_t i = 0; i < units; ++i) putU16(bytes, i < text.size() ? text[i] : 0);
}

} // namespace

Bytes recommendedGame(const RecommendedGameFields& f)
{
    Bytes bytes;
    putU16(bytes, f.tableId);
    // Each paired field writes both players before the next field: ids 8 bytes, nicknames 44, dans
    // 2, faces 4, levels 2 and versions 8. With the table, watchers and stage, the record comes to
    // 73 bytes.
    for (uint32_t id : f.userIds) putU32(bytes, id);
    for (const std::u16string& name : f.nicknames) putPairingUnits(bytes, name, 11);
    for (uint8_t dan : f.dans) bytes.push_back(dan);
    for (uint16_t face : f.faceIds) putU16(bytes, face);
    for (uint8_t level : f.memberLevels) bytes.push_back(level);
    for (uint32_t version : f.faceVersions) putU32(bytes, version);
    putU16(bytes, f.watchers);
    bytes.push_back(f.betStage);
    return bytes;
}

Bytes recommendedCounts(uint16_t table, uint16_t watchers, uint8_t stage)
{
    Bytes bytes;
    putU16(bytes, table);
    putU16(bytes, watchers);
    bytes.push_back(stage);
    return bytes;
}

Bytes systemMessage(uint16_t flags, uint16_t table, const std::u16string& text, int count1, uint16_t count2)
{
    // With defaults, u"abcd" gives count 1 = 5, so 12 header bytes plus 10 text bytes make 22. An
    // explicit count 1 below the text's length cuts the text.
    const uint16_t first = count1 < 0 ? uint16_t(text.size() + 1) : uint16_t(count1);
    Bytes bytes;
    putU16(bytes, flags);
    putU16(bytes, 0);
    putU16(bytes, table);
    putU16(bytes, first);
    putU16(bytes, 0);
    putU16(bytes, count2);
    putPairingUnits(bytes, text, size_t(first) + count2);
    return bytes;
}

} // namespace PairingBehaviours
