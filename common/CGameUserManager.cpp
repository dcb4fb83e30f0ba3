/*
 * Keeps one table's users: seated users in four chair slots indexed by chair id, onlookers in
 * arrival order, and an id index over both. Items come from the table pool and go back to it, and
 * the sink hears of additions, removals and changes, except in ClearUsers and the destructor.
 * Whether a record is seated is decided by comparing its table id with the manager's, so the table
 * id must be set before users arrive.
 */
#include "common/CGameUserManager.h"

#include "common/CClientUserItem.h"
#include "common/IUserManagerSink.h"
#include "common/UserItemPool.h"
#include "common/UserRecordUpdates.h"

CGameUserManager::~CGameUserManager()
{
    UserItemPool& pool = UserItemPool::tablePool();
    for (size_t i = 0; i < _onlookers.size(); ++i) pool.giveBack(_onlookers.at(i));
    _onlookers.clear();
    for (auto& chair : _pChairs) {
        pool.giveBack(chair);
        chair = nullptr;
    }
    _byId.clear();
}

// Empties chairs before onlookers, with no sink calls and no ClearUserData, so pooled items keep
// their old records.
void CGameUserManager::ClearUsers()
{
    UserItemPool& pool = UserItemPool::tablePool();
    for (auto& chair : _pChairs) {
        pool.giveBack(chair);
        chair = nullptr;
    }
    for (size_t i = 0; i < _onlookers.size(); ++i) pool.giveBack(_onlookers.at(i));
    _onlookers.clear();
    _byId.clear();
}

void CGameUserManager::retire(CClientUserItem* item)
{
    _byId.remove(item->UserId(), item);
    // The item goes idle only once the sink has read it and it is cleared: a
    // sink that seats someone while it hears of the leaver would otherwise be
    // handed this very item and then see the newcomer wiped.
    if (_pSink) _pSink->OnUserRemoved(item);
    item->ClearUserData();
    UserItemPool::tablePool().giveBack(item);
}

IClientUserItem* CGameUserManager::AddOrUpdateUser(const tagUserData* record, uint8_t relation,
                                                   const void* companionData)
{
    if (!record) return nullptr;
    // A known id only has its record overwritten in place: relation and companion data stay, the
    // sink hears nothing, and the item keeps its chair or onlooker slot even if the new record
    // names another.
    if (CClientUserItem* known = _byId.find(record->userId)) {
        known->SetUserData(*record);
        return known;
    }

    const bool seated = record->tableId == _wTableId;
    // A bad chair is rejected before an item is taken, so nothing leaves the pool.
    if (seated && record->chairId >= kChairCount) return nullptr;

    // Taken before the displaced user is retired, so the item that retire gives back cannot be the
    // one handed out here.
    CClientUserItem* item = UserItemPool::tablePool().take();
    if (seated) {
        // A chair the server gives to a new user is free by now: whoever the
        // manager still has there leaves properly instead of being dropped.
        if (CClientUserItem* displaced = _pChairs[record->chairId]) {
            _pChairs[record->chairId] = nullptr;
            // Example: A sits in chair 2 and a record for B names chair 2; the sink hears A
            // removed, then B added.
            retire(displaced);
        }
        _pChairs[record->chairId] = item;
    } else {
        // Keyed by the item itself, so RemoveUser finds onlookers by identity.
        _onlookers.append(item, item);
    }
    _byId.add(record->userId, item);

    // The record, relation and companion bytes are all in place before the sink hears of the
    // newcomer.
    item->SetUserData(*record);
    item->SetRelation(relation);
    item->SetCompanionData(companionData);
    if (_pSink) _pSink->OnUserAdded(item);
    return item;
}

bool CGameUserManager::RemoveUser(IClientUserItem* item)
{
    if (!item) return false;
    // Picks where to look from the item's current table id; a seated item is removed only if its
    // chair slot still holds it, otherwise nothing changes and false is returned.
    if (item->TableId() == _wTableId) {
        const uint16_t chair = item->ChairId();
        if (chair >= kChairCount || _pChairs[chair] != item) return false;
        CClientUserItem* removed = _pChairs[chair];
        _pChairs[chair] = nullptr;
        retire(removed);
        return true;
    }
    CClientUserItem* removed = nullptr;
    if (!_onlookers.remove(item, &removed)) return false;
    retire(removed);
    return true;
}

bool CGameUserManager::UpdateUserScore(IClientUserItem* item, const tagUserScore* score)
{
    return updateUserScore(item, score, _pSink);
}

bool CGameUserManager::UpdateUserStatus(IClientUserItem* item, const tagUserStatus* status)
{
    if (!item || !status) return false;
    // Only the record changes: the item stays in the chair slot or onlooker list it was in.
    tagUserData& record = *item->UserData();
    // A table does not follow the watched lists: they are neither copied nor
    // reported.
    tagUserOldStatus old{};
    old.status.deviceType = record.deviceType;
    old.status.tableId = record.tableId;
    old.status.chairId = record.chairId;
    old.status.userStatus = record.userStatus;
    old.status.statusAction = record.statusAction;
    old.userValue = record.userValue;

    record.tableId = status->tableId;
    record.chairId = status->chairId;
    record.userStatus = status->userStatus;
    record.statusAction = status->statusAction;
    // The sink gets a snapshot taken before the writes, so it can compare old and new.
    if (_pSink) _pSink->OnUserStatusChanged(item, &old);
    return true;
}

bool CGameUserManager::UpdateUserRelation(IClientUserItem* item, const uint8_t* relation)
{
    return updateUserRelation(item, relation, _pSink);
}

bool CGameUserManager::NotifyUserChanged(IClientUserItem* item)
{
    if (!item) return false;
    if (_pSink) _pSink->OnUserChanged(item);
    return true;
}

bool CGameUserManager::NotifyUserChanged(IClientUserItem* item, uint32_t customFaceVersion)
{
    if (!item) return false;
    // The version is written before the sink is told.
    item->UserData()->customFaceVersion = customFaceVersion;
    return NotifyUserChanged(item);
}

IClientUserItem* CGameUserManager::ChairUser(uint16_t chair) const
{
    return chair < kChairCount ? _pChairs[chair] : nullptr;
}

IClientUserItem* CGameUserManager::OnlookerAt(uint16_t index) const
{
    return index < _onlookers.size() ? _onlookers.at(index) : nullptr;
}

IClientUserItem* CGameUserManager::FindUserById(uint32_t userId) const
{
    return _byId.find(userId);
}

IClientUserItem* CGameUserManager::FindUserByNickname(const char16_t* nickname) const
{
    // Chairs are searched in order before onlookers, and the first nickname match wins.
    for (CClientUserItem* chair : _pChairs) {
        if (chair && nicknameEquals(*chair->UserData(), nickname)) return chair;
    }
    for (size_t i = 0; i < _onlookers.size(); ++i) {
        if (nicknameEquals(*_onlookers.at(i)->UserData(), nickname)) return _onlookers.at(i);
    }
    return nullptr;
}
