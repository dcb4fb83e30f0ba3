#include "features/profile/RelationshipListControl.h"

#include "common/CGlobalUserInfo.h"

#include <new>

void RelationshipListControl::addRelationship(const tagRelationshipItem& entry)
{
    tagRelationshipItem* copy = newItem();
    if (!copy) return;
    *copy = entry;
    addItemLocked(copy);
}

bool RelationshipListControl::containsUser(uint32_t userId)
{
    if (CGlobalUserInfo::instance && CGlobalUserInfo::instance->user().userId == userId) return false;
    bool found = false;
    forEachItemLocked([&](const tagRelationshipItem& entry) {
        if (entry.firstUserId == userId || entry.secondUserId == userId) found = true;
    });
    return found;
}
