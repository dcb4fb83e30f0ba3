#pragma once
// Records of a game's moves and clocks: what the server sends at game start,
// with each move and with the clocks, and what a click sends. Little-endian
// and packed.

#include "common/TableRuleBlock.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Game 100 from the server.
struct GameStartRecord {
    uint16_t tableId;
    uint16_t seriesScore[2]; // half points
    TableRuleBlock rules;
};

// Game 101 from the server; bytes 0 to 17 are the move head of the opening
// messages.
struct MoveMadeRecord {
    uint16_t tableId;
    uint16_t movedChair;
    uint16_t nextChair;
    uint32_t sideClock[2];
    uint16_t byoyomiMovesLeft[2];
    uint8_t x;
    uint8_t y; // 0 = top row
    uint8_t colour; // 1 black, 2 white, 3 black passes, 4 white passes
    uint8_t number;
};

// Game 124 from the server.
struct ClockUpdateRecord {
    uint16_t tableId;
    uint32_t sideClock[2];
    uint32_t moveClock[2];
};

// Game 125 from the server.
struct ByoyomiStartedRecord {
    uint16_t tableId;
    uint32_t sideClock[2];
    uint16_t byoyomiMovesLeft[2];
    uint8_t timePhase[2]; // 1 main time, 2 byo-yomi
};

// Game 1 to the server, after the table id.
struct PlaceStoneData {
    uint8_t x;
    uint8_t y;
    uint8_t colour;
    uint8_t number; // move total + 1
};

// Game 13 to the server, after the table id.
struct UndoReplyData {
    uint8_t number;
    uint8_t accept;
};
#pragma pack(pop)

static_assert(sizeof(GameStartRecord) == 117, "GameStart is 117 bytes");
static_assert(offsetof(GameStartRecord, seriesScore) == 2 && offsetof(GameStartRecord, rules) == 6);
static_assert(sizeof(MoveMadeRecord) == 22, "MoveMade is 22 bytes");
static_assert(offsetof(MoveMadeRecord, nextChair) == 4 && offsetof(MoveMadeRecord, sideClock) == 6);
static_assert(offsetof(MoveMadeRecord, byoyomiMovesLeft) == 14 && offsetof(MoveMadeRecord, x) == 18);
static_assert(offsetof(MoveMadeRecord, colour) == 20 && offsetof(MoveMadeRecord, number) == 21);
static_assert(sizeof(ClockUpdateRecord) == 18 && offsetof(ClockUpdateRecord, moveClock) == 10);
static_assert(sizeof(ByoyomiStartedRecord) == 16 && offsetof(ByoyomiStartedRecord, byoyomiMovesLeft) == 10);
static_assert(offsetof(ByoyomiStartedRecord, timePhase) == 14);
static_assert(sizeof(PlaceStoneData) == 4 && sizeof(UndoReplyData) == 2);

// Sounds of the game's road.
namespace tablesound {
constexpr uint16_t kMove = 16;
constexpr uint16_t kBack = 17;
constexpr uint16_t kNext = 18;
constexpr uint16_t kByoyomiStart = 21;
constexpr uint16_t kCountdownBase = 23; // + 1..10 seconds
constexpr uint16_t kSecond20 = 36;
} // namespace tablesound
