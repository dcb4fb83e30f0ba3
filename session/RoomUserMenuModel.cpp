/*
 * Keeps what the room's user menus leave on the session. Each details request sets a one-shot
 * flag, which takeShowProfile reads and clears. Each kick request sends a message through the
 * session and records the user in a list without duplicates.
 */
#include "session/RoomUserMenuModel.h"

#include "session/RoomCatalogue.h"
#include "session/RoomSession.h"

#include <algorithm>

void RoomUserMenuModel::requestUserDetails(uint32_t userId)
{
    _showProfileOnNextRecord = true;
    _session.request(room::kMainUser, room::kSubUserDetails, &userId, sizeof userId);
}

bool RoomUserMenuModel::takeShowProfile()
{
    const bool shown = _showProfileOnNextRecord;
    _showProfileOnNextRecord = false;
    return shown;
}

bool RoomUserMenuModel::askUserToLeave(uint32_t userId, uint16_t tableId)
{
    if (_session.users().FindUserById(userId)) {
        // A user already listed is not added again, but the kick request still goes out each time.
        if (!isAskedToLeave(userId)) _askedToLeave.push_back(userId);
        const KickFromTableRequest request{userId, tableId};
        _session.request(room::kMainUser, room::kSubKickFromTable, &request, sizeof request);
    }
    return true;
}

bool RoomUserMenuModel::isAskedToLeave(uint32_t userId) const
{
    return std::find(_askedToLeave.begin(), _askedToLeave.end(), userId) != _askedToLeave.end();
}
