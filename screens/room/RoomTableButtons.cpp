// A table window's avatar and guest-seat clicks (the user-details query on
// the room connection, answered by the profile of the next user record) and
// its share button (through the host to the society chat).

#include "screens/room/RoomLayer.h"

#include "screens/room/IRoomHost.h"

void RoomLayer::requestUserDetails(uint32_t userId)
{
    _showProfileOnNextRecord = true;
    sendRequest(3, 20, &userId, sizeof userId);
}

void RoomLayer::shareTableGame(uint16_t tableIdOrNone)
{
    if (_host) _host->shareCurrentGame(_gameServer, tableIdOrNone);
}

void RoomLayer::showGuidePanel()
{
    if (_host) _host->showGuidePanel();
}
