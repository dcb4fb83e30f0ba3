// The plaza's voice chat reaches the table windows through the room (see
// RoomTableWindows.h).

#include "screens/room/RoomTableWindows.h"

#include "common/ITableWindow.h"

bool RoomTableWindows::showVoiceMembers(uint16_t tableId, const uint32_t* pairs, uint32_t count)
{
    ITableWindow* window = findTable(tableId);
    if (!window) return false;
    window->onVoiceMembersSpeaking(pairs, count);
    return true;
}
