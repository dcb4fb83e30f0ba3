// The room chat's rules and records without a screen: the rule order of a
// typed line, the exact sizes of the received lines, the whisper filter and
// the marquee texts.

#include "session/RoomChatRules.h"

#include "common/BoundedText.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace roomchat;

namespace {

struct ChatRuleCase {
    const char* name;
    uint32_t level;
    uint8_t channel;
    std::u16string text;
    uint32_t options;
    uint32_t rights;
    uint8_t member;
    uint8_t admin;
    uint32_t now; // the last hall line was at 1000
    bool clean;
    Refusal refusal;
    std::u16string message;
    uint32_t lastAfter;
};

const std::u16string kLevel = u"\n抱歉，等级达到2级的玩家才可在大厅发言！";
const std::u16string kLong = u"\n抱歉，您输入的聊天内容过长，请缩短后再发送！";
const std::u16string kLink = u"\n抱歉，只有黄金会员才能发送带超链接的聊天信息！\r\n";
const std::u16string kEmoticon = u"抱歉，您不能使用会员表情。";
const std::u16string kDirty = u"聊天信息中含有敏感字符，请重新输入！";

} // namespace

TEST(RoomChatRulesTest, RulesApplyInTheirOrder)
{
    const std::u16string sixtyTwo(60, u'a');
    const ChatRuleCase cases[] = {
        {"level 1 hall", 1, 1, u"hi", 0, 0, 0, 0, 2000, true, Refusal::OrangeLine, kLevel, 1000},
        {"level 1 whisper", 1, 5, u"hi", 0, 0, 0, 0, 2000, true, Refusal::None, u"", 1000},
        {"62 units via emoticon", 2, 1, sixtyTwo + u"#1", 0, 0, 0, 0, 2000, true, Refusal::None, u"", 2000},
        {"63 units via emoticon", 2, 1, sixtyTwo + u"#12", 0, 0, 0, 0, 2000, true, Refusal::OrangeLine, kLong, 1000},
        {"hall forbidden", 2, 1, u"hi", 2, 0, 0, 0, 2000, true, Refusal::SystemLine,
         u"抱歉，当前此游戏房间禁止用户大厅聊天！", 1000},
        {"hall forbidden, administrator", 2, 1, u"hi", 2, 0, 0, 1, 2000, true, Refusal::None, u"", 2000},
        {"rights bit 3", 2, 1, u"hi", 0, 8, 0, 0, 2000, true, Refusal::SystemLine,
         u"抱歉，您没有大厅发言的权限，若需要帮助，请联系管理员咨询！", 1000},
        {"link, member 0", 2, 1, u"see http://x", 0, 0, 0, 0, 2000, true, Refusal::OrangeLine, kLink, 1000},
        {"link, member 1", 2, 5, u"see http://x", 0, 0, 1, 0, 2000, true, Refusal::OrangeLine, kLink, 1000},
        {"link, member 2", 2, 1, u"see http://x", 0, 0, 2, 0, 2000, true, Refusal::None, u"", 2000},
        {"#040, member 0", 2, 1, u"a#040", 0, 0, 0, 0, 2000, true, Refusal::Toast, kEmoticon, 1000},
        {"#079, member 0", 2, 1, u"#079b", 0, 0, 0, 0, 2000, true, Refusal::Toast, kEmoticon, 1000},
        {"#040, member 1", 2, 1, u"a#040", 0, 0, 1, 0, 2000, true, Refusal::None, u"", 2000},
        {"#039 and #080, member 0", 2, 1, u"#039#080", 0, 0, 0, 0, 2000, true, Refusal::None, u"", 2000},
        {"filter word", 2, 1, u"bad", 0, 0, 0, 0, 2000, false, Refusal::Toast, kDirty, 1000},
        {"filter word within the interval", 2, 1, u"bad", 0, 0, 0, 0, 1005, false, Refusal::Toast, kDirty, 1000},
        {"exactly 20 s", 2, 1, u"hi", 0, 0, 0, 0, 1020, true, Refusal::SystemLine, u"0秒后您才能在大厅说话！", 1000},
        {"5 s", 2, 1, u"hi", 0, 0, 0, 0, 1005, true, Refusal::SystemLine, u"15秒后您才能在大厅说话！", 1000},
        {"21 s", 2, 1, u"hi", 0, 0, 0, 0, 1021, true, Refusal::None, u"", 1021},
        {"whisper ignores the interval", 2, 5, u"hi", 0, 0, 0, 0, 1001, true, Refusal::None, u"", 1000},
        {"privileged within the interval", 2, 1, u"hi", 0, 0, 0, 3, 1001, true, Refusal::None, u"", 1001},
        // The clock behind the last line: the unsigned difference is huge.
        {"clock went back", 2, 1, u"hi", 0, 0, 0, 0, 990, true, Refusal::None, u"", 990},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChatContext context;
        context.level = c.level;
        context.roomOptions = c.options;
        context.rights = c.rights;
        context.memberLevel = c.member;
        context.adminLevel = c.admin;
        context.now = c.now;
        const bool clean = c.clean;
        context.isTextClean = [clean](const std::u16string&) { return clean; };
        uint32_t last = 1000;
        const ChatVerdict verdict = checkChatText(c.text, c.channel, context, last);
        EXPECT_EQ(int(verdict.refusal), int(c.refusal));
        EXPECT_TRUE(verdict.text == c.message);
        EXPECT_EQ(last, c.lastAfter);
    }
}

