/*
 * Turns tournament and player codes into display text and sprite frame names. The rule and
 * time-control texts are built from UTF-16 literals, and numbers are widened digit by digit. The
 * state and member level are mapped to picture frames, with catch-all defaults for codes not
 * handled.
 */
#include "features/competitions/MatchListText.h"

namespace matchtext {

namespace {

// to_string yields only ASCII digits, so widening each char gives the same digits in UTF-16.
std::u16string decimalText(uint32_t value)
{
    std::u16string text;
    for (char c : std::to_string(value)) text.push_back(char16_t(c));
    return text;
}

} // namespace

std::u16string ruleText(uint8_t rule)
{
    switch (rule) {
    case 1: return u"三手交换五手多打规则";
    case 2: return u"三手交换五手两打规则";
    case 3: return u"索索夫规则";
    case 4: return u"塔拉-山口规则";
    case 5: return u"连换规则";
    case 6: return u"无禁手规则";
    case 7: return u"无禁手一手交换规则";
    case 8: return u"无禁手两次交换规则";
    case 20: return u"由挑战方指定规则";
    case 21: return u"由双方棋社协商规则";
    case 30: return u"上海规则";
    case 31: return u"有禁手规则";
    case 32: return u"无禁手连换规则";
    default: return u"其他规则";
    }
}

std::u16string ruleAndTimeText(const tagMatchListItem& item)
{
    // For example, rule 6, mode 1, 20 main minutes, 1 period minute and 25 moves gives the rule
    // name, four blanks, then "20分钟 读秒1分钟25步".
    std::u16string text = ruleText(item.rule) + u"    ";
    const uint16_t mainMinutes = item.mainMinutes;
    switch (item.timeMode) {
    case 0: return text + decimalText(mainMinutes) + u"分钟包干";
    case 1:
        return text + decimalText(mainMinutes) + u"分钟 读秒" + decimalText(item.periodMinutes) + u"分钟" +
            decimalText(item.periodMoves) + u"步";
    case 2: return text + decimalText(mainMinutes) + u"分钟 每步加" + decimalText(item.incrementSeconds) + u"秒";
    // An unknown time mode shows the rule and the trailing blanks only.
    default: return text;
    }
}

const char* statusFrameName(uint8_t state)
{
    if (state == 0) return "status_applying.png";
    if (state == 1) return "status_signup.png";
    if (state == 2) return "status_preparing.png";
    // States 3 to 10 all share the ongoing picture.
    if (state >= 3 && state <= 10) return "status_ongoing.png";
    if (state == 99) return "status_cancelled.png";
    // Any state not matched above, such as 11 to 98 or 100 and up, shows as over.
    return "status_over.png";
}

const char* memberFlagName(uint8_t memberLevel)
{
    switch (memberLevel) {
    case 1: return "vip_flag_1.png";
    case 2: return "vip_flag_2.png";
    case 3: return "vip_flag_3.png";
    default: return "";
    }
}

const char* avatarFrameName(uint8_t memberLevel)
{
    if (memberLevel == 0) return "avatar_frame.png";
    // Every level from 2 upward takes the second VIP frame.
    return memberLevel == 1 ? "avatar_frame_vip1.png" : "avatar_frame_vip2.png";
}

} // namespace matchtext
