#pragma once
// Idle user items. Items are never deleted while the program runs: the room's
// manager keeps one pool, all table managers share another.

#include "common/CDArray.h"

class CClientUserItem;

class UserItemPool {
public:
    static UserItemPool& roomPool();
    static UserItemPool& tablePool();

    // The last idle item, or a new one when the pool is empty.
    CClientUserItem* take();
    void giveBack(CClientUserItem* item);
    int idleCount() const { return _items.GetSize(); }

private:
    UserItemPool() = default;
    CDArray<CClientUserItem*, CClientUserItem*> _items;
};
