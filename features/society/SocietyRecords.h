/*
 * Declares the byte layouts of the society messages and pins each size and key offset with
 * static_assert. A change to a field's type or order then fails the build instead of misreading
 * the data.
 */
#pragma once
// The society records of plaza main 4: packed, little-endian, texts in fixed
// UTF-16 fields that may be filled without a terminator.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// 167 bytes, read field by field by showSocietyInfo and the upgrade code. The six 32-bit counters
// start at offset 143.
struct tagSocietyInfo {
    uint32_t societyId;
    char16_t name[11];
    uint8_t level;
    uint16_t maxMembers;
    uint16_t memberCount;
    // The kept arrays are read by no code here, but they hold later fields at their checked
    // offsets. For example, president sits at 35 = 29 + 2 + 4.
    uint8_t kept1[4];
    char16_t president[11];
    char16_t declaration[41];
    uint8_t kept2[4];
    uint32_t logo;
    uint32_t cups;
    uint32_t honour;
    uint32_t fund;
    uint32_t weeklyActivity;
    uint8_t kept3[4];
};

// The full tagSocietyInfo fills bytes 0 to 166. The 61-character notice follows at 167, and role,
// applyState and kept follow at 289 to 291, for 292 bytes in all.
struct tagMySocietyReply {
    tagSocietyInfo info;
    char16_t notice[61];
    uint8_t role;
    uint8_t applyState;
    uint8_t kept;
};

// Two sides of 12 ids, 48 bytes each: secondSide starts at 48 and seasonState at 48 + 48 + 2 = 98.
struct tagChallengeOverview {
    uint32_t firstSide[12];
    uint32_t secondSide[12];
    uint16_t kept;
    uint8_t seasonState;
};

// Packing leaves no gaps after the byte fields: rowMode at 4 pushes firstReward to 5, secondReward
// to 9 and residentId to 13.
struct tagInstituteChallenge {
    uint32_t instituteId;
    uint8_t rowMode;
    uint32_t firstReward;
    uint32_t secondReward;
    uint32_t residentId;
    uint32_t residentLogo;
    uint32_t challengerId;
    uint32_t defenderId;
    uint32_t challengerLogo;
    uint32_t defenderLogo;
    uint8_t kept1[2];
    uint8_t rule;
    uint32_t matchId;
    // Four names per side at 11 characters each make 88 bytes, so defenderPlayers starts at 44 +
    // 88 = 132.
    char16_t challengerPlayers[4][11];
    char16_t defenderPlayers[4][11];
    uint8_t kept2[32];
    uint8_t results[4];
    uint8_t winner;
};

struct tagExchangeStage {
    uint8_t stage; // 0 resting, 1 invitation, 2 preparing, 3 match
    uint8_t kept[4];
};

struct tagExchangeMatch {
    uint32_t exchangeId; // 0xFFFFFFFF: a new invitation not yet sent
    uint32_t invitingId;
    uint32_t invitedId;
    uint32_t invitingLogo;
    uint32_t invitedLogo;
    uint8_t day;
    uint8_t players;
    uint8_t rule;
    uint32_t flags; // bit 0: no aid
    uint8_t status;
    uint32_t matchId;
    uint8_t results[8];
    // Eight names of 11 characters per side make 176 bytes each: 40 + 176 = 216 for the invited
    // side. Then 392 + 64 kept bytes end the record at 456.
    char16_t invitingPlayers[8][11];
    char16_t invitedPlayers[8][11];
    uint8_t kept[64];
};

struct tagSocietyNameRecord {
    uint32_t societyId;
    char16_t name[11];
};
#pragma pack(pop)

// Offsets follow the packed order: name at 4 after the id, and level at 4 + 11 * 2 = 26.
static_assert(sizeof(tagSocietyInfo) == 167, "tagSocietyInfo is 167 bytes");
static_assert(offsetof(tagSocietyInfo, name) == 4 && offsetof(tagSocietyInfo, level) == 26 &&
                  offsetof(tagSocietyInfo, maxMembers) == 27 && offsetof(tagSocietyInfo, memberCount) == 29 &&
                  offsetof(tagSocietyInfo, president) == 35 && offsetof(tagSocietyInfo, declaration) == 57 &&
                  offsetof(tagSocietyInfo, logo) == 143 && offsetof(tagSocietyInfo, cups) == 147 &&
                  offsetof(tagSocietyInfo, honour) == 151 && offsetof(tagSocietyInfo, fund) == 155 &&
                  offsetof(tagSocietyInfo, weeklyActivity) == 159,
              "tagSocietyInfo fields");
static_assert(sizeof(tagMySocietyReply) == 292, "tagMySocietyReply is 292 bytes");
static_assert(offsetof(tagMySocietyReply, notice) == 167 && offsetof(tagMySocietyReply, role) == 289 &&
                  offsetof(tagMySocietyReply, applyState) == 290,
              "tagMySocietyReply fields");
static_assert(sizeof(tagChallengeOverview) == 99, "tagChallengeOverview is 99 bytes");
static_assert(offsetof(tagChallengeOverview, secondSide) == 48 && offsetof(tagChallengeOverview, seasonState) == 98,
              "tagChallengeOverview fields");
static_assert(sizeof(tagInstituteChallenge) == 257, "tagInstituteChallenge is 257 bytes");
static_assert(offsetof(tagInstituteChallenge, residentId) == 13 &&
                  offsetof(tagInstituteChallenge, challengerId) == 21 &&
                  offsetof(tagInstituteChallenge, defenderLogo) == 33 && offsetof(tagInstituteChallenge, rule) == 39 &&
                  offsetof(tagInstituteChallenge, matchId) == 40 &&
                  offsetof(tagInstituteChallenge, challengerPlayers) == 44 &&
                  offsetof(tagInstituteChallenge, defenderPlayers) == 132 &&
                  offsetof(tagInstituteChallenge, results) == 252 && offsetof(tagInstituteChallenge, winner) == 256,
              "tagInstituteChallenge fields");
static_assert(sizeof(tagExchangeStage) == 5, "tagExchangeStage is 5 bytes");
static_assert(sizeof(tagExchangeMatch) == 456, "tagExchangeMatch is 456 bytes");
static_assert(offsetof(tagExchangeMatch, day) == 20 && offsetof(tagExchangeMatch, players) == 21 &&
                  offsetof(tagExchangeMatch, rule) == 22 && offsetof(tagExchangeMatch, flags) == 23 &&
                  offsetof(tagExchangeMatch, status) == 27 && offsetof(tagExchangeMatch, matchId) == 28 &&
                  offsetof(tagExchangeMatch, results) == 32 && offsetof(tagExchangeMatch, invitingPlayers) == 40 &&
                  offsetof(tagExchangeMatch, invitedPlayers) == 216,
              "tagExchangeMatch fields");
// 26 bytes = a 4-byte id plus 11 two-byte characters.
static_assert(sizeof(tagSocietyNameRecord) == 26 && offsetof(tagSocietyNameRecord, name) == 4,
              "society-name record is 26 bytes");
