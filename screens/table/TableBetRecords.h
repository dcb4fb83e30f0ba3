#pragma once
// Records of the betting messages: the stake list (game 145), one new stake
// (game 146) and the own stake request (game 40). The byte the server calls
// the side of a stake is the betting stage (0 first, 1 second): the totals
// the table keeps are per stage.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One record of game 145, after the table id.
struct BetStakeRecord {
    char16_t nickname[11];
    uint8_t stage;
    uint8_t option; // BetOption
    int32_t stake;
};

// Game 146.
struct BetPlacedRecord {
    uint16_t tableId;
    uint32_t userId;
    char16_t nickname[11];
    uint8_t stage;
    uint8_t option;
    int32_t stake;
    int32_t totals[3]; // the stage's new totals of options 0..2
};

// Game 40 to the server, after the table id.
struct BetRequestData {
    uint32_t userId;
    uint8_t stage;
    uint8_t option;
    int32_t amount;
};
#pragma pack(pop)

static_assert(sizeof(BetStakeRecord) == 28, "a stake record is 28 bytes");
static_assert(offsetof(BetStakeRecord, stage) == 22 && offsetof(BetStakeRecord, option) == 23);
static_assert(offsetof(BetStakeRecord, stake) == 24);
static_assert(sizeof(BetPlacedRecord) == 46, "a new stake is 46 bytes");
static_assert(offsetof(BetPlacedRecord, userId) == 2 && offsetof(BetPlacedRecord, nickname) == 6);
static_assert(offsetof(BetPlacedRecord, stage) == 28 && offsetof(BetPlacedRecord, option) == 29);
static_assert(offsetof(BetPlacedRecord, stake) == 30 && offsetof(BetPlacedRecord, totals) == 34);
static_assert(sizeof(BetRequestData) == 10, "a stake request carries 10 bytes");
static_assert(offsetof(BetRequestData, stage) == 4 && offsetof(BetRequestData, option) == 5);
static_assert(offsetof(BetRequestData, amount) == 6);
