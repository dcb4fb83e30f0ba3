// A table window's share and guide buttons, through the host to the society
// chat and the plaza's guide. Its avatar and guest-seat clicks ask for the
// user's details as its user menu does (RoomLayerTableMenus.cpp).

#include "screens/room/RoomLayer.h"

#include "screens/room/IRoomHost.h"

void RoomLayer::shareTableGame(uint16_t tableIdOrNone)
{
    if (IPlazaNavigator* plaza = plazaNavigator(_host)) plaza->shareCurrentGame(_session.gameServer(), tableIdOrNone);
}

void RoomLayer::showGuidePanel()
{
    if (IPlazaNavigator* plaza = plazaNavigator(_host)) plaza->switchPanel(PlazaPanelId::Guide);
}
