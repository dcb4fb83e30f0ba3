#pragma once
// Records of the game requests between the players: the server's outcomes
// the window reads whole and the ready message it sends with the rules.
// Little-endian and packed; outgoing ones are built zero-filled.

#include "common/TableRuleBlock.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Game 111 from the server: minutes given to a player.
struct TimeAddedRecord {
    uint16_t tableId;
    uint32_t sideClock[2];
    uint16_t givingChair;
    uint16_t receivingChair;
    uint8_t minutes;
};

// Game 114 from the server: moves taken back.
struct UndoDoneRecord {
    uint16_t tableId;
    uint32_t sideClock[2];
    uint8_t unread[4];
    uint16_t requestingChair;
    uint16_t turnChair;
    uint16_t movesTaken;
};

// Frame 2 to the server, after the table id: two zero bytes, then the rules.
struct ReadyRulesData {
    uint8_t gap[2] = {0, 0};
    TableRuleBlock rules{};
};
#pragma pack(pop)

static_assert(sizeof(TimeAddedRecord) == 15, "TimeAdded is 15 bytes");
static_assert(offsetof(TimeAddedRecord, givingChair) == 10 && offsetof(TimeAddedRecord, receivingChair) == 12);
static_assert(offsetof(TimeAddedRecord, minutes) == 14);
static_assert(sizeof(UndoDoneRecord) == 20, "UndoDone is 20 bytes");
static_assert(offsetof(UndoDoneRecord, requestingChair) == 14 && offsetof(UndoDoneRecord, turnChair) == 16);
static_assert(offsetof(UndoDoneRecord, movesTaken) == 18);
static_assert(sizeof(ReadyRulesData) == 113 && offsetof(ReadyRulesData, rules) == 2, "Ready data is 113 bytes");
