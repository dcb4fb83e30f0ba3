// The room's wire records and typed tails: the room logon's golden bytes,
// the DataDescriptor cursor's writing and reading cases, the one copy rule
// of the room's user-record tail, the masking of the credential in dumps,
// and the recommended games' and the system message's bodies read with
// their size rules and text bounds.

#include "common/DataDescriptorBuffer.h"
#include "common/UserRecordTail.h"
#include "common/tagUserData.h"
#include "session/RecommendedGameRecords.h"
#include "session/RoomCatalogue.h"
#include "session/SystemMessage.h"
#include "tests/server/Bytes.h"
#include "tests/server/PairingBehaviours.h"
#include "tests/support/TestBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using qptest::operator+;

Bytes bytesOf(const void* data, size_t size)
{
    const uint8_t* at = static_cast<const uint8_t*>(data);
    return Bytes(at, at + size);
}

Bytes hex(const std::string& text)
{
    Bytes out;
    // A malformed hex string fails the test here, but the function still returns whatever was
    // parsed so the caller's comparison can run.
    EXPECT_TRUE(parseHex(text, out));
    return out;
}

// The request is built from its fields and compared byte for byte with the golden hex, so any
// change of field order, width or padding shows up here.
TEST(RoomLogonRequest, GoldenBytes)
{
    const RoomLogonRequest request =
        room::makeRoomLogonRequest(1001, u"0123456789ABCDEF0123456789ABCDEF", u"FEDCBA9876543210FEDCBA9876543210");
    const Bytes expected = hex("002b0001002b000103e903000030003100320033003400350036003700380039"
                               "0041004200430044004500460030003100320033003400350036003700380039"
                               "0041004200430044004500460000004600450044004300420041003900380037"
                               "0036003500340033003200310030004600450044004300420041003900380037"
                               "0036003500340033003200310030000000");
    // 145 bytes are a 13-byte head followed by two 66-byte text fields, which is 33 units each: up
    // to 32 units of text plus a NUL. The offsets 13 and 79 used below follow from this layout.
    ASSERT_EQ(expected.size(), 145u);
    EXPECT_EQ(bytesOf(&request, sizeof request), expected);

    // Texts are cut at 32 units and always NUL-ended; a null text is empty.
    const RoomLogonRequest longer = room::makeRoomLogonRequest(7, std::u16string(40, u'A').c_str(), nullptr);
    const Bytes bytes = bytesOf(&longer, sizeof longer);
    // Byte 13 + 62 is the first byte of unit 31, the last text unit, and it still holds 'A'. Unit
    // 32 is the NUL, so 40 units were cut to 32.
    EXPECT_EQ(bytes[13 + 62], 'A');
    EXPECT_EQ(bytes[13 + 64], 0);
    // Byte 79 is the first byte of the second text field, and it is zero because a null text is
    // written as empty.
    EXPECT_EQ(bytes[79], 0);
}

TEST(RoomLogonRequest, DumpsMaskTheDigestOnlyInTheRoomLogon)
{
    const RoomLogonRequest request =
        room::makeRoomLogonRequest(1001, u"0123456789ABCDEF0123456789ABCDEF", u"FEDCBA9876543210FEDCBA9876543210");
    const Bytes bytes = bytesOf(&request, sizeof request);
    // Under (1, 1) the dump shows the 13 head bytes as 26 hex characters, then stars for the 66
    // bytes of the first text field (132 characters), then the rest in clear.
    const std::string dump = dumpHex(1, 1, bytes, 200);
    EXPECT_EQ(dump.substr(0, 26), toHex(Bytes(bytes.begin(), bytes.begin() + 13)));
    EXPECT_EQ(dump.substr(26, 132), std::string(132, '*'));
    EXPECT_EQ(dump.substr(158), toHex(Bytes(bytes.begin() + 79, bytes.end()), 200));
    // Under (1, 2) the same bytes are dumped unmasked, so masking depends on those two arguments
    // and not on the content.
    EXPECT_EQ(dumpHex(1, 2, bytes, 200), toHex(bytes, 200));
    // With a limit of 20 bytes, 13 are shown in clear, and the remaining 7 bytes become 14 stars
    // before the ellipsis.
    EXPECT_EQ(dumpHex(1, 1, bytes, 20).substr(26), std::string(14, '*') + "...") << "cut dumps mask what they show";
}

// ---- DataDescriptorBuffer (the reader's own test is beside the login's records) ----

