#pragma once
// The rules a table is played under: kept by the room as the default for
// its tables and copied whole into every table window. Always copied and
// sent as all 111 bytes. Little-endian and packed.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TableRuleBlock {
    char16_t tableName[40]; // NUL-terminated within the 40 units
    uint8_t gameMode; // TableGameMode
    uint8_t rule;
    uint8_t timeControlKind;
    uint8_t openingFlag;
    uint16_t mainMinutes;
    uint16_t byoYomiMinutes;
    uint16_t movesPerPeriod;
    uint16_t secondsPerMove;
    uint16_t perMoveLimit;
    uint16_t firstMoverChair;
    uint16_t secondMoverChair;
    uint8_t wagerKind;
    int16_t reserved1; // -1
    int32_t wagerAmount;
    uint16_t reserved2; // 0
    uint32_t optionBits;
};
#pragma pack(pop)

static_assert(sizeof(TableRuleBlock) == 111, "TableRuleBlock is 111 bytes");
static_assert(offsetof(TableRuleBlock, gameMode) == 80, "game mode at 80");
static_assert(offsetof(TableRuleBlock, rule) == 81, "rule at 81");
static_assert(offsetof(TableRuleBlock, timeControlKind) == 82, "time control at 82");
static_assert(offsetof(TableRuleBlock, openingFlag) == 83, "opening flag at 83");
static_assert(offsetof(TableRuleBlock, mainMinutes) == 84, "main minutes at 84");
static_assert(offsetof(TableRuleBlock, byoYomiMinutes) == 86, "byo-yomi at 86");
static_assert(offsetof(TableRuleBlock, movesPerPeriod) == 88, "moves per period at 88");
static_assert(offsetof(TableRuleBlock, secondsPerMove) == 90, "seconds per move at 90");
static_assert(offsetof(TableRuleBlock, perMoveLimit) == 92, "per-move limit at 92");
static_assert(offsetof(TableRuleBlock, firstMoverChair) == 94, "first mover at 94");
static_assert(offsetof(TableRuleBlock, secondMoverChair) == 96, "second mover at 96");
static_assert(offsetof(TableRuleBlock, wagerKind) == 98, "wager kind at 98");
static_assert(offsetof(TableRuleBlock, reserved1) == 99, "reserved at 99");
static_assert(offsetof(TableRuleBlock, wagerAmount) == 101, "wager amount at 101");
static_assert(offsetof(TableRuleBlock, reserved2) == 105, "reserved at 105");
static_assert(offsetof(TableRuleBlock, optionBits) == 107, "option bits at 107");

// TableGameMode: the mode byte of a rule block and of a table's state.
enum TableGameMode : uint8_t {
    kModeLive = 0,
    kModePuzzle = 1,
    kModeQuiz = 2,
    kModeMatch = 3,
    kModeLecture = 4,
    kModeScoring = 5,
    kModeFree = 6,
    kModeFourPlayer = 7,
    kModeNone = 127,
};
