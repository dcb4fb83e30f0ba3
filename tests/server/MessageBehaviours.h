#pragma once
// The plaza server's mail (main 7) and bet records (main 15 sub 100), laid
// out byte by byte, independently of the client's records.
//
//   server.on(7, 110, Behaviour().reply(7, 110, MessageBehaviours::list({MessageBehaviours::row(1, 0, 0, u"奖励")})));

#include "tests/server/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace MessageBehaviours {

// One 82-byte list row: id, kind, read flag, title (20 units), sender id.
Bytes row(uint32_t messageId, uint8_t kind, uint8_t read, const std::u16string& title, uint32_t senderId = 0);
Bytes list(const std::vector<Bytes>& rows);
// One 319-byte message: id, sender (17 units), 4 item ids, 4 counts, claimed flag, content (100 units).
Bytes content(uint32_t messageId, const std::u16string& sender, const std::vector<uint32_t>& itemIds,
              const std::vector<uint32_t>& counts, uint8_t claimed, const std::u16string& text);
// 36 bytes: an unread word, 4 item ids, 4 counts.
Bytes claimResult(const std::vector<uint32_t>& itemIds, const std::vector<uint32_t>& counts);
// One 151-byte bet record filled with that byte.
Bytes betRecord(uint8_t fill);

} // namespace MessageBehaviours
