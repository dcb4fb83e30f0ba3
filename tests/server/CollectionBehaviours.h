#pragma once
// The plaza server's card collection (main 12), laid out byte by byte,
// independently of the client's records.
//
//   CollectionBehaviours::answerCollection(server, {{11, 2}, {12, 1}}, {{3, 1}});
//   CollectionBehaviours::answerRedeem(server, CollectionBehaviours::redeemed(2, 0, 3000, 300, 0, 50));
//   server.send(12, 405, CollectionBehaviours::cardGained(13, 1));

#include "tests/server/Bytes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TestServer;

namespace CollectionBehaviours {

using Cards = std::vector<std::pair<uint16_t, uint16_t>>; // card id, count
using SetCounts = std::vector<std::pair<uint16_t, uint16_t>>; // set id, redeem count

// 12/400: {card id, count} records.
Bytes cardList(const Cards& cards);
// 12/401: eight set ids then their eight counts; entries not given are set 0.
Bytes setStates(const SetCounts& sets);
// 12/403: set, gold, silver, experience, loveliness, popularity and two unread bytes.
Bytes redeemed(uint8_t setId, int32_t gold, int32_t silver, uint16_t experience, uint16_t loveliness,
               uint16_t popularity);
// 12/404: four unread bytes, then the text in 32 units.
Bytes redeemRefused(const std::u16string& text);
// 12/405: card id, count.
Bytes cardGained(uint16_t cardId, uint16_t count);

// 12/400 -> 12/400 with the cards, then 12/401 with the redeem counts.
void answerCollection(TestServer& server, const Cards& cards, const SetCounts& sets);
// 12/402 -> the given 403 or 404 body (by its size).
void answerRedeem(TestServer& server, const Bytes& reply);

} // namespace CollectionBehaviours