TEST(RoomChatRulesTest, RequestsCarryTheirLengthAndNul)
{
    const auto hall = buildHallChatRequest(1, u"你好", 0);
    const uint8_t hallBytes[] = {1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60, 0x4F, 0x7D, 0x59, 0, 0};
    EXPECT_EQ(hall, std::vector<uint8_t>(std::begin(hallBytes), std::end(hallBytes)));
    // At most 64 units with the NUL.
    EXPECT_EQ(buildHallChatRequest(1, std::u16string(80, u'x'), 0).size(), 11u + 2 * 64);

    const auto whisper = buildWhisperRequest(0x01020304, u"ab", 0);
    const uint8_t whisperBytes[] = {3, 0, 0, 0, 0, 0, 4, 3, 2, 1, 'a', 0, 'b', 0, 0, 0};
    EXPECT_EQ(whisper, std::vector<uint8_t>(std::begin(whisperBytes), std::end(whisperBytes)));
}

TEST(RoomChatRulesTest, ReceivedLinesNeedTheirExactSize)
{
    std::vector<uint8_t> line(15 + 2 * 3, 0);
    line[0] = 1;
    line[1] = 3;
    line[7] = 9;
    const char16_t text[] = {u'o', u'k', u'!'}; // no NUL: shown up to n units
    std::memcpy(&line[15], text, sizeof text);
    HallChatLineHead head{};
    std::u16string shown;
    ASSERT_TRUE(readHallChatLine(line.data(), line.size(), head, shown));
    EXPECT_EQ(+head.senderId, 9u);
    EXPECT_TRUE(shown == u"ok!");
    for (size_t size : {size_t(0), size_t(14), size_t(15), line.size() - 1, line.size() + 2}) {
        std::vector<uint8_t> body(line);
        body.resize(size);
        EXPECT_FALSE(readHallChatLine(body.data(), body.size(), head, shown)) << size;
    }

    std::vector<uint8_t> whisper(14 + 2 * 2, 0);
    whisper[0] = 2;
    whisper[6] = 7;
    whisper[14] = 'h';
    WhisperLineHead whisperHead{};
    ASSERT_TRUE(readWhisperLine(whisper.data(), whisper.size(), whisperHead, shown));
    EXPECT_EQ(+whisperHead.senderId, 7u);
    EXPECT_TRUE(shown == u"h");
    EXPECT_FALSE(readWhisperLine(whisper.data(), 13, whisperHead, shown));
    EXPECT_FALSE(readWhisperLine(whisper.data(), whisper.size() - 2, whisperHead, shown));
}

