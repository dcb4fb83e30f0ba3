#pragma once
// The companion store that the room's user manager consults when a user
// arrives.

#include "common/tagCompanionInfo.h"

#include <cstdint>

class IClientUserItem;

class IUserInformation {
public:
    virtual bool IsReady() const = 0; // always false
    virtual bool SetStoreValue(uint32_t value) = 0; // kept; answers true
    virtual tagCompanionInfo* CompanionAt(uint16_t index) = 0;
    virtual tagCompanionInfo* FindCompanion(uint32_t userId) = 0;
    virtual int UpdateCompanion(IClientUserItem* item, uint8_t relation) = 0;
    virtual ~IUserInformation() = default;
};
