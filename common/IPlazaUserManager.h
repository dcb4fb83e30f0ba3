#pragma once
// The users of the game room the player is in, in order of arrival.

#include "common/tagUserData.h"
#include "common/tagUserScore.h"
#include "common/tagUserStatus.h"

#include <cstdint>

class IClientUserItem;
class IUserInformation;
class IUserManagerSink;

class IPlazaUserManager {
public:
    virtual void SetCompanionStore(IUserInformation* store) = 0;
    virtual void SetSink(IUserManagerSink* sink) = 0;
    virtual bool RemoveUser(IClientUserItem* item) = 0;
    virtual IClientUserItem* AddOrUpdateUser(const tagUserData* record) = 0;
    virtual bool UpdateUserScore(IClientUserItem* item, const tagUserScore* score) = 0;
    virtual bool UpdateUserStatus(IClientUserItem* item, const tagUserStatus* status) = 0;
    virtual bool UpdateUserRelation(IClientUserItem* item, const uint8_t* relation) = 0;
    virtual bool UpdateUserFaceVersion(IClientUserItem* item, uint32_t version) = 0;
    virtual IClientUserItem* UserAt(uint32_t index) const = 0;
    virtual IClientUserItem* FindUserById(uint32_t userId) const = 0;
    virtual IClientUserItem* FindUserByNickname(const char16_t* nickname) const = 0;
    virtual uint32_t UserCount() const = 0;
    virtual ~IPlazaUserManager() = default;

    // The room's status message carries the 31-byte form; its first 27
    // bytes are the status block.
    virtual bool UpdateUserStatus(IClientUserItem* item, const tagUserOldStatus* status) = 0;
};
