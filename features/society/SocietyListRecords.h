#pragma once
// The records the society lists are built from, one per wire layout of the
// list replies (plaza main 4): packed, little-endian, texts in fixed UTF-16
// fields that a server may fill without a terminator. The lists keep each
// record as received; these readers are the only way their texts are read.

#include "engine/base/Types.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#pragma pack(push, 1)
// Reply 505.
struct tagSocietyMemberItem {
    uint32_t userId;
    uint16_t faceId;
    uint32_t customFaceVersion; // 0: no custom face
    uint8_t vipLevel;
    char16_t nickname[11];
    uint8_t role; // 0 member, 1 elite, 4 vice-president, 5 president
    uint8_t matchBoard; // 1..8, 0: not a match player
    int32_t contribution;
    int32_t honour;
    uint8_t kept[4];
    uint8_t dan;
    char16_t lastLogon[11];
};

// Reply 508.
struct tagSocietyFundItem {
    uint8_t kind; // 0 donation, 1 use, 2 system
    char16_t operatorName[11];
    char16_t objectName[11];
    int32_t change;
    char16_t reason[32];
    char16_t time[20];
};

// Reply 507. The time text is 69 bytes: 34 whole units and one odd byte.
struct tagSocietyApplyItem {
    uint32_t userId;
    char16_t nickname[11];
    uint8_t dan;
    uint8_t time[69];
    uint8_t kept1[2];
    uint8_t kept2;
};

// Reply 502.
struct tagSocietyRankItem {
    uint16_t rank; // 1 = first
    uint32_t societyId;
    char16_t name[11];
    uint32_t logo;
    uint8_t kept[3];
    uint32_t listing; // 0: the reply handler drops the record
    int32_t cups;
    uint32_t institute; // 1..12, 0 = none
};

// Reply 504.
struct tagSocietyRecruitItem {
    uint32_t societyId;
    char16_t name[11];
    uint32_t logo;
    int32_t cups;
    uint16_t memberCount;
    char16_t recruitText[31];
};

// Reply 511: the recruit record without its text.
struct tagSocietySearchItem {
    uint32_t societyId;
    char16_t name[11];
    uint32_t logo;
    int32_t cups;
    uint16_t memberCount;
};

// Reply 564.
struct tagSocietyChallengeApplicationItem {
    uint16_t position; // 1 = first
    uint8_t kept1[4];
    uint32_t institute; // 1..12, 0 = none
    char16_t name[11];
    uint8_t kept2;
    int32_t weeklyActivity;
    uint8_t kept3;
};

// Reply 570, as the wire carries it.
struct tagSocietyExchangeRecord {
    uint32_t exchangeId;
    uint32_t sideA; // the inviting society
    uint32_t sideB; // the invited society
    int32_t logoA; // -1: none
    int32_t logoB;
    uint8_t day; // 4 Thursday, 5 Friday, 6 Saturday
    uint8_t kept;
    uint8_t status; // 0 inviting, 1 preparing, 2 refused, 3 match day, 4 finished
};

// What the exchange list keeps: the wire record with both society names.
struct tagSocietyExchangeListItemEx {
    uint32_t exchangeId;
    uint32_t sideA;
    uint32_t sideB;
    uint8_t day;
    uint8_t kept;
    uint8_t status;
    int32_t logoA;
    int32_t logoB;
    char16_t nameA[11];
    char16_t nameB[11];
};
#pragma pack(pop)

static_assert(sizeof(tagSocietyMemberItem) == 70, "member record is 70 bytes");
static_assert(offsetof(tagSocietyMemberItem, faceId) == 4 && offsetof(tagSocietyMemberItem, customFaceVersion) == 6 &&
                  offsetof(tagSocietyMemberItem, vipLevel) == 10 && offsetof(tagSocietyMemberItem, nickname) == 11 &&
                  offsetof(tagSocietyMemberItem, role) == 33 && offsetof(tagSocietyMemberItem, matchBoard) == 34 &&
                  offsetof(tagSocietyMemberItem, contribution) == 35 && offsetof(tagSocietyMemberItem, honour) == 39 &&
                  offsetof(tagSocietyMemberItem, dan) == 47 && offsetof(tagSocietyMemberItem, lastLogon) == 48,
              "member record fields");
