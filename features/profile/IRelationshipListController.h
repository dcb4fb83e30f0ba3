#pragma once
// What a relationship row's buttons ask of the profile; every operation
// takes the other user's id.

#include <cstdint>

class IRelationshipListController {
public:
    virtual ~IRelationshipListController() = default;
    virtual void onShowUserInfo(uint32_t userId) = 0;
    virtual void onAcceptFriend(uint32_t userId) = 0;
    virtual void onRefuseFriend(uint32_t userId) = 0;
    virtual void onRemoveFriend(uint32_t userId) = 0;
    virtual void onRemoveBlacklist(uint32_t userId) = 0;
};

// What a present row's buttons ask of the profile.
class IPresentListController {
public:
    virtual ~IPresentListController() = default;
    virtual void onShowUserInfo(uint32_t giverId) = 0;
    virtual void onShowItem(uint32_t propertyId) = 0;
};
