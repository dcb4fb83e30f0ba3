#pragma once
// The logged-in player's own record inside CGlobalUserInfo. An in-memory
// record with natural alignment (65,332 bytes); the span from the society id
// to the worn title has the order and widths of tagUserData's 102..194, so
// screens copy it as one block.

#include "common/tagCustomFaceData.h"

#include <cstddef>
#include <cstdint>

struct tagGlobalUserData {
    uint32_t userId;
    char16_t accountName[16];
    char16_t nickname[11];
    // 32 upper-case hex digits of the password's MD5 and a 0, for the room logon.
    char16_t passwordDigest[33];
    uint16_t faceId;
    uint32_t customFaceVersion; // 0 = no uploaded face
    tagCustomFaceData customFace;
    uint8_t gender;
    uint8_t countryIndex;
    uint8_t provinceIndex;
    char16_t signature[32];
    uint8_t memberLevel;
    uint16_t memberTerm;
    uint8_t privilegeRank;
    uint8_t extraFlag;
    uint32_t societyId; // 0 = none
    char16_t societyName[11];
    uint8_t societyRole; // 0 member, 1 elite, 4 vice-president, 5 president
    uint8_t dan;
    uint32_t trophies;
    uint32_t arenaScore;
    uint32_t experience;
    uint32_t prestige;
    uint32_t charm;
    uint32_t wealth;
    uint32_t wins;
    uint32_t losses;
    uint32_t draws;
    uint32_t betWins;
    uint32_t betLosses;
    uint32_t betEarnings;
    uint32_t gold;
    uint32_t silver;
    uint32_t extraCounter;
    uint32_t titleBits;
    uint8_t wornTitle;
};

static_assert(sizeof(tagGlobalUserData) == 65332, "the player's record is 65,332 bytes");
static_assert(offsetof(tagGlobalUserData, customFaceVersion) == 128, "face version at 128");
static_assert(offsetof(tagGlobalUserData, customFace) == 132, "face block at 132");
static_assert(offsetof(tagGlobalUserData, signature) == 65164, "signature at 65,164");
static_assert(offsetof(tagGlobalUserData, societyId) == 65236, "society id at 65,236");
static_assert(offsetof(tagGlobalUserData, societyRole) - offsetof(tagGlobalUserData, societyId) == 128 - 102,
              "society role where the user record has it");
static_assert(offsetof(tagGlobalUserData, wornTitle) - offsetof(tagGlobalUserData, societyId) == 194 - 102,
              "society id .. worn title spans as in the user record");
