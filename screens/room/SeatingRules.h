#pragma once
// Seating and table windows apart from the widgets (their wire records are
// in the room catalogue, the seat requests, checks and quick join's seat
// search on the seating model): the voice records, the invitation text and
// the order in which a server table message reaches the open windows.

#include "session/RoomCatalogue.h"
#include "session/RoomSeatingModel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace room {

constexpr size_t kMaxTableBody = 65272; // longest server table message passed on

// Voice roles: 1 listener, 2 guest, 3 anchor.
VoiceJoinedRecord makeVoiceJoined(uint16_t table, uint32_t ownId, uint16_t ownChair, uint8_t role, uint8_t memberId,
                                  uint16_t chair);
// Roles 1 and 2 only; false for any other.
bool makeVoiceRoleChanged(uint16_t table, uint32_t ownId, uint8_t role, uint8_t memberId, uint16_t chair,
                          VoiceRoleRecord& record);
VoiceQuitRecord makeVoiceQuit(uint16_t table, uint32_t ownId, uint16_t ownChair, uint8_t role, uint8_t memberId);

// "[ nick ]邀请您加入[ 第N桌 ]进行...对局，是否同意？", kind 2 a paid lesson.
std::u16string invitationText(const std::u16string& inviter, uint16_t table, uint8_t kind);
// "第N桌 " with its trailing blank.
std::u16string tableTitle(uint16_t table);

// The windows a server table message goes to: the own seat's table, then the
// watched tables in slot order; each table once (a window that got a move
// twice would ask to resynchronise).
std::vector<uint16_t> deliveryTables(uint16_t ownTable, const uint16_t (&watched)[5]);

} // namespace room
