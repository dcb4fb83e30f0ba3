// The online presents on the room's connection: the plaza's present panel
// asks through the room; the session sends and reads (RoomPresentModel.cpp).

#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"

void RoomLayer::queryOnlinePresent()
{
    _session.presents().query();
}

void RoomLayer::claimOnlinePresent()
{
    _session.presents().claim(plazaRolesOf(_host));
}
