// The table window's user menu reaches the room for what only the room can
// do: its connection, its host's plaza panels and its whisper view.

#include "screens/room/RoomLayer.h"

#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/IClientUserItem.h"
#include "screens/room/IRoomHost.h"

void RoomLayer::requestUserDetails(uint32_t userId)
{
    _session.userMenus().requestUserDetails(userId);
}

void RoomLayer::showUserSociety(uint32_t societyId)
{
    // Unlike the room's menu, the table's leaves the panel's state alone.
    if (IPlazaNavigator* plaza = plazaNavigator(_host)) plaza->showSociety(societyId, false);
}

void RoomLayer::showUserRecords(uint32_t userId)
{
    if (IPlazaNavigator* plaza = plazaNavigator(_host)) plaza->queryUserManuals(userId);
}

void RoomLayer::openUserGifts(uint32_t userId)
{
    if (IPlazaInventory* inventory = plazaInventory(_host)) inventory->openGiftPanel(userId);
}

void RoomLayer::sendUserRelationRequest(uint16_t sub, uint32_t otherId)
{
    if (sub != 102 && sub != 107) return;
    uint32_t ownId = _session.ownUserItem() ? _session.ownUserItem()->UserId() : 0;
    if (CGlobalUserInfo::instance) ownId = CGlobalUserInfo::instance->user().userId;
    const uint32_t body[2] = {ownId, otherId};
    if (IPlazaRequests* plaza = plazaRequests(_host))
        plaza->sendPlazaRequest(room::kPlazaMainRelation, sub, body, sizeof body);
}

void RoomLayer::whisperFromMenu(uint32_t userId, const std::u16string& text)
{
    _userMenuView.onWhisperInput(1, text, userId);
}
