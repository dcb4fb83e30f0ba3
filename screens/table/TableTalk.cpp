/*
 * Screen-free helpers for table talk. One builds the outgoing chat frame body. Others copy the
 * voice block between raw bytes and named fields, count its voices and apply speaking reports to
 * it. Others turn rule blocks, scores and member levels into the captions, badge text and image
 * names the player panels and board show.
 */
#include "screens/table/TableTalk.h"

#include <cstdio>
#include <cstring>

namespace tabletalk {

namespace {

std::u16string talkAscii(const char* text)
{
    std::u16string out;
    // Each byte is widened to its own value, so only ASCII input gives the same text.
    for (; *text; ++text) out.push_back(char16_t(static_cast<unsigned char>(*text)));
    return out;
}

std::u16string talkNumber(uint32_t value)
{
    return talkAscii(std::to_string(value).c_str());
}

} // namespace

std::vector<uint8_t> buildChatBody(uint8_t channel, const std::u16string& text, uint32_t colour)
{
    // Text is cut to 0xFFFE units so that, with the NUL added, the count still fits the 16-bit
    // units field. For example, "hi" gives units 3 and a body of 11 + 6 = 17 bytes. head{} leaves
    // the zero field at 0.
    std::u16string units = text.substr(0, 0xFFFE);
    units.push_back(0);
    ChatSendHead head{};
    head.channel = channel;
    head.units = uint16_t(units.size());
    head.colour = colour;
    std::vector<uint8_t> body(sizeof head + 2 * units.size());
    std::memcpy(body.data(), &head, sizeof head);
    std::memcpy(body.data() + sizeof head, units.data(), 2 * units.size());
    return body;
}

VoiceBlock VoiceBlock::read(const uint8_t* block)
{
    VoiceBlock voice{};
    // Fields are read at fixed offsets 0 to 39, so the block must hold at least 40 bytes.
    std::memcpy(voice.chairState, block, 4);
    std::memcpy(voice.chairMember, block + 4, 4);
    std::memcpy(voice.guestUser, block + 8, 16);
    std::memcpy(voice.guestState, block + 24, 4);
    std::memcpy(voice.guestMember, block + 28, 4);
    std::memcpy(voice.invitationPending, block + 32, 4);
    std::memcpy(&voice.listeners, block + 36, 4);
    return voice;
}

void VoiceBlock::write(uint8_t* block) const
{
    // These are the same offsets read uses, so read then write returns the bytes unchanged.
    std::memcpy(block, chairState, 4);
    std::memcpy(block + 4, chairMember, 4);
    std::memcpy(block + 8, guestUser, 16);
    std::memcpy(block + 24, guestState, 4);
    std::memcpy(block + 28, guestMember, 4);
    std::memcpy(block + 32, invitationPending, 4);
    std::memcpy(block + 36, &listeners, 4);
}

uint64_t voiceCount(const VoiceBlock& voice)
{
    // For example, 5 listeners, chair states {1,0,2,0} and guest users {0,7,0,0} give 5 + 2 + 1 =
    // 8.
    uint64_t count = voice.listeners;
    for (int i = 0; i < 4; ++i) {
        if (voice.chairState[i] > 0) ++count;
        if (voice.guestUser[i] != 0) ++count;
    }
    return count;
}

std::u16string voiceBadgeText(uint64_t count)
{
    if (count == 0) return {};
    // 99 shows "99" and 100 shows "99+".
    if (count >= 100) return u"99+";
    return talkNumber(uint32_t(count));
}

void applySpeaking(VoiceBlock& voice, const uint32_t (*reports)[2], size_t count)
{
    if (!reports) return;
    for (size_t r = 0; r < count; ++r) {
        const uint32_t member = reports[r][0];
        // The status is stored shifted by one, so a reported 0 is kept as 1.
        const auto state = uint8_t(reports[r][1] + 1);
        bool matched = false;
        // Chairs are searched before guests, and the first match ends the search. Two chairs with
        // the same member id therefore only ever update the lower one.
        for (int chair = 0; chair < 4 && !matched; ++chair) {
            if (voice.chairMember[chair] != member) continue;
            voice.chairState[chair] = state;
            matched = true;
        }
        for (int guest = 0; guest < 4 && !matched; ++guest) {
            if (voice.guestMember[guest] != member) continue;
            voice.guestState[guest] = state;
            matched = true;
        }
    }
}

std::u16string scoreText(uint16_t halfPoints)
{
    char text[16];
    // Half points are halved with one decimal: 3 gives "1.5" and 4 gives "2.0".
    std::snprintf(text, sizeof text, "%.1f", halfPoints * 0.5);
    return talkAscii(text);
}

bool showsScores(uint8_t gameState, uint8_t mode)
{
    // Game state 4 hides scores whatever the mode.
    return gameState != 4 &&
        (mode == kModeMatch || mode == kModeScoring || mode == kModeFree || mode == kModeFourPlayer);
}

const char* avatarFrameName(uint8_t memberLevel)
{
    // Level 1 gets vip1, and every level above 1 shares vip2.
    if (memberLevel == 0) return "avatar_frame.png";
    return memberLevel == 1 ? "avatar_frame_vip1.png" : "avatar_frame_vip2.png";
}

std::vector<std::u16string> voiceRoleCaptions(uint8_t mode)
{
    // Lecture has three captions; every other mode has two.
    if (mode == kModeLecture) return {u"主播", u"嘉宾", u"听众"};
    return {u"桌主", u"嘉宾"};
}

std::u16string boardCaption(const TableRuleBlock& rules)
{
    const std::u16string name = ruleBlockName(rules);
    // Lecture, quiz and puzzle add a prefix. Live and unknown modes show the name alone. The four
    // play modes fall through to the rule and time text.
    switch (rules.gameMode) {
    case kModeLecture: return u"讲解分析  " + name;
    case kModeQuiz: return u"竞猜娱乐  " + name;
    case kModePuzzle: return u"习题解谜  " + name;
    case kModeLive: return name;
    case kModeMatch:
    case kModeScoring:
    case kModeFree:
    case kModeFourPlayer: break;
    default: return name;
    }
    // With no rule the caption is two spaces and the name, with no time.
    if (rules.rule == kRuleNone) return u"  " + name;
    const char16_t* ruleName = tableRuleCaptionName(rules.rule);
    // An unknown rule has no caption name, and the caption starts empty.
    std::u16string caption = ruleName ? ruleName : u"";
    // For example, main 10, kind 1, byo-yomi 1 and 3 moves give "<rule>   10:00  /  1-3  <name>",
    // while kind 2 with 30 s gives "<rule>   10:00  / +30s  <name>".
    caption += u"   " + talkNumber(rules.mainMinutes) + u":00";
    if (rules.timeControlKind == 1)
        caption += u"  /  " + talkNumber(rules.byoYomiMinutes) + u"-" + talkNumber(rules.movesPerPeriod);
    else if (rules.timeControlKind == 2)
        caption += u"  / +" + talkNumber(rules.secondsPerMove) + u"s";
    return caption + u"  " + name;
}

} // namespace tabletalk
