/*
 * Fixed-size wire records for the tournament screens: list and player rows, the chosen
 * tournament's detail, the 32-slot bracket, guesses and stakes, fixed replies and the requests
 * sent back. Packing to one byte makes each struct's layout equal to the byte stream, so a body
 * can be copied straight into one. The static asserts at the end pin every size and the offsets
 * the code reads, so a layout change fails the build.
 */
#pragma once
// The tournament and guessing records of plaza mains 9 and 15, packed
// little-endian as the server sends them. Text fields are UTF-16, ended by
// a 0 unit when shorter than the field; read them with common/BoundedText.h.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One row of a tournament list (9/311).
struct tagMatchListItem {
    // With no padding, type, state, carried and rule fill bytes 4 to 7, players 8 and 9, and
    // timeMode byte 10.
    uint32_t matchId;
    uint8_t type; // TournamentType
    uint8_t state; // TournamentState
    uint8_t carried;
    uint8_t rule;
    uint16_t players;
    uint8_t timeMode; // 0 main only, 1 byo-yomi, 2 increment
    uint16_t mainMinutes;
    uint16_t periodMinutes;
    uint16_t periodMoves;
    uint16_t incrementSeconds;
    // The three texts take 26, 64 and 32 bytes from offsets 19, 45 and 109, giving 141 bytes in
    // all.
    char16_t name[13];
    char16_t startTime[32];
    char16_t roomName[16];
};

// One player of a tournament (9/313).
struct tagMatchPlayerListItem {
    uint32_t userId;
    char16_t nickname[11];
    char16_t societyName[11];
    // These four bytes hold dan in place at 52 (4 + 22 + 22 + 4).
    uint32_t unread;
    uint8_t dan;
    uint16_t faceId;
    uint32_t customFaceVersion; // 0 = none
    uint8_t memberLevel;
    uint16_t flowers;
};

// The chosen tournament (9/312).
struct MatchDetailRecord {
    uint32_t matchId;
    uint16_t key; // repeated by the flower request
    uint8_t type;
    uint8_t state;
    uint8_t carried;
    uint8_t rule;
    uint16_t players;
    // Each unreadNN array is named by its starting byte and only keeps later fields in place:
    // unread12 covers 12 to 15, so fee starts at 16.
    uint8_t unread12[4];
    int32_t fee; // silver; 0 or less is free
    uint8_t flags; // 0x40: no game records
    uint8_t unread21[3];
    uint8_t timeMode;
    uint16_t mainMinutes;
    uint16_t periodMinutes;
    uint16_t periodMoves;
    uint16_t incrementSeconds;
    uint8_t unread33[6];
    // MatchRules::signUpEnabled refuses values 2 and 3, and conditionText gives each of 0 to 3 its
    // text.
    uint8_t entryCondition; // 0 none, 1 password, 2 society decides, 3 championship rule
    uint8_t unread40[14];
    // Fourteen bytes from 40 put name at 54; it ends at 80, twenty-two more bytes put startTime at
    // 102, and the 80-unit description ends the record at 326.
    char16_t name[13];
    uint8_t unread80[22];
    char16_t startTime[32];
    char16_t description[80];
};

struct MatchBracketSlot {
    uint32_t userId; // 0 = empty
    // These two bytes put furthestRound at offset 6 of a 7-byte slot.
    uint8_t unread[2];
    uint8_t furthestRound; // 0 entered .. 5 champion
};

// 9/317: the match id (not checked) and 32 slots, eight to a group.
struct MatchBracketRecord {
    uint32_t matchId;
    // Thirty-two 7-byte slots after the 4-byte id make 228 bytes; slot s belongs to group s / 8.
    MatchBracketSlot slots[32];
};

// One guess (15/101 sends five).
struct MatchGuessRecord {
    uint32_t guessId;
    // The 137 bytes put state at 141 and the two 64-bit totals at 142 and 150.
    uint8_t unread[137];
    uint8_t state; // 0 open, 1 closed, 2 settled
    int64_t leftTotal;
    int64_t rightTotal;
    uint8_t result; // 0 left won, 1 right won, 3 void
};

// The player's own stake on one guess (15/102 sends five).
struct MatchGuessBet {
    uint32_t guessId;
    uint8_t side; // 0 left, 1 right
    // With packing, stake starts unaligned at offset 5 and claimed at 9.
    int32_t stake; // 0 = none
    uint8_t claimed;
};

// Replies with fixed bodies.
struct MatchSignUpResult {
    uint32_t matchId;
    uint32_t unread;
    int32_t fee;
};

struct MatchRewardResult {
    uint8_t place;
    uint32_t silver;
    uint32_t arenaPoints;
};

// 9/343, and its echo 9/344.
struct MatchFlowerGift {
    uint32_t matchId;
    // This key sits at offset 4, before the three fields that start at 6, 10 and 14.
    uint16_t key;
    uint32_t giverId;
    uint32_t receiverId;
    uint16_t count;
};

struct MatchStakeAccepted {
    uint32_t guessId;
    int32_t stake;
    uint8_t side;
};

struct MatchWinningsPaid {
    uint32_t guessId;
    int32_t paid;
};

// Requests.
struct MatchListQuery {
    uint32_t userId;
    uint16_t count; // tournaments per list
};

struct MatchIdQuery {
    uint32_t matchId;
    uint32_t userId;
};

