#pragma once
// Entries in the order they were added, each found by its key at once. A
// room's users leave one by one, tens of thousands of them: a removal leaves
// a hole instead of closing the gap, and the holes go in one pass, when they
// outnumber the entries or when an entry is asked for by its position.
// Squeezing moves entries, never reorders them.

#include "common/LookupCount.h"

#include <cassert>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

template <typename Key, typename Value>
class OrderedKeyList {
public:
    size_t size() const { return _slots.size() - _holes; }
    bool empty() const { return size() == 0; }

    // Appends under a key not listed yet and gives the entry (valid until the
    // next change of the list); null, nothing added, for a listed key.
    Value* append(const Key& key, const Value& value)
    {
        if (!_slotOf.emplace(key, _slots.size()).second) return nullptr;
        _slots.push_back(Slot{key, value, true});
        return &_slots.back().value;
    }

    Value* find(const Key& key)
    {
        const auto found = lookUp(key);
        return found == _slotOf.end() ? nullptr : &_slots[found->second].value;
    }

    // Takes the entry out (into `removed` when given), the others keeping
    // their order; false when the key is not listed.
    bool remove(const Key& key, Value* removed = nullptr)
    {
        const auto found = lookUp(key);
        if (found == _slotOf.end()) return false;
        Slot& slot = _slots[found->second];
        if (removed) *removed = slot.value;
        slot.live = false;
        _slotOf.erase(found);
        ++_holes;
        while (!_slots.empty() && !_slots.back().live) {
            _slots.pop_back();
            --_holes;
        }
        if (_holes > size()) squeeze();
        return true;
    }

    // The entry at that position among the listed ones, 0 .. size() - 1.
    Value& at(size_t index)
    {
        squeeze();
        assert(index < _slots.size());
        return _slots[index].value;
    }
    const Value& at(size_t index) const
    {
        squeeze();
        assert(index < _slots.size());
        return _slots[index].value;
    }

    // The entries again, in the order of the given positions (a permutation
    // of 0 .. size() - 1).
    void reorder(const std::vector<int>& order)
    {
        squeeze();
        assert(order.size() == _slots.size());
        // Only the entries that move are copied and looked up again: a
        // resort of tens of thousands moves few.
        std::vector<std::pair<size_t, Slot>> moving;
        for (size_t i = 0; i < order.size(); ++i)
            if (size_t(order[i]) != i) moving.emplace_back(i, _slots[size_t(order[i])]);
        for (const auto& [at, slot] : moving) {
            _slots[at] = slot;
            _slotOf[slot.key] = at;
        }
    }

    void clear()
    {
        _slots.clear();
        _slotOf.clear();
        _holes = 0;
    }

    const LookupCount& lookupCount() const { return _count; }

private:
    struct Slot {
        Key key;
        Value value;
        bool live;
    };
    using Index = std::unordered_map<Key, size_t>;

    typename Index::iterator lookUp(const Key& key)
    {
        ++_count.lookups;
        if (_slotOf.empty()) return _slotOf.end();
        _count.comparisons += _slotOf.bucket_size(_slotOf.bucket(key));
        return _slotOf.find(key);
    }

    // Closes the holes; a pass over the entries, paid once for many removals.
    void squeeze() const
    {
        if (_holes == 0) return;
        size_t kept = 0;
        for (Slot& slot : _slots)
            if (slot.live) _slots[kept++] = slot;
        _count.moved += kept;
        _slots.resize(kept);
        _holes = 0;
        reindex();
    }
    void reindex() const
    {
        for (size_t i = 0; i < _slots.size(); ++i) _slotOf[_slots[i].key] = i;
    }

    // The storage changes on a squeeze without the entries or their order
    // changing, so positions may be read from a const list.
    mutable std::vector<Slot> _slots;
    mutable Index _slotOf;
    mutable size_t _holes = 0;
    mutable LookupCount _count;
};
