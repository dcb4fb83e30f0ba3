#pragma once
// A relationship list of the profile: the friends or the blacklist. The
// user items ask it whether a user is on it.

#include "engine/base/Ref.h"
#include "features/profile/tagRelationshipItem.h"
#include "widgets/ItemListControl.h"

#include <cstdint>
#include <new>

class RelationshipListControl : public ItemListControl<tagRelationshipItem> {
public:
    CREATE_FUNC(RelationshipListControl)

    // Copies the entry; its rows come with the profile's relation pages.
    void addRelationship(const tagRelationshipItem& entry);
    // True when the id is the first or the second user of an entry; the
    // logged-in player himself is on every entry, so his id is never listed.
    bool containsUser(uint32_t userId);
};