static_assert(sizeof(tagSocietyFundItem) == 153, "fund record is 153 bytes");
static_assert(offsetof(tagSocietyFundItem, operatorName) == 1 && offsetof(tagSocietyFundItem, objectName) == 23 &&
                  offsetof(tagSocietyFundItem, change) == 45 && offsetof(tagSocietyFundItem, reason) == 49 &&
                  offsetof(tagSocietyFundItem, time) == 113,
              "fund record fields");
static_assert(sizeof(tagSocietyApplyItem) == 99, "application record is 99 bytes");
static_assert(offsetof(tagSocietyApplyItem, nickname) == 4 && offsetof(tagSocietyApplyItem, dan) == 26 &&
                  offsetof(tagSocietyApplyItem, time) == 27 && offsetof(tagSocietyApplyItem, kept1) == 96 &&
                  offsetof(tagSocietyApplyItem, kept2) == 98,
              "application record fields");
static_assert(sizeof(tagSocietyRankItem) == 47, "ranking record is 47 bytes");
static_assert(offsetof(tagSocietyRankItem, societyId) == 2 && offsetof(tagSocietyRankItem, name) == 6 &&
                  offsetof(tagSocietyRankItem, logo) == 28 && offsetof(tagSocietyRankItem, listing) == 35 &&
                  offsetof(tagSocietyRankItem, cups) == 39 && offsetof(tagSocietyRankItem, institute) == 43,
              "ranking record fields");
static_assert(sizeof(tagSocietyRecruitItem) == 98, "recruit record is 98 bytes");
static_assert(offsetof(tagSocietyRecruitItem, name) == 4 && offsetof(tagSocietyRecruitItem, logo) == 26 &&
                  offsetof(tagSocietyRecruitItem, cups) == 30 && offsetof(tagSocietyRecruitItem, memberCount) == 34 &&
                  offsetof(tagSocietyRecruitItem, recruitText) == 36,
              "recruit record fields");
static_assert(sizeof(tagSocietySearchItem) == 36, "search record is 36 bytes");
static_assert(offsetof(tagSocietySearchItem, name) == 4 && offsetof(tagSocietySearchItem, logo) == 26 &&
                  offsetof(tagSocietySearchItem, cups) == 30 && offsetof(tagSocietySearchItem, memberCount) == 34,
              "search record fields, the recruit record's first 36 bytes");
static_assert(sizeof(tagSocietyChallengeApplicationItem) == 38, "challenge application record is 38 bytes");
static_assert(offsetof(tagSocietyChallengeApplicationItem, institute) == 6 &&
                  offsetof(tagSocietyChallengeApplicationItem, name) == 10 &&
                  offsetof(tagSocietyChallengeApplicationItem, weeklyActivity) == 33,
              "challenge application record fields");
static_assert(sizeof(tagSocietyExchangeRecord) == 23, "exchange wire record is 23 bytes");
static_assert(offsetof(tagSocietyExchangeRecord, sideA) == 4 && offsetof(tagSocietyExchangeRecord, sideB) == 8 &&
                  offsetof(tagSocietyExchangeRecord, logoA) == 12 && offsetof(tagSocietyExchangeRecord, logoB) == 16 &&
                  offsetof(tagSocietyExchangeRecord, day) == 20 && offsetof(tagSocietyExchangeRecord, status) == 22,
              "exchange wire record fields");
static_assert(sizeof(tagSocietyExchangeListItemEx) == 67, "exchange item is 67 bytes");
static_assert(offsetof(tagSocietyExchangeListItemEx, day) == 12 && offsetof(tagSocietyExchangeListItemEx, kept) == 13 &&
                  offsetof(tagSocietyExchangeListItemEx, status) == 14 &&
                  offsetof(tagSocietyExchangeListItemEx, logoA) == 15 &&
                  offsetof(tagSocietyExchangeListItemEx, logoB) == 19 &&
                  offsetof(tagSocietyExchangeListItemEx, nameA) == 23 &&
                  offsetof(tagSocietyExchangeListItemEx, nameB) == 45,
              "exchange item fields");

