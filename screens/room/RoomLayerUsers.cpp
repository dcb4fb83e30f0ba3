// The room's users: the session reads their records and keeps them
// (RoomSessionUsers.cpp), the user panel's view part shows them and is the
// users manager's sink (RoomUserListViewUsers.cpp). What is left here: the
// user records' hook that tests watch, faces and relations.

#include "common/IClientUserItem.h"
#include "common/ITableWindow.h"
#include "screens/room/RoomLayer.h"
#include "widgets/UserListControl.h"

void RoomLayer::onUserRecordMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    _userListView.onUserRecordMessage(sub, body, size);
}

// ---- faces and relations ----

void RoomLayer::onCustomFaceChanged(uint32_t userId, uint32_t version)
{
    IClientUserItem* user = _session.users().FindUserById(userId);
    if (!user) return;
    _session.users().UpdateUserFaceVersion(user, version);
    _session.refreshTableRowOf(user->TableId(), user->ChairId());
    if (_session.isPairingRoom()) _pairingView->refreshRecommendedGameFaces();
}

void RoomLayer::refreshUserRows(uint32_t userId)
{
    if (_userListView.getUserList()) _userListView.getUserList()->updateRelationship(userId);
    for (ITableWindow* window : _tableWindows->getTableWindows()) window->refreshUserRelation(userId);
}
