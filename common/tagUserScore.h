#pragma once
// The score block of a score update (57 bytes, packed); the same layout
// carries the old values to the change sink.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct tagUserScore {
    uint8_t dan;
    uint32_t trophies;
    uint32_t arenaScore;
    uint32_t experience;
    uint32_t prestige;
    uint32_t charm;
    uint32_t wealth;
    uint32_t gold;
    uint32_t silver;
    uint32_t wins;
    uint32_t losses;
    uint32_t draws;
    uint32_t betWins;
    uint32_t betLosses;
    uint32_t betEarnings;
};
#pragma pack(pop)

static_assert(sizeof(tagUserScore) == 57, "score block is 57 bytes");
static_assert(offsetof(tagUserScore, trophies) == 1, "six counters from 1");
static_assert(offsetof(tagUserScore, wealth) == 21, "wealth at 21");
static_assert(offsetof(tagUserScore, gold) == 25, "gold at 25");
static_assert(offsetof(tagUserScore, silver) == 29, "silver at 29");
static_assert(offsetof(tagUserScore, wins) == 33, "game counters from 33");
static_assert(offsetof(tagUserScore, betEarnings) == 53, "bet earnings at 53");