// The one decoder of every layout: exactly one record's bytes, copied whole;
// false, out untouched, for any other size.
template <typename Record>
bool decodeSocietyRecord(const uint8_t* data, size_t size, Record& out)
{
    if (!data || size != sizeof(Record)) return false;
    std::memcpy(static_cast<void*>(&out), data, sizeof(Record));
    return true;
}

// The texts, each read up to its first 0 unit and never past its field.
std::u16string memberNickname(const tagSocietyMemberItem& item);
std::u16string memberLastLogon(const tagSocietyMemberItem& item);
std::u16string fundOperator(const tagSocietyFundItem& item);
std::u16string fundObject(const tagSocietyFundItem& item);
std::u16string fundReason(const tagSocietyFundItem& item);
std::u16string fundTime(const tagSocietyFundItem& item);
std::u16string applyNickname(const tagSocietyApplyItem& item);
// At most 34 units from bytes 27..94; the odd byte 95 is never part of it.
std::u16string applyTime(const tagSocietyApplyItem& item);
std::u16string rankName(const tagSocietyRankItem& item);
std::u16string recruitName(const tagSocietyRecruitItem& item);
std::u16string recruitText(const tagSocietyRecruitItem& item);
std::u16string searchName(const tagSocietySearchItem& item);
std::u16string challengeName(const tagSocietyChallengeApplicationItem& item);
std::u16string exchangeNameA(const tagSocietyExchangeListItemEx& item);
std::u16string exchangeNameB(const tagSocietyExchangeListItemEx& item);

// The exchange list's item from a wire record. nameOf gives a cached name or
// null (an uncached name is asked of the server by whoever answers).
using SocietyNameLookup = std::function<const char16_t*(uint32_t societyId)>;
tagSocietyExchangeListItemEx makeExchangeItem(const tagSocietyExchangeRecord& record, const SocietyNameLookup& nameOf);

// How the rows read their records.
struct SocietyTextStyle {
    std::u16string text;
    cocos2d::Color4B color;
};
extern const cocos2d::Color4B kSocietyBrown;
extern const cocos2d::Color4B kSocietyLightBrown;
extern const cocos2d::Color4B kSocietyFundGreen;

// 5 "社长" RED, 4 "副社长" MAGENTA, 1 "精英" BLUE, any other "成员" light brown.
SocietyTextStyle memberRoleStyle(uint8_t role);
// "avatar_frame.png", "avatar_frame_vip1.png", "avatar_frame_vip2.png" from 2 up.
const char* memberFrameName(uint8_t vipLevel);
// "第N台"; empty for board 0.
std::u16string matchBoardText(uint8_t board);
// The UTF-8 form cut to at most maxBytes without splitting a character.
std::string utf8CutAtCharacter(const std::u16string& text, size_t maxBytes);

struct SocietyFundStyle {
    std::u16string type;
    std::u16string object;
    cocos2d::Color4B color;
};
SocietyFundStyle fundStyle(const tagSocietyFundItem& item);
// "+N", "-N", or empty for 0.
std::string fundChangeText(int32_t change);

// Status 0..4 with its colour; no text for others.
SocietyTextStyle exchangeStatusStyle(uint8_t status);
// Days 4..6 "周四比赛" .. "周六比赛"; no text for others.
std::u16string exchangeDayText(uint8_t day);
// "rank_1st.png" .. "rank_3rd.png" for ranks 1..3, else empty.
const char* rankMedalName(uint16_t rank);
// WHITE for institutes 1..8, YELLOW from 9.
cocos2d::Color4B instituteColor(uint32_t institute);
// YELLOW for positions 0..8, WHITE for 9..24, GRAY from 25.
cocos2d::Color3B challengePositionTint(uint16_t position);
