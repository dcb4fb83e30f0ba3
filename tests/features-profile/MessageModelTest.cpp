// The message box's rules without widgets: the read rule, the list, the
// opened message, the claim and its late answer, the answer's layout and
// the bet records.

#include "features/profile/MessageModel.h"

#include "common/ItemManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// Keeps the ids of marked messages in a set.
struct FakeReadStore : IMessageReadStore {
    std::set<uint32_t> marked;
    bool isMarked(uint32_t messageId) override { return marked.count(messageId) != 0; }
    void mark(uint32_t messageId) override { marked.insert(messageId); }
};

// Copies at most 20 title units into the zeroed item. The sender id is 4000 + id, so each id gets
// its own sender.
tagMessageListItem listItem(uint32_t id, uint8_t kind, uint8_t read, const std::u16string& title = u"标题")
{
    tagMessageListItem item{};
    item.messageId = id;
    item.kind = kind;
    item.read = read;
    std::memcpy(item.title, title.data(), std::min<size_t>(title.size(), 20) * 2);
    item.senderId = 4000 + id;
    return item;
}

template <typename Record>
std::vector<uint8_t> bytesOf(const std::vector<Record>& records)
{
    // Copies the records byte for byte. The empty check skips memcpy when the vector has no data.
    std::vector<uint8_t> bytes(records.size() * sizeof(Record));
    if (!records.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}

// Ids and counts fill the slots in order, and slots not given stay zero. The sender and content
// texts end at a NUL.
tagMessageContent content(uint32_t id, std::vector<uint32_t> ids, std::vector<uint32_t> counts, uint8_t claimed = 0)
{
    tagMessageContent record{};
    record.messageId = id;
    const std::u16string sender = u"发信人";
    std::memcpy(record.sender, sender.data(), sender.size() * 2);
    const std::u16string text = u"内容";
    std::memcpy(record.content, text.data(), text.size() * 2);
    for (size_t i = 0; i < ids.size(); ++i) record.itemIds[i] = ids[i];
    for (size_t i = 0; i < counts.size(); ++i) record.itemCounts[i] = counts[i];
    record.claimed = claimed;
    return record;
}

class MessageModelTest : public ::testing::Test {
protected:
    void list(const std::vector<tagMessageListItem>& items)
    {
        const std::vector<uint8_t> bytes = bytesOf(items);
        bool unread = false;
        // The unread result is thrown away; callers only need the list loaded.
        ASSERT_TRUE(model.takeList(bytes.data(), bytes.size(), unread));
    }
    bool open(const tagMessageContent& record)
    {
        return model.takeContent(reinterpret_cast<const uint8_t*>(&record), sizeof record);
    }

    FakeReadStore store;
    MessageModel model{store};
};

TEST_F(MessageModelTest, ReadRuleByKind)
{
    // Ids 2 and 3 start with stored keys.
    store.marked = {2, 3};
    struct Case {
        tagMessageListItem item;
        bool read;
        const char* name;
    };
    // Kind 0 follows the server flag. Kind 2 also follows the flag: id 3 is marked yet reads as
    // unread. Kinds 1 and 3 follow only the stored key. Unknown kind 7 has an empty name and is
    // never read.
    const Case cases[] = {
        {listItem(1, 0, 1), true, "系统消息"},  {listItem(2, 0, 0), false, "系统消息"}, // server flag
        {listItem(3, 2, 0), false, "玩家消息"}, {listItem(4, 2, 1), true, "玩家消息"}, // the key is ignored
        {listItem(2, 1, 0), true, "系统消息"},  {listItem(5, 1, 1), false, "系统消息"}, // the key, not the flag
        {listItem(3, 3, 0), true, "棋社消息"},  {listItem(7, 7, 1), false, ""},
    };
    for (const Case& c : cases) {
        // The trace is id * 10 + kind, for example 21 for id 2 of kind 1.
        SCOPED_TRACE(c.item.messageId * 10 + c.item.kind);
        EXPECT_EQ(MessageRules::isRead(c.item, store), c.read);
        EXPECT_STREQ(MessageRules::kindName(c.item.kind), c.name);
    }
    // The key is "MessageID_" followed by the id in decimal, up to the largest uint32 value.
    EXPECT_EQ(UserDefaultReadStore::keyFor(4294967295u), "MessageID_4294967295");
}

TEST_F(MessageModelTest, ListRepliesByWholeRecords)
{
    bool unread = true;
    // An empty reply is accepted, keeps loading set and reports nothing unread.
    EXPECT_TRUE(model.takeList(nullptr, 0, unread));
    EXPECT_TRUE(model.loading) << "an empty list waits for the timer";
    EXPECT_FALSE(unread);
    const std::vector<uint8_t> bytes = bytesOf(std::vector<tagMessageListItem>{listItem(1, 0, 1), listItem(2, 2, 0)});
    // One list record is 82 bytes, so 81 and 83 are refused and only whole multiples of 82 are
    // taken.
    EXPECT_FALSE(model.takeList(bytes.data(), 81, unread));
    EXPECT_FALSE(model.takeList(bytes.data(), 83, unread));
    ASSERT_TRUE(model.takeList(bytes.data(), bytes.size(), unread));
    // Unread is true because item 2 is kind 2 with its flag at 0.
    EXPECT_TRUE(unread);
    EXPECT_FALSE(model.loading);
    EXPECT_EQ(model.items().size(), 2u);
    // 82 bytes hold only item 1, which is read. The new reply replaces both old items.
    ASSERT_TRUE(model.takeList(bytes.data(), 82, unread));
    EXPECT_FALSE(unread) << "every row read";
    EXPECT_EQ(model.items().size(), 1u) << "a reply replaces the list";
}

TEST_F(MessageModelTest, OpeningAMessageFillsTheView)
{
    list({listItem(1, 0, 0), listItem(2, 1, 0), listItem(3, 2, 0), listItem(4, 3, 0)});

    // Content for an id missing from the list is refused, and so is a 318-byte length.
    const tagMessageContent stranger = content(9, {}, {});
    EXPECT_FALSE(open(stranger)) << "not in the list";
    EXPECT_FALSE(model.takeContent(reinterpret_cast<const uint8_t*>(&stranger), 318));

    // A kind 0 message shows no sender, reply or claim. Opening it sets the list item's read flag
    // to 1 and stores no key.
    ASSERT_TRUE(open(content(1, {}, {})));
    EXPECT_EQ(model.view().content, u"内容");
    EXPECT_EQ(model.view().sender, u"") << "no sender for a system message";
    EXPECT_FALSE(model.view().replyShown);
    EXPECT_FALSE(model.view().claimShown);
    EXPECT_EQ(+model.findItem(1)->read, 1);
    EXPECT_TRUE(store.marked.empty()) << "kind 0 keeps no key";

    // Kind 1 stores a key and shows a claim, with claimed taken from the record. The slots mirror
    // the ids, and the empty slot 2 shows count 0 although 9 was sent.
    ASSERT_TRUE(open(content(2, {0x01010001, 0x0503003D, 0, 0x04030015}, {500, 2, 9, 1}, 1)));
    EXPECT_TRUE(store.marked.count(2));
    EXPECT_TRUE(model.view().claimShown);
    EXPECT_TRUE(model.view().claimed);
    const uint32_t shown[] = {0x01010001, 0x0503003D, 0, 0x04030015};
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(model.view().slots[slot].itemId, shown[slot]) << slot;
    EXPECT_EQ(model.view().slots[2].count, 0u);

    // A player's message, kind 2, shows reply and sender but no claim.
    ASSERT_TRUE(open(content(3, {0x01010001}, {5})));
    EXPECT_TRUE(model.view().replyShown);
    EXPECT_FALSE(model.view().claimShown) << "a player's message carries no claim";
    EXPECT_EQ(model.view().sender, u"发信人");

    // Kind 3 shows the sender and stores a key.
    ASSERT_TRUE(open(content(4, {}, {})));
    EXPECT_EQ(model.view().sender, u"发信人");
    EXPECT_TRUE(store.marked.count(4));

    // Texts that fill their fields stop at the field's end.
    tagMessageContent full = content(1, {}, {});
    // Filled byte-wise: the content sits at an odd offset.
    const std::u16string names(17, u'名'), words(100, u'字');
    std::memcpy(reinterpret_cast<uint8_t*>(&full) + offsetof(tagMessageContent, sender), names.data(), 34);
    std::memcpy(reinterpret_cast<uint8_t*>(&full) + offsetof(tagMessageContent, content), words.data(), 200);
    // Id 1 is kind 0 and shows no sender, so only the content is checked here. The sender is
    // checked after relisting id 4 as kind 3.
    ASSERT_TRUE(open(full));
    EXPECT_EQ(model.view().content, std::u16string(100, u'字'));
    list({listItem(4, 3, 0)});
    full.messageId = 4;
    ASSERT_TRUE(open(full));
    EXPECT_EQ(model.view().sender, std::u16string(17, u'名'));
}

TEST_F(MessageModelTest, ClaimedCurrenciesGoByTheCatalogueIds)
{
    // Silver's id carries gold's sub type; the treasure with sub type 2 is neither.
    struct Case {
        uint32_t id, count, gold, silver;
    };
    // Only kGold adds to gold and only kSilver adds to silver. Each other id is still awarded with
    // its count.
    const Case cases[] = {
        {ItemManager::kGold, 500, 500, 0},
        {ItemManager::kSilver, 300, 0, 300},
        {0x01020002, 40, 0, 0},
        {0x01010003, 9, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        tagMessageClaimResult result{};
        result.itemIds[0] = c.id;
        result.itemCounts[0] = c.count;
        MessageClaimOutcome outcome;
        ASSERT_TRUE(model.takeClaimResult(reinterpret_cast<const uint8_t*>(&result), sizeof result, outcome));
        EXPECT_EQ(outcome.gold, c.gold);
        EXPECT_EQ(outcome.silver, c.silver);
        ASSERT_EQ(outcome.awarded.size(), 1u);
        EXPECT_EQ(outcome.awarded[0].count, c.count);
    }
    // When both appear in one reply, their counts are kept apart.
    tagMessageClaimResult both{};
    both.itemIds[0] = ItemManager::kSilver;
    both.itemCounts[0] = 300;
    both.itemIds[1] = ItemManager::kGold;
    both.itemCounts[1] = 20;
    MessageClaimOutcome outcome;
    ASSERT_TRUE(model.takeClaimResult(reinterpret_cast<const uint8_t*>(&both), sizeof both, outcome));
    EXPECT_EQ(outcome.gold, 20u);
    EXPECT_EQ(outcome.silver, 300u);
}

TEST_F(MessageModelTest, ClaimResultsAwardCountsAndMarkOnlyTheClaimedMessage)
{
    list({listItem(1, 0, 0), listItem(2, 0, 0)});
    ASSERT_TRUE(open(content(1, {0x01010001}, {500})));
    // Records which message the claim was sent for, so the answer can be matched to it.
    model.claimSent(1);
    tagMessageClaimResult result{};
    result.itemIds[0] = 0x01010001;
    result.itemCounts[0] = 500;
    result.itemIds[1] = 0x01020002;
    result.itemCounts[1] = 0;
    MessageClaimOutcome outcome;
    // A 35-byte answer is refused. Only the full record size is accepted.
    EXPECT_FALSE(model.takeClaimResult(reinterpret_cast<const uint8_t*>(&result), 35, outcome));
    ASSERT_TRUE(model.takeClaimResult(reinterpret_cast<const uint8_t*>(&result), sizeof result, outcome));
    ASSERT_EQ(outcome.awarded.size(), 1u) << "silver 0 is left out";
    EXPECT_EQ(outcome.awarded[0].itemId, 0x01010001u);
    EXPECT_EQ(outcome.gold, 500u);
    EXPECT_EQ(outcome.silver, 0u);
    // The shown message is the claimed one, so the answer marks it and sets claimed in the view.
    EXPECT_TRUE(outcome.marksShownMessage);
    EXPECT_TRUE(model.view().claimed);

    // Answered after the player opened another message.
    ASSERT_TRUE(open(content(1, {0x01010001}, {500})));
    model.claimSent(1);
    ASSERT_TRUE(open(content(2, {0x0503003D}, {1})));
    // The answer for message 1 comes while message 2 is shown. Gold still counts, but neither the
    // flag nor the view is marked.
    ASSERT_TRUE(model.takeClaimResult(reinterpret_cast<const uint8_t*>(&result), sizeof result, outcome));
    EXPECT_EQ(outcome.gold, 500u) << "the reward still counts";
    EXPECT_FALSE(outcome.marksShownMessage);
    EXPECT_FALSE(model.view().claimed);

    // A first id of 0 awards nothing and still marks the claimed message.
    model.claimSent(2);
    tagMessageClaimResult empty{};
    empty.itemIds[1] = 0x01010001;
    empty.itemCounts[1] = 7;
    // Reading stops at the first zero id, so slot 1's item is never awarded.
    ASSERT_TRUE(model.takeClaimResult(reinterpret_cast<const uint8_t*>(&empty), sizeof empty, outcome));
    EXPECT_TRUE(outcome.awarded.empty());
    EXPECT_EQ(outcome.gold, 0u);
    EXPECT_TRUE(outcome.marksShownMessage);

    // The addition clamps at the uint32 maximum: max - 1 + 500 gives max.
    EXPECT_EQ(MessageRules::addSaturating(std::numeric_limits<uint32_t>::max() - 1, 500),
              std::numeric_limits<uint32_t>::max());
}

TEST_F(MessageModelTest, AnswerAndBetRecords)
{
    // Builds a kind 2 request with recipient 77 and user 88. Ninety-nine text units are copied,
    // and the 100th stays 0.
    const tagMessageSendRequest reply = MessageRules::replyRequest(77, 88, std::u16string(99, u'回'));
    EXPECT_EQ(+reply.kind, 2);
    EXPECT_EQ(+reply.recipientId, 77u);
    EXPECT_EQ(+reply.userId, 88u);
    std::vector<uint8_t> bytes(sizeof reply);
    std::memcpy(bytes.data(), &reply, sizeof reply);
    for (size_t unit = 0; unit < 100; ++unit) {
        char16_t value;
        // The text starts at byte 13, an odd offset, so each unit is read through memcpy rather
        // than as a char16_t.
        std::memcpy(&value, bytes.data() + 13 + unit * 2, 2);
        EXPECT_EQ(value, unit < 99 ? u'回' : u'\0') << unit;
    }

    // A bet record is 151 bytes: 150 is refused, and 302 bytes give two records.
    std::vector<uint8_t> bets(151 * 2, 0x5A);
    EXPECT_TRUE(model.takeBetRecords(nullptr, 0));
    EXPECT_TRUE(model.loading) << "0 bytes change nothing";
    EXPECT_FALSE(model.takeBetRecords(bets.data(), 150));
    ASSERT_TRUE(model.takeBetRecords(bets.data(), bets.size()));
    // A later reply appends its records, giving 2 + 1 = 3, and loading is cleared.
    ASSERT_TRUE(model.takeBetRecords(bets.data(), 151));
    EXPECT_EQ(model.betRecordCount(), 3u) << "replies append";
    EXPECT_FALSE(model.loading);
    model.clearBetRecords();
    EXPECT_EQ(model.betRecordCount(), 0u);
}

} // namespace
