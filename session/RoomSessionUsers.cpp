// The room's users on the session: the user records of main 3 read as the
// player may see them and taken into the users manager, the table list's
// chairs, and the requests that ask a user away from the own table. The
// manager's sink, a view part, shows what changed.

#include "session/RoomSession.h"

#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/RoomTableRecords.h"
#include "common/UserRecordUpdates.h"
#include "common/WireRead.h"
#include "session/RoomUserRules.h"

namespace {

constexpr uint32_t kSessionUsersAnonymous = 0x80; // the room option

uint32_t sessionLoggedInUserId()
{
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
}

} // namespace

roomusers::Viewer RoomSession::userViewer() const
{
    // A missing own user item is not privileged.
    return {(_roomOptions & kSessionUsersAnonymous) != 0, sessionLoggedInUserId(),
            _ownUserItem && _ownUserItem->PrivilegeRank() != 0};
}

bool RoomSession::isPairingRoom() const
{
    return _roomKind == 1 || _roomKind == 2;
}

uint16_t RoomSession::ownTableId() const
{
    return _ownUserItem ? _ownUserItem->TableId() : kInvalidTableId;
}

// ---- the user records ----

bool RoomSession::readUserRecord(uint16_t sub, const uint8_t* body, uint16_t size, tagUserData& record) const
{
    if (sub == roomusers::kSubUserEntered) return roomusers::readUserEntered(body, size, userViewer(), record);
    if (sub == roomusers::kSubUserInfo) return roomusers::readUserInfo(body, size, userViewer(), record);
    return false;
}

RoomSession::UserAdmission RoomSession::admitUser(uint16_t sub, const tagUserData& record)
{
    UserAdmission admission;
    if (sub == roomusers::kSubUserEntered) {
        if (isPairingRoom()) {
            _users.AddOrUpdateUser(&record);
            return admission;
        }
        // A record for a user the room has does not change him.
        bool added = false;
        admission.arrived = _users.AddUserIfAbsent(&record, added);
        admission.counted = true;
        return admission;
    }
    bool added = false;
    IClientUserItem* user = _users.AddUserIfAbsent(&record, added);
    if (!added) {
        // The whole record, silently: the details reply of a user menu. Only
        // the table list's row shows his new data at once.
        const uint16_t tableId = user->TableId(), chairId = user->ChairId();
        static_cast<CClientUserItem*>(user)->SetUserData(record);
        refreshTableRowOf(tableId, chairId);
        if (record.tableId != tableId) refreshTableRowOf(record.tableId, record.chairId);
        admission.showProfile = _userMenus.takeShowProfile();
        return admission;
    }
    admission.arrived = user;
    admission.counted = !isPairingRoom();
    return admission;
}

void RoomSession::applyUserScore(const uint8_t* body, uint16_t size)
{
    if (size < sizeof(UserScoreUpdate)) return;
    const auto update = readAt<UserScoreUpdate>(body);
    IClientUserItem* user = _users.FindUserById(update.userId);
    if (!user) return;
    if (!roomusers::seesInFull(userViewer(), user->UserId(), user->PrivilegeRank())) return;
    _users.UpdateUserScore(user, &update.score);
}

bool RoomSession::applyUserStatus(const uint8_t* body, uint16_t size)
{
    if (size < sizeof(UserStatusUpdate)) return false;
    const auto update = readAt<UserStatusUpdate>(body);
    IClientUserItem* user = _users.FindUserById(update.userId);
    if (!user) return false;
    if (update.status.status.userStatus == roomusers::kStatusLeft) {
        _users.RemoveUser(user);
        return !isPairingRoom();
    }
    _users.UpdateUserStatus(user, &update.status);
    return false;
}

IClientUserItem* RoomSession::applyUserTitle(const uint8_t* body, uint16_t size)
{
    if (size != sizeof(UserTitleUpdate)) return nullptr;
    const auto update = readAt<UserTitleUpdate>(body);
    IClientUserItem* user = _users.FindUserById(update.userId);
    if (!user) return nullptr;
    user->SetTitleBits(update.titleBits);
    user->SetWornTitle(update.wornTitle);
    return user;
}

IClientUserItem* RoomSession::applyRefuseFlags(const uint8_t* body, uint16_t size)
{
    if (size != sizeof(UserRefuseUpdate)) return nullptr;
    const auto update = readAt<UserRefuseUpdate>(body);
    IClientUserItem* user = _users.FindUserById(update.userId);
    if (!user) return nullptr;
    user->SetUserValue(update.refuseFlags);
    return user;
}

// ---- chairs and removals ----

void RoomSession::placeInChair(IClientUserItem* item, uint16_t tableId, uint16_t chairId)
{
    if (roomusers::seatInList(tableId, chairId, _tables.size())) _tables.setChairUser(tableId, chairId, item);
}

void RoomSession::clearChairOf(IClientUserItem* item, uint16_t tableId, uint16_t chairId)
{
    if (!roomusers::seatInList(tableId, chairId, _tables.size())) return;
    if (_tables.getChairUser(tableId, chairId) == item) _tables.setChairUser(tableId, chairId, nullptr);
}

void RoomSession::refreshTableRowOf(uint16_t tableId, uint16_t chairId)
{
    if (!roomusers::seatInList(tableId, chairId, _tables.size())) return;
    if (tagGameListItem* entry = _tables.findItem(tableId)) _tables.updateTableItem(*entry);
}

void RoomSession::sendRemovalRequest(uint16_t sub, uint16_t tableId, uint16_t chairId, uint32_t otherUserId)
{
    const TableRemovalRequest removal{tableId, chairId, sessionLoggedInUserId(), otherUserId};
    request(room::kMainUser, sub, &removal, sizeof removal);
}
