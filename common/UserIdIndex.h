#pragma once
// A manager's users by id, beside its lists: a room holds tens of thousands
// of users and every user record, status and chat line finds its user by id.
// Each listed item is kept under the id it was added with (a listed user's id
// never changes: his record is only refreshed from records with that id).

#include "common/LookupCount.h"

#include <cstdint>
#include <unordered_map>

class CClientUserItem;

using UserLookupCount = LookupCount;

class UserIdIndex {
public:
    CClientUserItem* find(uint32_t userId) const;
    void add(uint32_t userId, CClientUserItem* item) { _items[userId] = item; }
    // Forgets the item, found under its id (or, should that fail, anywhere).
    void remove(uint32_t userId, const CClientUserItem* item);
    // Whether the item is kept under that id.
    bool holds(uint32_t userId, const CClientUserItem* item) const;
    void clear() { _items.clear(); }
    const UserLookupCount& lookupCount() const { return _count; }

private:
    std::unordered_map<uint32_t, CClientUserItem*> _items;
    mutable UserLookupCount _count;
};
