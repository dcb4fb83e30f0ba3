/*
 * Wraps an id-to-item hash map and counts each lookup together with the size of the bucket it
 * scans, exposed through lookupCount.
 */
#include "common/UserIdIndex.h"

CClientUserItem* UserIdIndex::find(uint32_t userId) const
{
    ++_count.lookups;
    if (_items.empty()) return nullptr;
    // The bucket's size stands for the keys compared; an empty map has already returned.
    _count.comparisons += _items.bucket_size(_items.bucket(userId));
    const auto found = _items.find(userId);
    return found == _items.end() ? nullptr : found->second;
}

void UserIdIndex::remove(uint32_t userId, const CClientUserItem* item)
{
    const auto found = _items.find(userId);
    if (found != _items.end() && found->second == item) {
        _items.erase(found);
        return;
    }
    // When the item is not under the given id, a linear scan removes the first entry that points
    // at it.
    for (auto at = _items.begin(); at != _items.end(); ++at) {
        if (at->second == item) {
            _items.erase(at);
            return;
        }
    }
}

bool UserIdIndex::holds(uint32_t userId, const CClientUserItem* item) const
{
    const auto found = _items.find(userId);
    return found != _items.end() && found->second == item;
}