Bytes item(uint16_t size, uint16_t type, const Bytes& data)
{
    // An item header is four bytes: the data size, then the type, each as a little-endian 16-bit
    // value.
    Bytes bytes{uint8_t(size), uint8_t(size >> 8), uint8_t(type), uint8_t(type >> 8)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

TEST(DataDescriptorBuffer, AppendRefusesAnItemCrossingTheLimit)
{
    uint8_t storage[16];
    // The 0xEE fill lets the test tell an untouched byte from a written one.
    std::memset(storage, 0xEE, sizeof storage);
    DataDescriptorBuffer buffer(storage, sizeof storage);
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    // Five data bytes plus the 4-byte header move the position from 0 to 9.
    ASSERT_TRUE(buffer.append(five, 5, 10));
    EXPECT_EQ(buffer.position(), 9);
    EXPECT_FALSE(buffer.append(five, 4, 11)) << "9 + 4 + 4 > 16";
    EXPECT_EQ(buffer.position(), 9);
    EXPECT_EQ(storage[9], 0xEE) << "nothing written";
    ASSERT_TRUE(buffer.append(five, 3, 12)) << "a smaller later item still fits exactly";
    EXPECT_EQ(buffer.position(), 16);
    EXPECT_TRUE(!buffer.append(nullptr, 0, 1)) << "not even a bare header is left";

    // The storage ends up holding exactly the two accepted items back to back. The refused item
    // left no trace.
    EXPECT_EQ(bytesOf(storage, 16), item(5, 10, {1, 2, 3, 4, 5}) + item(3, 12, {1, 2, 3}));

    // A zero-size item is a bare header; a read-only buffer writes nothing;
    // 0xFFFF bytes never fit below a limit of 0xFFFF (no 16-bit wrap).
    uint8_t small[4];
    DataDescriptorBuffer bare(small, 4);
    EXPECT_TRUE(bare.append(nullptr, 0, 9));
    EXPECT_EQ(bytesOf(small, 4), item(0, 9, {}));
    const uint8_t* constant = small;
    // A buffer built over a const pointer is read-only, so append fails even though exactly one
    // bare header would fit.
    DataDescriptorBuffer readOnly(constant, 4);
    EXPECT_FALSE(readOnly.append(nullptr, 0, 9));
    Bytes big(0xFFFF);
    DataDescriptorBuffer wide(big.data(), 0xFFFF);
    // Here 0xFFFF + 4 exceeds the limit. In 16-bit arithmetic the sum would wrap to 3 and wrongly
    // pass, so a refusal with the position still at 0 shows that no wrap occurs.
    EXPECT_FALSE(wide.append(big.data(), 0xFFFF, 10));
    EXPECT_EQ(wide.position(), 0);
}

// Each row gives a tail, how far to read before the item under test, and what readNext must
// return, leave in the header and leave as the position.
struct ReadCase {
    const char* name;
    Bytes tail;
    uint16_t skipTo; // bytes of whole items read before the case's item
    bool data; // the case's read gives bytes
    uint32_t header; // and this header
    uint16_t positionAfter;
};

// The rows show that readNext yields bytes only for a whole item with data. Fewer than 4 bytes
// left, a truncated item or a type-0 end mark give a zero header, and in those cases the position
// does not move past the data.
TEST(DataDescriptorBuffer, ReadingCases)
{
    const ReadCase cases[] = {
        {"empty tail", {}, 0, false, 0, 0},
        {"one byte left", item(0, 5, {}) + Bytes{7}, 4, false, 0, 4},
        {"two bytes left", item(0, 5, {}) + Bytes{7, 0}, 4, false, 0, 4},
        {"three bytes left", item(0, 5, {}) + Bytes{7, 0, 3}, 4, false, 0, 4},
        {"truncated item", item(6, 10, {1, 2, 3, 4, 5}), 0, false, 0, 0},
        {"zero-size item", item(0, 10, {}), 0, false, 10u << 16, 4},
        {"whole item", item(2, 11, {8, 9}), 0, true, 2u | (11u << 16), 6},
        {"end mark", item(0, 0, {}) + item(2, 11, {8, 9}), 0, false, 0, 4},
        {"0xFFFF near the limit", item(0xFFFF, 12, Bytes(0xFFFF - 8, 1)), 0, false, 0, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An exact-size copy, so a read past the tail is caught by the sanitizers.
        Bytes tail = c.tail;
        // The buffer is built read-only with a 16-bit size. For the 0xFFFF row, the tail is 0xFFFB
        // bytes but the item claims 0xFFFF.
        DataDescriptorBuffer buffer(static_cast<const uint8_t*>(tail.data()), uint16_t(tail.size()));
        // The 0xDEADBEEF fill, reset again before the checked read, proves that readNext itself
        // writes the zero header on refusal.
        uint32_t header = 0xDEADBEEF;
        while (buffer.position() < c.skipTo) buffer.readNext(header);
        header = 0xDEADBEEF;
        const uint8_t* data = buffer.readNext(header);
        EXPECT_EQ(data != nullptr, c.data);
        EXPECT_EQ(header, c.header);
        EXPECT_EQ(buffer.position(), c.positionAfter);
        if (c.data) {
            // The data pointer lands just after the item's 4-byte header, inside the caller's tail
            // rather than in a copy.
            EXPECT_EQ(data, tail.data() + c.skipTo + 4);
        }
    }
}

// ---- the room's user-record tail ----

std::u16string unitsOf(const uint8_t* field, size_t units)
{
    // Each unit takes two bytes, so units * 2 bytes are copied from the field.
    std::u16string text(units, 0);
    std::memcpy(text.data(), field, units * 2);
    return text;
}

Bytes textItem(uint16_t type, const std::u16string& text, size_t bytes)
{
    Bytes data(bytes, 0);
    // The text is copied into a field of exactly the given size: a shorter text is padded with
    // zeros, and a longer one is cut.
    std::memcpy(data.data(), text.data(), std::min(bytes, text.size() * 2));
    return item(uint16_t(bytes), type, data);
}

TEST(RoomUserTail, OneCopyRule)
{
    tagUserData user;
    // The 0x55 fill shows which fields readUserTail left alone.
    std::memset(&user, 0x55, sizeof user);
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&user);
    Bytes tail;
    for (const Bytes& piece : {textItem(10, u"棋手", 6), textItem(11, std::u16string(11, u'S'), 22),
                               textItem(12, std::u16string(33, u'x'), 66), item(0, 12, {}), item(3, 99, {1, 2, 3})})
        tail.insert(tail.end(), piece.begin(), piece.end());

    // Only the nickname and society items are counted. The 66-byte signature is skipped, and
    // neither the zero-size type-12 item nor the unknown type 99 adds to the count.
    EXPECT_EQ(readUserTail(tail.data(), uint16_t(tail.size()), user), 2);
    EXPECT_EQ(unitsOf(raw + offsetof(tagUserData, nickname), 11), std::u16string(u"棋手") + std::u16string(9, 0));
    EXPECT_EQ(unitsOf(raw + offsetof(tagUserData, societyName), 11), std::u16string(10, u'S') + u'\0')
        << "a full field is terminated at its last unit";
    EXPECT_EQ(raw[offsetof(tagUserData, signature)], 0x55) << "66 bytes do not fit 64: skipped";

    // Type 0 ends the tail; an item past the end ends it as well.
    tagUserData other;
    std::memset(&other, 0, sizeof other);
    // The type-0 item comes first, so the nickname after it is never read and the count is 0.
    Bytes ended = item(0, 0, {}) + textItem(10, u"A", 4);
    EXPECT_EQ(readUserTail(ended.data(), uint16_t(ended.size()), other), 0);
    Bytes cut = textItem(10, u"AB", 6);
    // Dropping the last byte leaves an item that claims 6 bytes while only 5 follow its header.
    cut.pop_back();
    EXPECT_EQ(readUserTail(cut.data(), uint16_t(cut.size()), other), 0);
}

TEST(RoomUserTail, WrittenTailsReadBack)
{
    tagUserData user;
    std::memset(&user, 0, sizeof user);
    uint8_t* raw = reinterpret_cast<uint8_t*>(&user);
    const std::u16string nickname = u"黑白";
    // Everything else stays zero, so the society name is empty and gets no item in the written
    // tail.
    std::memcpy(raw + offsetof(tagUserData, nickname), nickname.data(), nickname.size() * 2);
    const std::u16string signature(32, u'z'); // fills the field without a NUL
    std::memcpy(raw + offsetof(tagUserData, signature), signature.data(), 64);

    uint8_t tail[200];
    // The nickname's two units plus a NUL make a 6-byte item. The full signature is sent as 64
    // bytes.
    const uint16_t size = writeUserTail(user, tail, sizeof tail);
    EXPECT_EQ(size, 4 + 6 + 4 + 64) << "no item for the empty society name; NULs counted";
    tagUserData copy;
    std::memset(&copy, 0, sizeof copy);
    EXPECT_EQ(readUserTail(tail, size, copy), 2);
    const uint8_t* read = reinterpret_cast<const uint8_t*>(&copy);
    EXPECT_EQ(unitsOf(read + offsetof(tagUserData, nickname), 2), nickname);
    // On the way back, the full 32-unit field is terminated at its last unit, so one 'z' is lost.
    EXPECT_EQ(unitsOf(read + offsetof(tagUserData, signature), 32), std::u16string(31, u'z') + u'\0');

    // With 12 bytes, the 10-byte nickname item fits but the 68-byte signature item does not. The
    // written size is 10 rather than a failure.
    EXPECT_EQ(writeUserTail(user, tail, 12), 10) << "an item that does not fit is left out";
}

// ---- recommended games and system messages ----

Bytes repeat(const Bytes& one, size_t times)
{
    Bytes all;
    for (size_t i = 0; i < times; ++i) all.insert(all.end(), one.begin(), one.end());
    return all;
}

Bytes withByte(Bytes bytes, int change)
{
    // A negative change trims that many bytes from the end, and a positive one appends that many
    // zero bytes.
    if (change < 0)
        bytes.resize(bytes.size() - size_t(-change));
    else
        bytes.insert(bytes.end(), size_t(change), 0);
    return bytes;
}

TEST(RecommendedGameRecords, EachSubTakesOnlyItsSizes)
{
    PairingBehaviours::RecommendedGameFields fields;
    fields.tableId = 7;
    fields.userIds[1] = 0x01020304;
    fields.nicknames[0] = u"黑方";
    fields.faceVersions[1] = 9;
    fields.watchers = 300;
    fields.betStage = 2;
    const Bytes game = PairingBehaviours::recommendedGame(fields);
    // The builder's output is exactly one packed record, so body sizes in the cases below are
    // multiples of it.
    ASSERT_EQ(game.size(), sizeof(RecommendedGameRecord));
    // Going by the checks further down, the arguments are the table id, watcher count and bet
    // stage of one counts entry.
    const Bytes counts = PairingBehaviours::recommendedCounts(7, 12, 1);
    // Each sub takes only its own sizes: one record exactly, a non-empty whole number of records,
    // whole counts entries, or exactly two bytes for a removal. Any other sub is refused.
    const struct {
        const char* name;
        uint16_t sub;
        Bytes body;
        bool read;
        size_t records, counts;
    } cases[] = {
        {"one record", room::kSubRecommendedOne, game, true, 1, 0},
        {"one record a byte short", room::kSubRecommendedOne, withByte(game, -1), false, 0, 0},
        {"one record a byte long", room::kSubRecommendedOne, withByte(game, 1), false, 0, 0},
        {"two records as one", room::kSubRecommendedOne, repeat(game, 2), false, 0, 0},
        {"a whole list of three", room::kSubRecommendedAll, repeat(game, 3), true, 3, 0},
        {"an empty list", room::kSubRecommendedAll, {}, false, 0, 0},
        {"a list with a byte over", room::kSubRecommendedAll, withByte(repeat(game, 2), 1), false, 0, 0},
        {"counts of two tables", room::kSubRecommendedCounts, repeat(counts, 2), true, 0, 2},
        {"counts two bytes over", room::kSubRecommendedCounts, withByte(counts, 2), false, 0, 0},
        {"counts a byte short", room::kSubRecommendedCounts, withByte(counts, -1), false, 0, 0},
        {"a removal", room::kSubRecommendedRemove, {20, 1}, true, 0, 0},
        {"a removal of three bytes", room::kSubRecommendedRemove, {20, 1, 0}, false, 0, 0},
        {"another sub", 5, game, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        room::RecommendedGameUpdate update;
        update.tableId = 0xBEEF; // a refused body leaves the update as it was
        const bool read =
            room::readRecommendedGames(c.sub, c.body.empty() ? nullptr : c.body.data(), c.body.size(), update);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(update.records.size(), c.records);
        EXPECT_EQ(update.counts.size(), c.counts);
        if (!c.read) {
            EXPECT_EQ(update.tableId, 0xBEEF);
        }
    }

    // The fields land where the server put them, in every record of a list.
    room::RecommendedGameUpdate update;
    // Both records in the list are checked, which shows the second is read from its own offset and
    // not from a copy of the first.
    ASSERT_TRUE(room::readRecommendedGames(room::kSubRecommendedAll, repeat(game, 2).data(), 2 * game.size(), update));
    // Packed fields are read as values (unary +), never bound by reference.
    for (const RecommendedGameRecord& record : update.records) {
        EXPECT_EQ(+record.tableId, 7);
        EXPECT_EQ(+record.userId[1], 0x01020304u);
        EXPECT_EQ(room::recommendedNickname(record, 0), u"黑方");
        EXPECT_EQ(+record.customFaceVersion[1], 9u);
        EXPECT_EQ(+record.watchers, 300);
        EXPECT_EQ(+record.betStage, 2);
    }
    const Bytes two = repeat(counts, 2);
    ASSERT_TRUE(room::readRecommendedGames(room::kSubRecommendedCounts, two.data(), two.size(), update));
    EXPECT_EQ(+update.counts[1].tableId, 7);
    EXPECT_EQ(+update.counts[1].watchers, 12);
    EXPECT_EQ(+update.counts[1].betStage, 1);
    const Bytes removal{20, 1};
    ASSERT_TRUE(room::readRecommendedGames(room::kSubRecommendedRemove, removal.data(), removal.size(), update));
    // The removal bytes 20, 1 are read little-endian: 1 × 256 + 20 = 276, which is 0x0114.
    EXPECT_EQ(update.tableId, 0x0114);
}

TEST(RecommendedGameRecords, NicknamesEndAtTheirFieldAndStagesOutsideTheTableShowNothing)
{
    PairingBehaviours::RecommendedGameFields fields;
    // The 11-unit nickname fills its field, so the reader must stop at the field's end instead of
    // looking for a NUL.
    fields.nicknames[0] = std::u16string(11, u'甲'); // no NUL: the field's end ends it
    fields.nicknames[1] = u"乙";
    fields.dans[0] = fields.dans[1] = 0x41; // what follows the field is not read into it
    const Bytes game = PairingBehaviours::recommendedGame(fields);
    RecommendedGameRecord record;
    // The bytes are copied into a record the way a received body would arrive.
    std::memcpy(&record, game.data(), sizeof record);
    EXPECT_EQ(room::recommendedNickname(record, 0), std::u16string(11, u'甲'));
    EXPECT_EQ(room::recommendedNickname(record, 1), u"乙");

    const std::pair<uint8_t, std::u16string> stages[] = {
        {0, u"竞猜第一阶段"}, {1, u"竞猜第二阶段"}, {2, u"竞猜截止投注"}, {3, u""}, {255, u""}};
    // The stage is printed as int so a failure shows a number rather than a raw character.
    for (const auto& [stage, text] : stages) EXPECT_EQ(room::betStageText(stage), text) << int(stage);
}

TEST(SystemMessage, SizesAndTextBounds)
{
    using PairingBehaviours::systemMessage;
    // Counts of 0xFFFF and 2 sum to 1 in 16 bits: a head claiming them with
    // one unit of text must not pass.
    Bytes wrapped = systemMessage(0x0001, 9, u"x", 0, 1);
    // The head bytes at 6–7 and 10 are overwritten after building, so the counts disagree with the
    // single unit of text actually present.
    wrapped[6] = wrapped[7] = 0xFF;
    wrapped[10] = 2;
    const struct {
        const char* name;
        Bytes body;
        bool read;
        uint16_t flags;
        std::u16string text;
    } cases[] = {
        {"the text and its NUL", systemMessage(0x0203, 9, u"维护通知"), true, 0x0203, u"维护通知"},
        {"split over both counts", systemMessage(0x0001, 9, u"两段文字", 3, 2), true, 0x0001, u"两段文字"},
        {"no NUL: the counts end it", systemMessage(0x0400, 9, u"满格", 2), true, 0x0400, u"满格"},
        {"a NUL inside ends it", systemMessage(0x0001, 9, std::u16string(u"前\0后", 3), 3), true, 0x0001, u"前"},
        {"the head alone", systemMessage(0x0001, 9, u"", 0, 0), false, 0, u""},
        {"counts past the body", withByte(systemMessage(0x0001, 9, u"停服", 3), -2), false, 0, u""},
        {"a byte too many", withByte(systemMessage(0x0001, 9, u"停服"), 1), false, 0, u""},
        {"counts summing past 16 bits", wrapped, false, 0, u""},
    };
    // A body is accepted only when its size matches the head plus the counted units exactly. The
    // text stops at the first NUL or where the counts end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        room::SystemMessage message;
        ASSERT_EQ(room::readSystemMessage(c.body.data(), c.body.size(), message), c.read);
        // A refused body leaves nothing defined in the message, so only accepted rows are checked
        // field by field.
        if (!c.read) continue;
        EXPECT_EQ(message.flags, c.flags);
        EXPECT_EQ(message.tableId, 9);
        EXPECT_EQ(message.text, c.text);
    }
    room::SystemMessage message;
    // A null body is refused even when a size is given with it.
    EXPECT_FALSE(room::readSystemMessage(nullptr, 14, message));
}

} // namespace
