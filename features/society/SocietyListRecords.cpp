/*
 * Reads the texts of the society list records out of their fixed UTF-16 fields, builds the
 * exchange list's item from its wire record, and maps the records' codes to the texts, colours and
 * picture names the rows show. Each reader passes fieldText the byte offset of its field and the
 * field's size in UTF-16 units, so a text never runs into the next field. The style functions hold
 * no state, and each unknown code falls to a default case.
 */
#include "features/society/SocietyListRecords.h"

#include "common/BoundedText.h"
#include "common/TextHelpers.h"

using cocos2d::Color3B;
using cocos2d::Color4B;

// Defined here and declared extern in the header so every row shares one value; the fund green is
// the colour fundStyle gives donations and system entries.
const Color4B kSocietyBrown(108, 49, 10, 255);
const Color4B kSocietyLightBrown(141, 93, 44, 255);
const Color4B kSocietyFundGreen(7, 148, 0, 255);

std::u16string memberNickname(const tagSocietyMemberItem& item)
{
    return fieldText(item, offsetof(tagSocietyMemberItem, nickname), 11);
}
std::u16string memberLastLogon(const tagSocietyMemberItem& item)
{
    return fieldText(item, offsetof(tagSocietyMemberItem, lastLogon), 11);
}
std::u16string fundOperator(const tagSocietyFundItem& item)
{
    return fieldText(item, offsetof(tagSocietyFundItem, operatorName), 11);
}
std::u16string fundObject(const tagSocietyFundItem& item)
{
    return fieldText(item, offsetof(tagSocietyFundItem, objectName), 11);
}
std::u16string fundReason(const tagSocietyFundItem& item)
{
    return fieldText(item, offsetof(tagSocietyFundItem, reason), 32);
}
std::u16string fundTime(const tagSocietyFundItem& item)
{
    return fieldText(item, offsetof(tagSocietyFundItem, time), 20);
}
std::u16string applyNickname(const tagSocietyApplyItem& item)
{
    return fieldText(item, offsetof(tagSocietyApplyItem, nickname), 11);
}
std::u16string applyTime(const tagSocietyApplyItem& item)
{
    // 69 bytes hold 34 whole units; the last byte is half a unit and no text.
    return fieldText(item, offsetof(tagSocietyApplyItem, time), sizeof item.time / sizeof(char16_t));
}
std::u16string rankName(const tagSocietyRankItem& item)
{
    return fieldText(item, offsetof(tagSocietyRankItem, name), 11);
}
std::u16string recruitName(const tagSocietyRecruitItem& item)
{
    return fieldText(item, offsetof(tagSocietyRecruitItem, name), 11);
}
std::u16string recruitText(const tagSocietyRecruitItem& item)
{
    return fieldText(item, offsetof(tagSocietyRecruitItem, recruitText), 31);
}
std::u16string searchName(const tagSocietySearchItem& item)
{
    return fieldText(item, offsetof(tagSocietySearchItem, name), 11);
}
std::u16string challengeName(const tagSocietyChallengeApplicationItem& item)
{
    return fieldText(item, offsetof(tagSocietyChallengeApplicationItem, name), 11);
}
std::u16string exchangeNameA(const tagSocietyExchangeListItemEx& item)
{
    return fieldText(item, offsetof(tagSocietyExchangeListItemEx, nameA), 11);
}
std::u16string exchangeNameB(const tagSocietyExchangeListItemEx& item)
{
    return fieldText(item, offsetof(tagSocietyExchangeListItemEx, nameB), 11);
}

tagSocietyExchangeListItemEx makeExchangeItem(const tagSocietyExchangeRecord& record, const SocietyNameLookup& nameOf)
{
    tagSocietyExchangeListItemEx item;
    // Zeroing first leaves a name field all zero, which reads as empty text, whenever nameOf is
    // empty or returns null for that side.
    std::memset(static_cast<void*>(&item), 0, sizeof item);
    // Fields are copied one by one because the two layouts differ. The wire record puts day at
    // byte 20, after the logos; the item puts it at byte 12, before them. A whole-record memcpy
    // would misplace every field from byte 12 on.
    item.exchangeId = record.exchangeId;
    item.sideA = record.sideA;
    item.sideB = record.sideB;
    item.day = record.day;
    item.kept = record.kept;
    item.status = record.status;
    item.logoA = record.logoA;
    item.logoB = record.logoB;
    if (nameOf) {
        // The cache's names are whole texts of at most ten characters.
        if (const char16_t* name = nameOf(record.sideA))
            storeFieldText(item, offsetof(tagSocietyExchangeListItemEx, nameA), 11, name);
        if (const char16_t* name = nameOf(record.sideB))
            storeFieldText(item, offsetof(tagSocietyExchangeListItemEx, nameB), 11, name);
    }
    return item;
}

