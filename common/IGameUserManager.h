/*
 * An interface only: its user sets a sink and a table id, feeds user records and their score,
 * status and relation updates in, and looks users up by chair, onlooker index, id or nickname.
 */
#pragma once
// The users of one table: four chairs and the onlookers.

#include "common/tagUserData.h"
#include "common/tagUserScore.h"
#include "common/tagUserStatus.h"

#include <cstdint>

// These are only declared, since the interface passes them solely by pointer.
class IClientUserItem;
class IUserManagerSink;

class IGameUserManager {
public:
    virtual void SetSink(IUserManagerSink* sink) = 0;
    virtual void SetTableId(uint16_t tableId) = 0;
    virtual uint16_t TableId() const = 0;
    virtual void ClearUsers() = 0;
    virtual bool RemoveUser(IClientUserItem* item) = 0;
    virtual IClientUserItem* AddOrUpdateUser(const tagUserData* record, uint8_t relation,
                                             const void* companionData) = 0;
    virtual bool UpdateUserScore(IClientUserItem* item, const tagUserScore* score) = 0;
    virtual bool UpdateUserStatus(IClientUserItem* item, const tagUserStatus* status) = 0;
    virtual bool UpdateUserRelation(IClientUserItem* item, const uint8_t* relation) = 0;
    // This is overloaded below with a custom-face version; a call with one argument picks this
    // one.
    virtual bool NotifyUserChanged(IClientUserItem* item) = 0;
    virtual IClientUserItem* ChairUser(uint16_t chair) const = 0;
    virtual IClientUserItem* OnlookerAt(uint16_t index) const = 0;
    virtual IClientUserItem* FindUserById(uint32_t userId) const = 0;
    virtual IClientUserItem* FindUserByNickname(const char16_t* nickname) const = 0;
    virtual ~IGameUserManager() = default;

    // The table's face message: stores the new custom-face version, then
    // reports the change.
    virtual bool NotifyUserChanged(IClientUserItem* item, uint32_t customFaceVersion) = 0;
    virtual uint32_t OnlookerCount() const = 0;
};
