#pragma once
// Where user items read the live relation: the profile panel's friend list
// and blacklist, which the profile registers once it has built them.

#include <cstdint>

class IUserRelationLookup {
public:
    virtual ~IUserRelationLookup() = default;
    virtual bool isFriend(uint32_t userId) const = 0;
    virtual bool isBlacklisted(uint32_t userId) const = 0;
};