SocietyTextStyle memberRoleStyle(uint8_t role)
{
    switch (role) {
    case 5: return {u"社长", Color4B::RED};
    case 4: return {u"副社长", Color4B::MAGENTA};
    case 1: return {u"精英", Color4B::BLUE};
    default: return {u"成员", kSocietyLightBrown};
    }
}

const char* memberFrameName(uint8_t vipLevel)
{
    if (vipLevel >= 2) return "avatar_frame_vip2.png";
    return vipLevel == 1 ? "avatar_frame_vip1.png" : "avatar_frame.png";
}

std::u16string matchBoardText(uint8_t board)
{
    // Board 0 means no match board, so there is no text. std::to_string gives ASCII digits, and
    // each one is widened to one UTF-16 unit: board 3 gives "第3台".
    if (board == 0) return std::u16string();
    std::u16string text = u"第";
    for (char digit : std::to_string(board)) text.push_back(char16_t(digit));
    return text + u"台";
}

std::string utf8CutAtCharacter(const std::u16string& text, size_t maxBytes)
{
    std::string utf8 = toUtf8String(text);
    if (utf8.size() <= maxBytes) return utf8;
    // utf8[maxBytes] is in range here because the text is longer than maxBytes. For "棋社" (six
    // bytes) and maxBytes 4, byte 4 is a continuation byte of 社, so cut backs off to 3 and the
    // result is "棋".
    size_t cut = maxBytes;
    // Back off over continuation bytes: the byte at the cut starts the first character left out.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    utf8.resize(cut);
    return utf8;
}

SocietyFundStyle fundStyle(const tagSocietyFundItem& item)
{
    // Only a use (kind 1) takes its object name from the record; donations and system entries show
    // the society as the object. An unknown kind gets empty texts and a fully transparent colour.
    switch (item.kind) {
    case 0: return {u"捐献", u"棋社", kSocietyFundGreen};
    case 1: return {u"使用", fundObject(item), Color4B::RED};
    case 2: return {u"系统", u"棋社", kSocietyFundGreen};
    default: return {u"", u"", Color4B(0, 0, 0, 0)};
    }
}

std::string fundChangeText(int32_t change)
{
    // std::to_string already writes the minus sign, so only positive values need a prefix: 50
    // gives "+50" and -20 gives "-20".
    if (change == 0) return std::string();
    const std::string number = std::to_string(change);
    return change > 0 ? "+" + number : number;
}

SocietyTextStyle exchangeStatusStyle(uint8_t status)
{
    switch (status) {
    case 0: return {u"邀请中", Color4B::GREEN};
    case 1: return {u"备赛中", Color4B::YELLOW};
    case 2: return {u"已拒绝", Color4B::WHITE};
    case 3: return {u"比赛日", Color4B::ORANGE};
    case 4: return {u"已结束", Color4B::WHITE};
    default: return {u"", Color4B::WHITE};
    }
}

std::u16string exchangeDayText(uint8_t day)
{
    switch (day) {
    case 4: return u"周四比赛";
    case 5: return u"周五比赛";
    case 6: return u"周六比赛";
    default: return std::u16string();
    }
}

const char* rankMedalName(uint16_t rank)
{
    switch (rank) {
    case 1: return "rank_1st.png";
    case 2: return "rank_2nd.png";
    case 3: return "rank_3rd.png";
    default: return "";
    }
}

Color4B instituteColor(uint32_t institute)
{
    // Institute 0 (none) falls below 9, so it also takes WHITE.
    return institute >= 9 ? Color4B::YELLOW : Color4B::WHITE;
}

Color3B challengePositionTint(uint16_t position)
{
    // Position 0 also passes this test and takes YELLOW.
    if (position <= 8) return Color3B::YELLOW;
    return position <= 24 ? Color3B::WHITE : Color3B::GRAY;
}