TEST(RoomChatRulesTest, WhisperFilter)
{
    struct {
        uint8_t refuse, relation;
        bool shown;
    } const cases[] = {{0, 0, true},  {0, 1, true}, {0, 2, false}, {0, 3, false},
                       {2, 0, false}, {2, 1, true}, {2, 2, false}, {1, 0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(acceptsWhisper(c.refuse, c.relation), c.shown) << int(c.refuse) << "/" << int(c.relation);
}

TEST(RoomChatRulesTest, GiftAndFlowerTexts)
{
    GiftNotice gift;
    std::memset(&gift, 0, sizeof gift);
    storeFieldText(gift, offsetof(GiftNotice, senderName), 11, u"甲");
    // A receiver name without its NUL stays within its 11 units.
    std::memcpy(gift.receiverName, u"ABCDEFGHIJK", 22);
    gift.count = 3;
    const std::u16string r = u"ABCDEFGHIJK";
    const struct {
        uint16_t kind;
        std::u16string text;
        uint8_t type;
    } cases[] = {
        {61, u"甲深情的向" + r + u"献上3朵鲜花！", 2},
        {62, u"啵~~甲偷偷亲了" + r + u"3下~~~祝福相随，情意无限！", 3},
        {63, u"甲送给" + r + u"3个蛋糕。甜蜜一层层，幸福一重重！", 4},
        {64, u"甲出手大方，送给" + r + u"3只玉如意。祝福吉祥如意，万事顺心！", 5},
        {65, u"从人群中突然飞出3只臭鸡蛋，正巧砸中了" + r + u"！", 6},
    };
    for (const auto& c : cases) {
        gift.kind = c.kind;
        std::u16string text;
        uint8_t type = 0;
        ASSERT_TRUE(giftMarquee(gift, text, type)) << c.kind;
        EXPECT_TRUE(text == c.text) << c.kind;
        EXPECT_EQ(type, c.type);
    }
    for (uint16_t kind : {60, 66}) {
        gift.kind = kind;
        std::u16string text;
        uint8_t type = 0;
        EXPECT_FALSE(giftMarquee(gift, text, type)) << kind;
    }

    MatchFlowerNotice flower;
    std::memset(&flower, 0, sizeof flower);
    storeFieldText(flower, offsetof(MatchFlowerNotice, giverName), 11, u"甲");
    storeFieldText(flower, offsetof(MatchFlowerNotice, playerName), 11, u"乙");
    flower.count = 12;
    EXPECT_TRUE(matchFlowerText(flower) == u"甲为比赛选手乙献上了12朵鲜花以表达自己的倾慕之情！");
}

TEST(RoomChatRulesTest, LoudspeakerRelayKeepsTheTextAt34)
{
    LoudspeakerLine line;
    std::memset(&line, 0, sizeof line);
    line.kind = 22;
    line.senderId = 5;
    line.passthrough = 0xAABBCCDD;
    storeFieldText(line, offsetof(LoudspeakerLine, text), 64, u"大家好");
    const LoudspeakerRelay relay = makeLoudspeakerRelay(line, u"喇叭手");
    const auto* bytes = reinterpret_cast<const uint8_t*>(&relay);
    EXPECT_EQ(+relay.kind, 22u);
    EXPECT_EQ(+relay.zero, 0u);
    EXPECT_EQ(+relay.passthrough, 0xAABBCCDDu);
    EXPECT_TRUE(boundedText(bytes + 12, 11) == u"喇叭手");
    EXPECT_TRUE(boundedText(bytes + 34, 64) == u"大家好");
    EXPECT_EQ(+relay.tail, 0u);
}
