#pragma once
// What the room needs of the main scene: its popups in the main
// scene's queue; new table windows; and the plaza's roles, which the room
// reaches directly (its map, panels, award popup, item-use panels, presents
// and banner). The main scene hands itself in.

#include "common/IPlazaInventory.h"
#include "common/IPlazaNavigator.h"
#include "common/IPlazaPresents.h"
#include "common/IPlazaRequests.h"
#include "common/IPlazaScreen.h"
#include "common/PlazaRoles.h"

#include <cstdint>

class ITableWindow;
class PopupLayer;

class IRoomHost {
public:
    using AwardItems = IPlazaInventory::AwardItems;
    using FlaggedAwardItem = IPlazaInventory::FlaggedAwardItem;
    static constexpr uint32_t kNoPresent = IPlazaPresents::kNoPresent;

    virtual ~IRoomHost() = default;
    // The plaza's roles; null pointers while there is no plaza.
    virtual const PlazaRoles& plazaRoles() = 0;

    // Queues the popup (GameLayer::addPopup).
    virtual void addPopup(PopupLayer* popup) = 0;
    // A new table window, autoreleased (the main scene makes the table
    // screen's); the room adds it to its screen. Null: no window.
    virtual ITableWindow* createTableWindow() = 0;
};

// The plaza's roles of a host; null without a host or a plaza.
inline IPlazaNavigator* plazaNavigator(IRoomHost* host)
{
    return host ? host->plazaRoles().navigator : nullptr;
}
inline IPlazaInventory* plazaInventory(IRoomHost* host)
{
    return host ? host->plazaRoles().inventory : nullptr;
}
inline IPlazaScreen* plazaScreen(IRoomHost* host)
{
    return host ? host->plazaRoles().screen : nullptr;
}
inline IPlazaPresents* plazaPresents(IRoomHost* host)
{
    return host ? host->plazaRoles().presents : nullptr;
}
inline IPlazaRequests* plazaRequests(IRoomHost* host)
{
    return host ? host->plazaRoles().requests : nullptr;
}
// All of them; null without a host.
inline const PlazaRoles* plazaRolesOf(IRoomHost* host)
{
    return host ? &host->plazaRoles() : nullptr;
}
