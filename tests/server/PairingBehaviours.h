#pragma once
// The game server's side of automatic pairing and its room notices, for
// tests: the pairing answer, recommended-game records and system messages
// laid out byte by byte (independently of the client's records).
//
//   PairingBehaviours::seatOnPairRequest(server, 1001, 12, 1);  // 3/12 -> 3/104 at table 12
//   server.send(10, 1, PairingBehaviours::recommendedGame(fields));   // 73 bytes
//   server.send(1000, 1, PairingBehaviours::systemMessage(0x0003, 0, u"维护通知"));

#include "tests/server/Bytes.h"

#include <cstdint>
#include <string>

class TestServer;

namespace PairingBehaviours {

// 3/12 (a pairing request) -> 3/104: the user seated (status 2) at that
// table and chair.
void seatOnPairRequest(TestServer& server, uint32_t userId, uint16_t table, uint16_t chair);

// One 73-byte record of main 10.
struct RecommendedGameFields {
    uint16_t tableId = 0;
    uint32_t userIds[2] = {0, 0};
    std::u16string nicknames[2]; // at most 11 units; 11 leave no NUL
    uint8_t dans[2] = {0, 0};
    uint16_t faceIds[2] = {0, 0};
    uint8_t memberLevels[2] = {0, 0};
    uint32_t faceVersions[2] = {0, 0};
    uint16_t watchers = 0;
    uint8_t betStage = 0;
};
Bytes recommendedGame(const RecommendedGameFields& fields);
// Sub 3: {table, watchers, stage}.
Bytes recommendedCounts(uint16_t table, uint16_t watchers, uint8_t stage);

// 1000/1: flags, an unread word, the table, count 1, an unread word, count
// 2 (count 1 + count 2 units of text follow, the text NUL-padded to them).
// count1 < 0 takes the text's length plus its NUL.
Bytes systemMessage(uint16_t flags, uint16_t table, const std::u16string& text, int count1 = -1, uint16_t count2 = 0);

} // namespace PairingBehaviours
