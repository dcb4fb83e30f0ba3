// The plaza's voice chat reaches the table windows through the room.

#include "common/ITableWindow.h"
#include "screens/room/RoomLayer.h"

bool RoomLayer::showVoiceMembers(uint16_t tableId, const uint32_t* pairs, uint32_t count)
{
    ITableWindow* window = findTable(tableId);
    if (!window) return false;
    window->onVoiceMembersSpeaking(pairs, count);
    return true;
}
