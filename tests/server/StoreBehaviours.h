#pragma once
// The plaza server's store (main 14) and payment (main 40) messages, laid
// out byte by byte, independently of the client's records.
//
//   StoreBehaviours::answerGoodsAndBag(server, {StoreBehaviours::goods(61, 3, 120, 1)}, {{61, 2}});
//   server.on(14, 103, Behaviour().reply(14, 105, StoreBehaviours::bought(61, 3, 120, 1)));

#include "tests/server/Bytes.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class TestServer;

namespace StoreBehaviours {

// One 11-byte goods record; flags 1 (offered on channel 0), sale status 3.
Bytes goods(uint16_t item, uint8_t category, uint32_t price, uint8_t currency, uint8_t saleStatus = 3,
            uint16_t flags = 1);
// 14/100: the record count, then the records.
Bytes goodsList(const std::vector<Bytes>& records);
// 14/101: {item, count} entries.
Bytes bag(const std::vector<std::pair<uint16_t, uint16_t>>& entries);
// 14/102: gold, silver.
Bytes balances(uint32_t gold, uint32_t silver);
// 14/105: item, count, unit price, currency.
Bytes bought(uint16_t item, uint16_t count, uint32_t price, uint8_t currency);
// 14/106: item, count used, silver and charm gained, member level and days,
// five collection card ids (0: none).
Bytes used(uint16_t item, uint16_t count, uint32_t silver, uint32_t charm, uint8_t memberLevel, uint16_t memberDays,
           const std::array<uint16_t, 5>& cards);
// 40/210: the order number and three unread bytes.
Bytes orderCreated(uint32_t orderNumber);

// 14/100 -> 14/100 with the goods; 14/101 -> 14/101 with the bag.
void answerGoodsAndBag(TestServer& server, const std::vector<Bytes>& records,
                       const std::vector<std::pair<uint16_t, uint16_t>>& entries);

} // namespace StoreBehaviours
