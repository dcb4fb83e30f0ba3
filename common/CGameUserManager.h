#pragma once
// The users of one table: four chairs and the onlookers, reported to one
// sink. The owner sets the table id before adding users. UI thread only.

#include "common/IGameUserManager.h"
#include "common/OrderedKeyList.h"
#include "common/UserIdIndex.h"

class CClientUserItem;

class CGameUserManager : public IGameUserManager {
public:
    static constexpr int kChairCount = 4;

    CGameUserManager() = default;
    CGameUserManager(const CGameUserManager&) = delete;
    CGameUserManager& operator=(const CGameUserManager&) = delete;
    // Hands the onlookers, then the chair items back to the table pool, silently.
    ~CGameUserManager() override;

    void SetSink(IUserManagerSink* sink) override { _pSink = sink; }
    void SetTableId(uint16_t tableId) override { _wTableId = tableId; }
    uint16_t TableId() const override { return _wTableId; }
    void ClearUsers() override;
    bool RemoveUser(IClientUserItem* item) override;
    IClientUserItem* AddOrUpdateUser(const tagUserData* record, uint8_t relation, const void* companionData) override;
    bool UpdateUserScore(IClientUserItem* item, const tagUserScore* score) override;
    bool UpdateUserStatus(IClientUserItem* item, const tagUserStatus* status) override;
    bool UpdateUserRelation(IClientUserItem* item, const uint8_t* relation) override;
    bool NotifyUserChanged(IClientUserItem* item) override;
    bool NotifyUserChanged(IClientUserItem* item, uint32_t customFaceVersion) override;
    IClientUserItem* ChairUser(uint16_t chair) const override;
    IClientUserItem* OnlookerAt(uint16_t index) const override;
    uint32_t OnlookerCount() const override { return uint32_t(_onlookers.size()); }
    IClientUserItem* FindUserById(uint32_t userId) const override;
    IClientUserItem* FindUserByNickname(const char16_t* nickname) const override;
    // Users found by id, and onlookers by identity when one leaves.
    UserLookupCount lookupCount() const
    {
        UserLookupCount count = _byId.lookupCount();
        return count += _onlookers.lookupCount();
    }

private:
    // Report, clear, pool: the common tail of every removal.
    void retire(CClientUserItem* item);

    // In order of arrival, each under its own item, as the room's users.
    OrderedKeyList<const IClientUserItem*, CClientUserItem*> _onlookers;
    uint16_t _wTableId = 0;
    CClientUserItem* _pChairs[kChairCount] = {};
    IUserManagerSink* _pSink = nullptr;
    UserIdIndex _byId; // the chairs' users and the onlookers
};
