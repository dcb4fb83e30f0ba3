#pragma once
// One user as the servers describe him: a packed 229-byte record that the
// room, the table and the profile fill from their messages and copy whole.
// Texts are fixed UTF-16 fields; a server may fill one without a terminator,
// so they are read through boundedText.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct tagUserData {
    uint32_t userId;
    char16_t nickname[11];
    uint16_t faceId; // 0..5 boy pictures, 6..11 girl pictures (mod 12)
    uint32_t customFaceVersion; // 0 = no uploaded face
    uint8_t gender; // 1 male, 0 female
    uint8_t countryIndex;
    uint8_t provinceIndex;
    char16_t signature[32];
    uint8_t privilegeRank; // non-zero puts the user at the top of lists
    uint8_t extraFlag; // carried unchanged
    uint8_t memberLevel; // 0 none, 1..3
    uint32_t societyId; // 0 = no society
    char16_t societyName[11];
    uint8_t societyRole; // 0 member, 1 elite, 4 vice-president, 5 president
    uint8_t dan; // 1..9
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
    uint32_t extraCounter; // carried unchanged
    uint32_t titleBits; // bit n = holds game title n
    uint8_t wornTitle; // 0 = none
    uint8_t deviceType; // 1, 2, 8 mobile; 3 desktop
    uint16_t tableId; // 0xFFFF = none
    uint16_t chairId; // 0..3; 0xFFFF = none
    uint16_t watchedTables[5]; // 0xFFFF = empty entry
    uint16_t watchedChairs[5];
    uint16_t extraWord; // carried unchanged
    uint8_t extraByte; // carried unchanged
    uint8_t userStatus;
    uint8_t statusAction;
    uint32_t userValue;
};
#pragma pack(pop)

constexpr uint16_t kInvalidTableId = 0xFFFF;
constexpr uint16_t kInvalidChairId = 0xFFFF;

static_assert(sizeof(tagUserData) == 229, "tagUserData is 229 bytes");
static_assert(offsetof(tagUserData, nickname) == 4, "nickname at 4");
static_assert(offsetof(tagUserData, faceId) == 26, "face id at 26");
static_assert(offsetof(tagUserData, customFaceVersion) == 28, "face version at 28");
static_assert(offsetof(tagUserData, gender) == 32, "gender at 32");
static_assert(offsetof(tagUserData, countryIndex) == 33, "country at 33");
static_assert(offsetof(tagUserData, provinceIndex) == 34, "province at 34");
static_assert(offsetof(tagUserData, signature) == 35, "signature at 35");
static_assert(offsetof(tagUserData, privilegeRank) == 99, "privilege at 99");
static_assert(offsetof(tagUserData, extraFlag) == 100, "extra flag at 100");
static_assert(offsetof(tagUserData, memberLevel) == 101, "member level at 101");
static_assert(offsetof(tagUserData, societyId) == 102, "society id at 102");
static_assert(offsetof(tagUserData, societyName) == 106, "society name at 106");
static_assert(offsetof(tagUserData, societyRole) == 128, "society role at 128");
static_assert(offsetof(tagUserData, dan) == 129, "dan at 129");
static_assert(offsetof(tagUserData, trophies) == 130, "counters from 130");
static_assert(offsetof(tagUserData, arenaScore) == 134, "arena score at 134");
static_assert(offsetof(tagUserData, experience) == 138, "experience at 138");
static_assert(offsetof(tagUserData, prestige) == 142, "prestige at 142");
static_assert(offsetof(tagUserData, charm) == 146, "charm at 146");
static_assert(offsetof(tagUserData, wealth) == 150, "wealth at 150");
static_assert(offsetof(tagUserData, wins) == 154, "wins at 154");
static_assert(offsetof(tagUserData, losses) == 158, "losses at 158");
static_assert(offsetof(tagUserData, draws) == 162, "draws at 162");
static_assert(offsetof(tagUserData, betWins) == 166, "bet wins at 166");
static_assert(offsetof(tagUserData, betLosses) == 170, "bet losses at 170");
static_assert(offsetof(tagUserData, betEarnings) == 174, "bet earnings at 174");
static_assert(offsetof(tagUserData, gold) == 178, "gold at 178");
static_assert(offsetof(tagUserData, silver) == 182, "silver at 182");
static_assert(offsetof(tagUserData, extraCounter) == 186, "extra counter at 186");
static_assert(offsetof(tagUserData, titleBits) == 190, "title bits at 190");
static_assert(offsetof(tagUserData, wornTitle) == 194, "worn title at 194");
static_assert(offsetof(tagUserData, deviceType) == 195, "device type at 195");
static_assert(offsetof(tagUserData, tableId) == 196, "table id at 196");
static_assert(offsetof(tagUserData, chairId) == 198, "chair id at 198");
static_assert(offsetof(tagUserData, watchedTables) == 200, "watched tables at 200");
static_assert(offsetof(tagUserData, watchedChairs) == 210, "watched chairs at 210");
static_assert(offsetof(tagUserData, extraWord) == 220, "extra word at 220");
static_assert(offsetof(tagUserData, extraByte) == 222, "extra byte at 222");
static_assert(offsetof(tagUserData, userStatus) == 223, "user status at 223");
static_assert(offsetof(tagUserData, statusAction) == 224, "status action at 224");
static_assert(offsetof(tagUserData, userValue) == 225, "user value at 225");
