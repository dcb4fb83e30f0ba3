/*
 * Keeps the room's users in arrival order under their own items, with an id index beside them,
 * taking items from the room pool. A newcomer's relation and companion bytes come from the
 * companion store when it has the user, and the sink hears of each addition, removal and change.
 * RemoveAllSilently and the destructor return items with no sink calls and no clearing.
 */
#include "common/CPlazaUserManager.h"

#include "common/CClientUserItem.h"
#include "common/IUserInformation.h"
#include "common/IUserManagerSink.h"
#include "common/UserItemPool.h"
#include "common/UserRecordUpdates.h"

#include <cstring>

CPlazaUserManager::~CPlazaUserManager()
{
    RemoveAllSilently();
}

void CPlazaUserManager::RemoveAllSilently()
{
    for (size_t i = 0; i < _users.size(); ++i) UserItemPool::roomPool().giveBack(_users.at(i));
    _users.clear();
    _byId.clear();
}

IClientUserItem* CPlazaUserManager::AddOrUpdateUser(const tagUserData* record)
{
    bool added = false;
    IClientUserItem* item = AddUserIfAbsent(record, added);
    // Only a user already known gets the record rewritten; AddUserIfAbsent has already filled a
    // new one.
    if (item && !added) static_cast<CClientUserItem*>(item)->SetUserData(*record);
    return item;
}

IClientUserItem* CPlazaUserManager::AddUserIfAbsent(const tagUserData* record, bool& added)
{
    // Reset first so a null record reports false.
    added = false;
    if (!record) return nullptr;
    // A known user is returned as is, with its record unchanged.
    if (CClientUserItem* known = _byId.find(record->userId)) return known;

    added = true;
    CClientUserItem* item = UserItemPool::roomPool().take();
    _users.append(item, item);
    _byId.add(record->userId, item);

    tagCompanionInfo* companion = _pCompanionStore ? _pCompanionStore->FindCompanion(record->userId) : nullptr;
    if (companion) {
        item->SetRelation(companion->relation);
        item->SetCompanionData(companion->companionData);
    } else {
        // Without a store entry, only the first text unit of the companion bytes is zeroed; the
        // rest keeps what the pooled item last held.
        item->SetRelation(0);
        uint8_t companionData[IClientUserItem::kCompanionDataSize];
        std::memcpy(companionData, item->CompanionData(), sizeof companionData);
        companionData[0] = companionData[1] = 0; // the first text unit
        item->SetCompanionData(companionData);
    }

    item->SetUserData(*record);
    // The sink hears of the user before the store is told about a changed nickname.
    if (_pSink) _pSink->OnUserAdded(item);

    // When the nickname in the store differs from the record's, the store is handed the item with
    // the relation it already had.
    if (companion && !nicknameEquals(*record, companion->nickname)) {
        _pCompanionStore->UpdateCompanion(item, companion->relation);
    }
    return item;
}

bool CPlazaUserManager::RemoveUser(IClientUserItem* item)
{
    CClientUserItem* removed = nullptr;
    // An item not in the list is left alone and false is returned.
    if (!_users.remove(item, &removed)) return false;
    _byId.remove(removed->UserId(), removed);
    // Idle only once the sink has read it and it is cleared: a sink that lets
    // someone in while it hears of the leaver would otherwise be handed this
    // very item and then see the newcomer wiped.
    if (_pSink) _pSink->OnUserRemoved(removed);
    removed->ClearUserData();
    UserItemPool::roomPool().giveBack(removed);
    return true;
}

bool CPlazaUserManager::UpdateUserScore(IClientUserItem* item, const tagUserScore* score)
{
    return updateUserScore(item, score, _pSink);
}

bool CPlazaUserManager::UpdateUserStatus(IClientUserItem* item, const tagUserStatus* status)
{
    if (!item || !status) return false;
    tagUserData& record = *item->UserData();
    const tagUserOldStatus old = oldStatusOf(record);
    applyStatus(record, *status);
    if (_pSink) _pSink->OnUserStatusChanged(item, &old);
    return true;
}

bool CPlazaUserManager::UpdateUserStatus(IClientUserItem* item, const tagUserOldStatus* status)
{
    // Uses only the inner status; the old values it carries are ignored.
    return status ? UpdateUserStatus(item, &status->status) : false;
}

bool CPlazaUserManager::UpdateUserRelation(IClientUserItem* item, const uint8_t* relation)
{
    return updateUserRelation(item, relation, _pSink);
}

bool CPlazaUserManager::UpdateUserFaceVersion(IClientUserItem* item, uint32_t version)
{
    if (!item) return false;
    item->UserData()->customFaceVersion = version;
    if (_pSink) _pSink->OnUserChanged(item);
    return true;
}

IClientUserItem* CPlazaUserManager::UserAt(uint32_t index) const
{
    // Index in arrival order; out of range gives null.
    return index < _users.size() ? _users.at(index) : nullptr;
}

IClientUserItem* CPlazaUserManager::FindUserById(uint32_t userId) const
{
    return _byId.find(userId);
}

IClientUserItem* CPlazaUserManager::FindUserByNickname(const char16_t* nickname) const
{
    for (size_t i = 0; i < _users.size(); ++i) {
        if (nicknameEquals(*_users.at(i)->UserData(), nickname)) return _users.at(i);
    }
    return nullptr;
}
