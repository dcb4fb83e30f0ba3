#pragma once
// What finding entries by key has cost: the lookups, the stored keys compared
// on their way and the entries moved to close the gaps removals left, so
// tests can see the work per message.

#include <cstdint>

struct LookupCount {
    uint64_t lookups = 0;
    uint64_t comparisons = 0;
    uint64_t moved = 0;

    LookupCount& operator+=(const LookupCount& other)
    {
        lookups += other.lookups;
        comparisons += other.comparisons;
        moved += other.moved;
        return *this;
    }
};
