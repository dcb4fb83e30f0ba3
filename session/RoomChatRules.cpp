/*
 * Chat logic with no session. checkChatText runs the refusal rules in a fixed order and returns
 * the first that fires, with its message, moving the caller's hall timestamp only when a hall line
 * passes. The build functions lay out outgoing request bodies byte by byte. The read functions
 * accept only bodies whose size matches the declared text length. The whisper filter, the gift and
 * match-flower marquees and the loudspeaker relay turn packed wire records into text or frames.
 */
#include "session/RoomChatRules.h"

#include "common/BoundedText.h"

#include <cstring>

namespace roomchat {

namespace {

std::u16string chatRulesDecimal(uint32_t value)
{
    // The digits are ASCII, so each char widens to exactly one UTF-16 unit.
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

ChatVerdict chatRulesRefuse(Refusal refusal, std::u16string text)
{
    ChatVerdict verdict;
    verdict.refusal = refusal;
    verdict.text = std::move(text);
    return verdict;
}

// The text up to its first NUL, at most units long.
std::u16string chatRulesUnits(const uint8_t* bytes, size_t units)
{
    return boundedText(bytes, units);
}

} // namespace

ChatVerdict checkChatText(const std::u16string& text, uint8_t channel, const ChatContext& context,
                          uint32_t& lastHallLine)
{
    // The level rule spares only the whisper channel; any other channel value, not just the hall,
    // needs level 2.
    if (channel != kChannelWhisper && context.level < 2)
        return chatRulesRefuse(Refusal::OrangeLine, u"\n抱歉，等级达到2级的玩家才可在大厅发言！");
    // The limit counts UTF-16 units: 62 pass and 63 are refused.
    if (text.size() > kMaxChatUnits)
        return chatRulesRefuse(Refusal::OrangeLine, u"\n抱歉，您输入的聊天内容过长，请缩短后再发送！");
    // Room option bit 2 bars every channel, whisper included, for players whose adminLevel is 0.
    if ((context.roomOptions & 2) != 0 && context.adminLevel == 0)
        return chatRulesRefuse(Refusal::SystemLine, u"抱歉，当前此游戏房间禁止用户大厅聊天！");
    if ((context.rights & 8) != 0)
        return chatRulesRefuse(Refusal::SystemLine, u"抱歉，您没有大厅发言的权限，若需要帮助，请联系管理员咨询！");
    // Members at level 0 and 1 cannot send links. The match is an exact, case-sensitive search for
    // that one prefix.
    if (context.memberLevel <= 1 && text.find(u"http://") != std::u16string::npos)
        return chatRulesRefuse(Refusal::OrangeLine, u"\n抱歉，只有黄金会员才能发送带超链接的聊天信息！\r\n");
    if (context.memberLevel == 0 && containsMemberEmoticon(text))
        return chatRulesRefuse(Refusal::Toast, u"抱歉，您不能使用会员表情。");
    // Before the interval, so a refused line keeps the time of the last one.
    if (context.isTextClean && !context.isTextClean(text))
        return chatRulesRefuse(Refusal::Toast, u"聊天信息中含有敏感字符，请重新输入！");
    if (channel == kChannelHall) {
        // The difference is unsigned. With lastHallLine 100 and now 115 it is 15, within 20, so
        // the wait is 100 + 20 - 115 = 5 seconds; a gap of exactly 20 is still refused. Admins
        // skip the wait but still move the time.
        if (context.adminLevel == 0 && uint32_t(context.now - lastHallLine) <= kHallIntervalSeconds) {
            const uint32_t wait = lastHallLine + kHallIntervalSeconds - context.now;
            return chatRulesRefuse(Refusal::SystemLine, chatRulesDecimal(wait) + u"秒后您才能在大厅说话！");
        }
        lastHallLine = context.now;
    }
    return {};
}

std::vector<uint8_t> buildHallChatRequest(uint8_t kind, const std::u16string& text, uint32_t colour)
{
    // Up to 63 units plus the NUL give at most 64. For example, "hi" becomes 3 units and a 17-byte
    // body with length 3. Bytes 7..10 stay zero.
    std::u16string units = text.substr(0, 63);
    units.push_back(0);
    const auto length = uint16_t(units.size());
    std::vector<uint8_t> body(11 + 2 * units.size(), 0);
    body[0] = kind;
    std::memcpy(&body[1], &length, 2);
    std::memcpy(&body[3], &colour, 4);
    std::memcpy(&body[11], units.data(), 2 * units.size());
    return body;
}

std::vector<uint8_t> buildWhisperRequest(uint32_t receiverId, const std::u16string& text, uint32_t word)
{
    // The text is cut at 0xFFFE units so that the count with the NUL, 0xFFFF, still fits the
    // 16-bit length.
    std::u16string units = text.substr(0, 0xFFFE);
    units.push_back(0);
    const auto length = uint16_t(units.size());
    std::vector<uint8_t> body(10 + 2 * units.size(), 0);
    std::memcpy(&body[0], &length, 2);
    std::memcpy(&body[2], &word, 4);
    std::memcpy(&body[6], &receiverId, 4);
    std::memcpy(&body[10], units.data(), 2 * units.size());
    return body;
}

bool readHallChatLine(const uint8_t* body, size_t size, HallChatLineHead& head, std::u16string& text)
{
    if (body == nullptr || size < sizeof head) return false;
    std::memcpy(&head, body, sizeof head);
    // The declared length must account for every remaining byte. Length 3 needs exactly 15 + 6 =
    // 21 bytes; an odd trailing byte or extra data refuses the body.
    if (size != sizeof head + 2 * size_t(head.length)) return false;
    text = chatRulesUnits(body + sizeof head, head.length);
    return true;
}

bool readWhisperLine(const uint8_t* body, size_t size, WhisperLineHead& head, std::u16string& text)
{
    if (body == nullptr || size < sizeof head) return false;
    std::memcpy(&head, body, sizeof head);
    if (size != sizeof head + 2 * size_t(head.length)) return false;
    text = chatRulesUnits(body + sizeof head, head.length);
    return true;
}

bool acceptsWhisper(uint8_t ownRefuseFlags, uint8_t senderRelation)
{
    // Flag value 2 lets only friends through. With flags 2 and relation 0 the whisper is refused;
    // with flags 0 and relation 0 it is accepted.
    if ((ownRefuseFlags & 2) != 0 && senderRelation != 1) return false;
    return senderRelation != 2 && senderRelation != 3;
}

bool giftMarquee(const GiftNotice& gift, std::u16string& text, uint8_t& noticeType)
{
    const std::u16string sender = fieldText(gift, offsetof(GiftNotice, senderName), 11);
    const std::u16string receiver = fieldText(gift, offsetof(GiftNotice, receiverName), 11);
    const std::u16string count = chatRulesDecimal(gift.count);
    switch (gift.kind) {
    case 61: text = sender + u"深情的向" + receiver + u"献上" + count + u"朵鲜花！"; break;
    case 62: text = u"啵~~" + sender + u"偷偷亲了" + receiver + count + u"下~~~祝福相随，情意无限！"; break;
    case 63: text = sender + u"送给" + receiver + count + u"个蛋糕。甜蜜一层层，幸福一重重！"; break;
    case 64: text = sender + u"出手大方，送给" + receiver + count + u"只玉如意。祝福吉祥如意，万事顺心！"; break;
    // Kind 65 names only the receiver.
    case 65: text = u"从人群中突然飞出" + count + u"只臭鸡蛋，正巧砸中了" + receiver + u"！"; break;
    default: return false;
    }
    // Notice types run 2..6 for kinds 61..65. Unknown kinds return before this, leaving text and
    // noticeType untouched.
    noticeType = uint8_t(gift.kind - 59);
    return true;
}

std::u16string matchFlowerText(const MatchFlowerNotice& notice)
{
    return fieldText(notice, offsetof(MatchFlowerNotice, giverName), 11) + u"为比赛选手" +
        fieldText(notice, offsetof(MatchFlowerNotice, playerName), 11) + u"献上了" + chatRulesDecimal(notice.count) +
        u"朵鲜花以表达自己的倾慕之情！";
}

LoudspeakerRelay makeLoudspeakerRelay(const LoudspeakerLine& line, const std::u16string& senderName)
{
    LoudspeakerRelay relay;
    // Zeroing first leaves zero, tail and any unused nickname units at 0. The nickname gets 11
    // units, and the text is copied as its raw 128 bytes.
    std::memset(&relay, 0, sizeof relay);
    relay.kind = line.kind;
    relay.senderId = line.senderId;
    relay.passthrough = line.passthrough;
    storeFieldText(relay, offsetof(LoudspeakerRelay, nickname), 11, senderName);
    std::memcpy(reinterpret_cast<uint8_t*>(&relay) + offsetof(LoudspeakerRelay, text),
                reinterpret_cast<const uint8_t*>(&line) + offsetof(LoudspeakerLine, text), sizeof line.text);
    return relay;
}

} // namespace roomchat
