#pragma once
// Records of the opening messages in both directions and of the colour
// swap. Little-endian and packed; the server's opening messages start with
// the 18-byte move head of a move.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Bytes 0 to 17 of game 101 to 106.
struct OpeningHeadRecord {
    uint16_t tableId;
    uint16_t movedChair;
    uint16_t nextChair;
    uint32_t sideClock[2];
    uint16_t byoyomiMovesLeft[2];
};

// Game 102: two stones; the black side switches.
struct TwoStonesRecord {
    OpeningHeadRecord head;
    uint8_t x[2];
    uint8_t y[2];
    uint8_t colour[2];
};

// Game 103: black, white, black and the declared offer count (rule 1).
struct ThreeStonesRecord {
    OpeningHeadRecord head;
    uint8_t x[3];
    uint8_t y[3];
    uint8_t offerCount;
};

// Game 105: the chosen fifth move (black) and the sixth (white).
struct FifthAndSixthRecord {
    OpeningHeadRecord head;
    uint8_t x5;
    uint8_t y5;
    uint8_t x6;
    uint8_t y6;
};

// Game 106: the fourth move (white) and the declared offer count.
struct FourthDeclaredRecord {
    OpeningHeadRecord head;
    uint8_t x;
    uint8_t y;
    uint8_t offerCount;
};

// Game 107: a letter mark (0 clears it); no move head.
struct MarkPlacedRecord {
    uint16_t tableId;
    uint8_t x;
    uint8_t y;
    uint8_t letter;
};

// Game 117: the colours were swapped.
struct ColoursSwappedRecord {
    uint16_t tableId;
    uint32_t sideClock[2];
    uint16_t byoyomiMovesLeft[2];
    uint16_t turnChair;
    uint16_t blackSide;
};

// To the server, after the table id.
struct OpeningTwoStonesData { // game 2: older stone first
    uint8_t x1, x2, y1, y2, colour1, colour2;
};
struct OpeningThreeStonesData { // game 3
    uint8_t x[3];
    uint8_t y[3];
    uint8_t offerCount;
};
struct OpeningFifthAndSixthData { // game 5
    uint8_t x5, y5, x6, y6;
};
struct OpeningFourthData { // game 6
    uint8_t x, y, offerCount;
};
struct PlaceMarkData { // game 7
    uint8_t x, y, letter;
};
#pragma pack(pop)

static_assert(sizeof(OpeningHeadRecord) == 18 && offsetof(OpeningHeadRecord, nextChair) == 4);
static_assert(offsetof(OpeningHeadRecord, sideClock) == 6 && offsetof(OpeningHeadRecord, byoyomiMovesLeft) == 14);
static_assert(sizeof(TwoStonesRecord) == 24 && offsetof(TwoStonesRecord, x) == 18);
static_assert(offsetof(TwoStonesRecord, y) == 20 && offsetof(TwoStonesRecord, colour) == 22);
static_assert(sizeof(ThreeStonesRecord) == 25 && offsetof(ThreeStonesRecord, y) == 21);
static_assert(offsetof(ThreeStonesRecord, offerCount) == 24);
static_assert(sizeof(FifthAndSixthRecord) == 22 && offsetof(FifthAndSixthRecord, x6) == 20);
static_assert(sizeof(FourthDeclaredRecord) == 21 && offsetof(FourthDeclaredRecord, offerCount) == 20);
static_assert(sizeof(MarkPlacedRecord) == 5 && offsetof(MarkPlacedRecord, letter) == 4);
static_assert(sizeof(ColoursSwappedRecord) == 18 && offsetof(ColoursSwappedRecord, byoyomiMovesLeft) == 10);
static_assert(offsetof(ColoursSwappedRecord, turnChair) == 14 && offsetof(ColoursSwappedRecord, blackSide) == 16);
static_assert(sizeof(OpeningTwoStonesData) == 6 && sizeof(OpeningThreeStonesData) == 7);
static_assert(sizeof(OpeningFifthAndSixthData) == 4 && sizeof(OpeningFourthData) == 3 && sizeof(PlaceMarkData) == 3);
