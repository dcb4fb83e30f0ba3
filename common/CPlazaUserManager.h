#pragma once
// The room's users in order of arrival; every change goes to one sink.
// UI thread only.

#include "common/IPlazaUserManager.h"
#include "common/OrderedKeyList.h"
#include "common/UserIdIndex.h"

class CClientUserItem;

class CPlazaUserManager : public IPlazaUserManager {
public:
    CPlazaUserManager() = default;
    CPlazaUserManager(const CPlazaUserManager&) = delete;
    CPlazaUserManager& operator=(const CPlazaUserManager&) = delete;
    // Hands every listed item back to the room pool, silently.
    ~CPlazaUserManager() override;
    // The same while it lives: the manager is empty afterwards and the sink
    // hears nothing (leaving the room).
    void RemoveAllSilently();

    void SetCompanionStore(IUserInformation* store) override { _pCompanionStore = store; }
    void SetSink(IUserManagerSink* sink) override { _pSink = sink; }
    bool RemoveUser(IClientUserItem* item) override;
    IClientUserItem* AddOrUpdateUser(const tagUserData* record) override;
    // A known user's item as it is, or a new one as AddOrUpdateUser adds it;
    // `added` tells which. One lookup either way.
    IClientUserItem* AddUserIfAbsent(const tagUserData* record, bool& added);
    bool UpdateUserScore(IClientUserItem* item, const tagUserScore* score) override;
    bool UpdateUserStatus(IClientUserItem* item, const tagUserStatus* status) override;
    bool UpdateUserStatus(IClientUserItem* item, const tagUserOldStatus* status) override;
    bool UpdateUserRelation(IClientUserItem* item, const uint8_t* relation) override;
    bool UpdateUserFaceVersion(IClientUserItem* item, uint32_t version) override;
    IClientUserItem* UserAt(uint32_t index) const override;
    IClientUserItem* FindUserById(uint32_t userId) const override;
    IClientUserItem* FindUserByNickname(const char16_t* nickname) const override;
    uint32_t UserCount() const override { return uint32_t(_users.size()); }
    // Users found by id, and by identity when one leaves.
    UserLookupCount lookupCount() const
    {
        UserLookupCount count = _byId.lookupCount();
        return count += _users.lookupCount();
    }

private:
    // In order of arrival, each under its own item: a user leaving is found
    // and taken out without walking or shifting the list.
    OrderedKeyList<const IClientUserItem*, CClientUserItem*> _users;
    UserIdIndex _byId;
    IUserManagerSink* _pSink = nullptr;
    IUserInformation* _pCompanionStore = nullptr;
};