struct MatchSignUpRequest {
    uint32_t matchId;
    uint32_t userId;
    uint8_t hasPassword;
    // Seven UTF-16 units after the one-byte flag start at 9, making 23 bytes.
    char16_t password[7];
};

struct MatchStakeRequest {
    uint32_t guessId;
    uint32_t matchId;
    uint32_t userId;
    uint8_t side;
    // stake follows the one-byte side at offset 13, for 17 bytes.
    int32_t stake;
};

#pragma pack(pop)

// If padding ever came back, type would move off offset 4 and this assert would stop the build.
static_assert(sizeof(tagMatchListItem) == 141, "list row is 141 bytes");
static_assert(offsetof(tagMatchListItem, type) == 4 && offsetof(tagMatchListItem, rule) == 7 &&
                  offsetof(tagMatchListItem, players) == 8 && offsetof(tagMatchListItem, timeMode) == 10 &&
                  offsetof(tagMatchListItem, mainMinutes) == 11 && offsetof(tagMatchListItem, periodMinutes) == 13 &&
                  offsetof(tagMatchListItem, periodMoves) == 15 && offsetof(tagMatchListItem, incrementSeconds) == 17 &&
                  offsetof(tagMatchListItem, name) == 19 && offsetof(tagMatchListItem, startTime) == 45 &&
                  offsetof(tagMatchListItem, roomName) == 109,
              "list row layout");
static_assert(sizeof(tagMatchPlayerListItem) == 62, "player row is 62 bytes");
static_assert(offsetof(tagMatchPlayerListItem, nickname) == 4 && offsetof(tagMatchPlayerListItem, societyName) == 26 &&
                  offsetof(tagMatchPlayerListItem, dan) == 52 && offsetof(tagMatchPlayerListItem, faceId) == 53 &&
                  offsetof(tagMatchPlayerListItem, customFaceVersion) == 55 &&
                  offsetof(tagMatchPlayerListItem, memberLevel) == 59 &&
                  offsetof(tagMatchPlayerListItem, flowers) == 60,
              "player row layout");
static_assert(sizeof(MatchDetailRecord) == 326, "detail is 326 bytes");
static_assert(offsetof(MatchDetailRecord, key) == 4 && offsetof(MatchDetailRecord, type) == 6 &&
                  offsetof(MatchDetailRecord, rule) == 9 && offsetof(MatchDetailRecord, players) == 10 &&
                  offsetof(MatchDetailRecord, fee) == 16 && offsetof(MatchDetailRecord, flags) == 20 &&
                  offsetof(MatchDetailRecord, timeMode) == 24 && offsetof(MatchDetailRecord, mainMinutes) == 25 &&
                  offsetof(MatchDetailRecord, incrementSeconds) == 31 &&
                  offsetof(MatchDetailRecord, entryCondition) == 39 && offsetof(MatchDetailRecord, name) == 54 &&
                  offsetof(MatchDetailRecord, startTime) == 102 && offsetof(MatchDetailRecord, description) == 166,
              "detail layout");
static_assert(sizeof(MatchBracketSlot) == 7 && offsetof(MatchBracketSlot, furthestRound) == 6, "slot layout");
static_assert(sizeof(MatchBracketRecord) == 228, "bracket is 228 bytes");
static_assert(sizeof(MatchGuessRecord) == 159 && offsetof(MatchGuessRecord, state) == 141 &&
                  offsetof(MatchGuessRecord, leftTotal) == 142 && offsetof(MatchGuessRecord, rightTotal) == 150 &&
                  offsetof(MatchGuessRecord, result) == 158,
              "guess layout");
static_assert(sizeof(MatchGuessBet) == 10 && offsetof(MatchGuessBet, side) == 4 &&
                  offsetof(MatchGuessBet, stake) == 5 && offsetof(MatchGuessBet, claimed) == 9,
              "bet layout");
static_assert(sizeof(MatchSignUpResult) == 12 && offsetof(MatchSignUpResult, fee) == 8, "sign-up result layout");
static_assert(sizeof(MatchRewardResult) == 9 && offsetof(MatchRewardResult, silver) == 1 &&
                  offsetof(MatchRewardResult, arenaPoints) == 5,
              "reward layout");
static_assert(sizeof(MatchFlowerGift) == 16 && offsetof(MatchFlowerGift, key) == 4 &&
                  offsetof(MatchFlowerGift, giverId) == 6 && offsetof(MatchFlowerGift, receiverId) == 10 &&
                  offsetof(MatchFlowerGift, count) == 14,
              "flower gift layout");
static_assert(sizeof(MatchStakeAccepted) == 9 && offsetof(MatchStakeAccepted, side) == 8, "stake accepted layout");
static_assert(sizeof(MatchWinningsPaid) == 8, "winnings layout");
static_assert(sizeof(MatchListQuery) == 6 && offsetof(MatchListQuery, count) == 4, "list query layout");
static_assert(sizeof(MatchIdQuery) == 8, "match query layout");
static_assert(sizeof(MatchSignUpRequest) == 23 && offsetof(MatchSignUpRequest, password) == 9, "sign-up layout");
static_assert(sizeof(MatchStakeRequest) == 17 && offsetof(MatchStakeRequest, side) == 12 &&
                  offsetof(MatchStakeRequest, stake) == 13,
              "stake request layout");
