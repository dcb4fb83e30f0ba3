#pragma once
// The listener of a user manager (the room screen, every table window).
// Items stay valid until OnUserRemoved for them, or until the manager is
// cleared or destroyed; then the same object may come back for another user.

#include "common/tagUserScore.h"
#include "common/tagUserStatus.h"

#include <cstdint>

class IClientUserItem;

class IUserManagerSink {
public:
    virtual ~IUserManagerSink() = default;
    // Only for a user the manager did not know.
    virtual void OnUserAdded(IClientUserItem* item) = 0;
    // Before the item is cleared, so it can still be read.
    virtual void OnUserRemoved(IClientUserItem* item) = 0;
    virtual void OnUserChanged(IClientUserItem* item) = 0;
    virtual void OnUserRelationChanged(IClientUserItem* item, const uint8_t* oldRelation) = 0;
    virtual void OnUserStatusChanged(IClientUserItem* item, const tagUserOldStatus* oldStatus) = 0;
    virtual void OnUserScoreChanged(IClientUserItem* item, const tagUserScore* oldScore) = 0;
};
