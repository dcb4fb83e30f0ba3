#include "common/UserItemPool.h"

#include "common/CClientUserItem.h"

// The pools outlive every manager, including static ones, so they are never
// destroyed.
UserItemPool& UserItemPool::roomPool()
{
    static UserItemPool* pool = new UserItemPool();
    return *pool;
}

UserItemPool& UserItemPool::tablePool()
{
    static UserItemPool* pool = new UserItemPool();
    return *pool;
}

CClientUserItem* UserItemPool::take()
{
    const int count = _items.GetSize();
    if (count == 0) return new CClientUserItem();
    CClientUserItem* item = *_items.GetAt(count - 1);
    _items.RemoveAt(count - 1);
    return item;
}

void UserItemPool::giveBack(CClientUserItem* item)
{
    if (item) _items.Add(item);
}
