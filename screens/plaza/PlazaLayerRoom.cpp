// The board settings the room's settings panel changes, applied to the
// plaza's records and offline board.

#include "features/records/ManualPanel.h"
#include "screens/offline/SingleLayer.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/RoomListPanel.h"

void PlazaLayer::applyPlazaBoardSettings()
{
    if (_manualPanel && _manualPanel->isBuilt()) _manualPanel->applyHideStoneIndex();
    SingleLayer* offline = _roomListPanel && _roomListPanel->isBuilt() ? _roomListPanel->getSingleLayer() : nullptr;
    if (offline && offline->isBuilt()) offline->applySettings();
}
