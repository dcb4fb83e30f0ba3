/*
 * The game-end message laid out byte for byte with no padding, so a received body maps straight
 * onto these fields. Each four-entry array is indexed by chair 0 to 3, and each two-entry array by
 * side. The static checks pin the size and every offset after the clocks, so a field that changes
 * width or moves breaks the build.
 */
#pragma once
// The game-end message as it travels (game 200 sub 118), packed little-endian.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct GameEndRecord {
    int16_t tableId;
    uint16_t winningChair; // 0xFFFF: nobody won
    int32_t sideClocks[2];
    int32_t moveClocks[2];
    int32_t trophies[4];
    int32_t arenaPoints[4];
    int32_t silver[4];
    int32_t honour[4];
    int32_t matchReward[4];
    uint8_t matchKind;
    uint16_t cards[4]; // collection card sub ids, 0 none
    uint8_t reason;
    uint8_t stakeOutcome; // 1 the winner takes, 2 returned
    uint16_t scores[2];
};
#pragma pack(pop)

// 115 is 2 + 2 + 8 + 8 for the id, winner and clocks, plus 5 × 16 for the per-chair int32 arrays,
// plus 1 + 8 + 1 + 1 + 4 for the tail.
static_assert(sizeof(GameEndRecord) == 115, "GameEndRecord is 115 bytes");
static_assert(offsetof(GameEndRecord, trophies) == 20, "trophies at 20");
static_assert(offsetof(GameEndRecord, arenaPoints) == 36, "arena points at 36");
static_assert(offsetof(GameEndRecord, silver) == 52, "silver at 52");
static_assert(offsetof(GameEndRecord, honour) == 68, "honour at 68");
static_assert(offsetof(GameEndRecord, matchReward) == 84, "match reward at 84");
static_assert(offsetof(GameEndRecord, matchKind) == 100, "match kind at 100");
static_assert(offsetof(GameEndRecord, cards) == 101, "cards at 101");
static_assert(offsetof(GameEndRecord, reason) == 109, "reason at 109");
static_assert(offsetof(GameEndRecord, stakeOutcome) == 110, "stake outcome at 110");
static_assert(offsetof(GameEndRecord, scores) == 111, "scores at 111");
