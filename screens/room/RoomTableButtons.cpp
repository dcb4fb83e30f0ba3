// A table window's avatar and guest-seat clicks: the user-details query on
// the room connection, answered by the profile of the next user record.

#include "screens/room/RoomLayer.h"

void RoomLayer::requestUserDetails(uint32_t userId)
{
    _showProfileOnNextRecord = true;
    sendRequest(3, 20, &userId, sizeof userId);
}
