// The society list records byte by byte: every field read at its offset,
// texts that fill their fields without a terminator stop at the field's end,
// the application's odd 69-byte time text, the exchange item made from the
// wire record, and the date cut that never splits a character.

#include "features/society/SocietyListRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The kind decides how many bytes fill writes and how the value is encoded: little-endian numbers,
// or UTF-16LE units for text.
enum class Kind { u8, u16, u32, i32, text };

// Offset is in bytes from the record's start. Units is the text field's length in UTF-16 units, so
// the field spans 2 × units bytes.
struct Field {
    std::string name;
    size_t offset;
    Kind kind;
    size_t units = 0; // text fields
};

using Values = std::map<std::string, std::string>;

// Turns a text into its decimal units separated by commas, for example u"AB" becomes "65,66,".
// Numbers and texts can then share one string map, and a mismatch prints readably.
std::string textKey(const std::u16string& text)
{
    std::string key;
    for (char16_t unit : text) key += std::to_string(unsigned(unit)) + ",";
    return key;
}

// Distinct non-zero contents for field i: numbers with every byte set, and
// texts that fill the field to the brim without a terminator.
std::string fill(std::vector<uint8_t>& bytes, const Field& field, size_t i)
{
    // Writes size bytes of value least significant first, so 0x8101 becomes bytes 0x01, 0x81.
    auto put = [&](uint64_t value, size_t size) {
        for (size_t b = 0; b < size; ++b) bytes[field.offset + b] = uint8_t(value >> (8 * b));
    };
    switch (field.kind) {
    // Values are offset by the field's index so no two fields hold the same content, and a reader
    // that swaps fields fails. Every byte is non-zero, and the high byte has its top bit set.
    case Kind::u8: put(0x80 + i, 1); return std::to_string(0x80 + i);
    case Kind::u16: put(0x8100 + i, 2); return std::to_string(0x8100 + i);
    case Kind::u32: put(0x82030405u + i, 4); return std::to_string(0x82030405u + i);
    // A negative value, stored in two's complement, that must be read back signed: for i = 7 the
    // expected string is -100007.
    case Kind::i32: put(uint32_t(-int32_t(100000 + i)), 4); return std::to_string(-int32_t(100000 + i));
    case Kind::text: {
        std::u16string text;
        // Units start at 0x4E00 + 64 × i. No field here is longer than 34 units, so texts of
        // different fields never overlap. Every unit is non-zero and none is a terminator, so the
        // reader must stop at the field's end by itself.
        for (size_t u = 0; u < field.units; ++u) text.push_back(char16_t(0x4E00 + 64 * i + u));
        for (size_t u = 0; u < field.units; ++u) {
            bytes[field.offset + 2 * u] = uint8_t(text[u]);
            bytes[field.offset + 2 * u + 1] = uint8_t(text[u] >> 8);
        }
        return textKey(text);
    }
    }
    return "";
}

struct RecordCase {
    const char* record;
    size_t size;
    std::vector<Field> fields;
    // Decodes exactly size bytes and reads every field back; false when refused.
    std::function<bool(const std::vector<uint8_t>&, Values&)> decode;
};

// Adapts a typed read-back to the byte-vector form RecordCase stores. When decodeSocietyRecord
// refuses the bytes, out is left untouched and false is returned.
template <typename Record>
std::function<bool(const std::vector<uint8_t>&, Values&)> reader(std::function<void(const Record&, Values&)> read)
{
    return [read](const std::vector<uint8_t>& bytes, Values& out) {
        Record record;
        if (!decodeSocietyRecord(bytes.data(), bytes.size(), record)) return false;
        read(record, out);
        return true;
    };
}

// Takes int64_t so unsigned 32-bit and signed values both print exactly. The unary plus at the
// call sites turns byte-sized fields into numbers before they get here.
std::string num(int64_t value)
{
    return std::to_string(value);
}

std::vector<RecordCase> recordCases()
{
    using K = Kind;
    // Sizes and offsets are the records' byte layouts, and some bytes belong to no field.
    // Examples: member bytes 43..46, ranking 32..34, challenge application 2..5, 32 and 37, and
    // the exchange item's byte 13. Those bytes keep the 0xA5 filler.
    return {
        {"member",
         70,
         {{"userId", 0, K::u32},
          {"faceId", 4, K::u16},
          {"faceVersion", 6, K::u32},
          {"vip", 10, K::u8},
          {"nickname", 11, K::text, 11},
          {"role", 33, K::u8},
          {"board", 34, K::u8},
          {"contribution", 35, K::i32},
          {"honour", 39, K::i32},
          {"dan", 47, K::u8},
          {"lastLogon", 48, K::text, 11}},
         reader<tagSocietyMemberItem>([](const tagSocietyMemberItem& r, Values& v) {
             v = {{"userId", num(+r.userId)},
                  {"faceId", num(+r.faceId)},
                  {"faceVersion", num(+r.customFaceVersion)},
                  {"vip", num(+r.vipLevel)},
                  {"nickname", textKey(memberNickname(r))},
                  {"role", num(+r.role)},
                  {"board", num(+r.matchBoard)},
                  {"contribution", num(+r.contribution)},
                  {"honour", num(+r.honour)},
                  {"dan", num(+r.dan)},
                  {"lastLogon", textKey(memberLastLogon(r))}};
         })},
        {"fund",
         153,
         {{"kind", 0, K::u8},
          {"operator", 1, K::text, 11},
          {"object", 23, K::text, 11},
          {"change", 45, K::i32},
          {"reason", 49, K::text, 32},
          {"time", 113, K::text, 20}},
         reader<tagSocietyFundItem>([](const tagSocietyFundItem& r, Values& v) {
             v = {
                 {"kind", num(+r.kind)},     {"operator", textKey(fundOperator(r))}, {"object", textKey(fundObject(r))},
                 {"change", num(+r.change)}, {"reason", textKey(fundReason(r))},     {"time", textKey(fundTime(r))}};
         })},
        {"application",
         99,
         {{"userId", 0, K::u32}, {"nickname", 4, K::text, 11}, {"dan", 26, K::u8}, {"time", 27, K::text, 34}},
         reader<tagSocietyApplyItem>([](const tagSocietyApplyItem& r, Values& v) {
             v = {{"userId", num(+r.userId)},
                  {"nickname", textKey(applyNickname(r))},
                  {"dan", num(+r.dan)},
                  {"time", textKey(applyTime(r))}};
         })},
        {"ranking",
         47,
         {{"rank", 0, K::u16},
          {"societyId", 2, K::u32},
          {"name", 6, K::text, 11},
          {"logo", 28, K::u32},
          {"listing", 35, K::u32},
          {"cups", 39, K::i32},
          {"institute", 43, K::u32}},
         reader<tagSocietyRankItem>([](const tagSocietyRankItem& r, Values& v) {
             v = {{"rank", num(+r.rank)},          {"societyId", num(+r.societyId)}, {"name", textKey(rankName(r))},
                  {"logo", num(+r.logo)},          {"listing", num(+r.listing)},     {"cups", num(+r.cups)},
                  {"institute", num(+r.institute)}};
         })},
        {"recruit",
         98,
         {{"societyId", 0, K::u32},
          {"name", 4, K::text, 11},
          {"logo", 26, K::u32},
          {"cups", 30, K::i32},
          {"members", 34, K::u16},
          {"text", 36, K::text, 31}},
         reader<tagSocietyRecruitItem>([](const tagSocietyRecruitItem& r, Values& v) {
             v = {{"societyId", num(+r.societyId)}, {"name", textKey(recruitName(r))},
                  {"logo", num(+r.logo)},           {"cups", num(+r.cups)},
                  {"members", num(+r.memberCount)}, {"text", textKey(recruitText(r))}};
         })},
        {"search",
         36,
         {{"societyId", 0, K::u32},
          {"name", 4, K::text, 11},
          {"logo", 26, K::u32},
          {"cups", 30, K::i32},
          {"members", 34, K::u16}},
         reader<tagSocietySearchItem>([](const tagSocietySearchItem& r, Values& v) {
             v = {{"societyId", num(+r.societyId)},
                  {"name", textKey(searchName(r))},
                  {"logo", num(+r.logo)},
                  {"cups", num(+r.cups)},
                  {"members", num(+r.memberCount)}};
         })},
        {"challenge application",
         38,
         {{"position", 0, K::u16}, {"institute", 6, K::u32}, {"name", 10, K::text, 11}, {"activity", 33, K::i32}},
         reader<tagSocietyChallengeApplicationItem>([](const tagSocietyChallengeApplicationItem& r, Values& v) {
             v = {{"position", num(+r.position)},
                  {"institute", num(+r.institute)},
                  {"name", textKey(challengeName(r))},
                  {"activity", num(+r.weeklyActivity)}};
         })},
        {"exchange wire",
         23,
         {{"exchangeId", 0, K::u32},
          {"sideA", 4, K::u32},
          {"sideB", 8, K::u32},
          {"logoA", 12, K::i32},
          {"logoB", 16, K::i32},
          {"day", 20, K::u8},
          {"status", 22, K::u8}},
         reader<tagSocietyExchangeRecord>([](const tagSocietyExchangeRecord& r, Values& v) {
             v = {{"exchangeId", num(+r.exchangeId)}, {"sideA", num(+r.sideA)}, {"sideB", num(+r.sideB)},
                  {"logoA", num(+r.logoA)},           {"logoB", num(+r.logoB)}, {"day", num(+r.day)},
                  {"status", num(+r.status)}};
         })},
        {"exchange item",
         67,
         {{"exchangeId", 0, K::u32},
          {"sideA", 4, K::u32},
          {"sideB", 8, K::u32},
          {"day", 12, K::u8},
          {"status", 14, K::u8},
          {"logoA", 15, K::i32},
          {"logoB", 19, K::i32},
          {"nameA", 23, K::text, 11},
          {"nameB", 45, K::text, 11}},
         reader<tagSocietyExchangeListItemEx>([](const tagSocietyExchangeListItemEx& r, Values& v) {
             v = {{"exchangeId", num(+r.exchangeId)},
                  {"sideA", num(+r.sideA)},
                  {"sideB", num(+r.sideB)},
                  {"day", num(+r.day)},
                  {"status", num(+r.status)},
                  {"logoA", num(+r.logoA)},
                  {"logoB", num(+r.logoB)},
                  {"nameA", textKey(exchangeNameA(r))},
                  {"nameB", textKey(exchangeNameB(r))}};
         })},
    };
}

} // namespace

TEST(SocietyListRecords, EveryFieldIsReadAtItsOffsetAndTextsStopAtTheirFieldsEnd)
{
    for (const RecordCase& c : recordCases()) {
        SCOPED_TRACE(c.record);
        // Every byte not in a field is set too, so a reader that runs over finds non-zero units.
        std::vector<uint8_t> bytes(c.size, 0xA5);
        Values expected;
        // Each field is written into the buffer, and its expected decoded string is recorded under
        // its name.
        for (size_t i = 0; i < c.fields.size(); ++i) expected[c.fields[i].name] = fill(bytes, c.fields[i], i);
        Values read;
        // ASSERT here ends the whole test at the first record that fails to decode, so later
        // records go unchecked.
        ASSERT_TRUE(c.decode(bytes, read));
        EXPECT_EQ(read, expected);

        // One byte short or over is no record.
        for (size_t size : {c.size - 1, c.size + 1}) {
            // The wrong-length buffers are filled with 1s, so the refusal can depend only on the
            // size. Read is not reset between calls, so only the return value is checked.
            std::vector<uint8_t> wrong(size, 1);
            EXPECT_FALSE(c.decode(wrong, read)) << size << " bytes";
        }
    }
}

// The application time is 34 units, bytes 27..94 (27 + 68 = 95). If a reader took a 35th unit it
// would read bytes 95 and 96 as 0x4241.
TEST(SocietyListRecords, TheApplicationTimeIsAtMost34UnitsAndItsOddByteIsNoText)
{
    // Bytes 27..94 hold 34 non-zero units; bytes 95 and 96 are non-zero too.
    std::vector<uint8_t> bytes(99, 0);
    std::u16string units;
    for (size_t u = 0; u < 34; ++u) {
        // Digits 0 to 9 repeat, one per unit. The high byte of each unit stays 0 from the zeroed
        // buffer, so only the low byte needs writing.
        units.push_back(char16_t(u'0' + u % 10));
        bytes[27 + 2 * u] = uint8_t(units.back());
    }
    bytes[95] = 0x41;
    bytes[96] = 0x42;
    tagSocietyApplyItem item;
    ASSERT_TRUE(decodeSocietyRecord(bytes.data(), bytes.size(), item));
    EXPECT_EQ(applyTime(item), units);

    // A terminator inside the field ends it there.
    bytes[27 + 2 * 10] = 0;
    // Unit 10's low byte is zeroed and its high byte is already 0. That unit becomes a terminator,
    // leaving the first ten units.
    ASSERT_TRUE(decodeSocietyRecord(bytes.data(), bytes.size(), item));
    EXPECT_EQ(applyTime(item), units.substr(0, 10));
}

// makeExchangeItem copies the wire fields unchanged and asks the lookup for each side's name. A
// null answer leaves that name empty.
TEST(SocietyListRecords, AnExchangeItemKeepsTheWireFieldsAndTakesTheCachedNames)
{
    tagSocietyExchangeRecord wire{};
    wire.exchangeId = 31;
    wire.sideA = 10;
    wire.sideB = 20;
    wire.logoA = -1;
    wire.logoB = 7;
    wire.day = 5;
    wire.kept = 9;
    wire.status = 3;
    std::vector<uint32_t> asked;
    const std::u16string cached = u"一二三四五六七八九十";
    // The lookup records each id it is asked for, and knows a name only for side A (10).
    const tagSocietyExchangeListItemEx item = makeExchangeItem(wire, [&](uint32_t id) -> const char16_t* {
        asked.push_back(id);
        return id == 10 ? cached.c_str() : nullptr;
    });
    EXPECT_EQ(+item.exchangeId, 31u);
    EXPECT_EQ(+item.sideA, 10u);
    EXPECT_EQ(+item.sideB, 20u);
    EXPECT_EQ(+item.logoA, -1) << "no logo stays no logo";
    EXPECT_EQ(+item.logoB, 7);
    EXPECT_EQ(+item.day, 5);
    EXPECT_EQ(+item.kept, 9);
    EXPECT_EQ(+item.status, 3);
    EXPECT_EQ(exchangeNameA(item), cached);
    EXPECT_EQ(exchangeNameB(item), u"") << "an uncached name stays empty until its answer comes";
    // The lookup is asked exactly once per side, and in A, B order.
    EXPECT_EQ(asked, (std::vector<uint32_t>{10, 20})) << "side A is asked before side B";
}

// The text is cut as UTF-8 to at most 10 bytes without splitting a character. For u"24年1月15日": 2 +
// 3 + 1 + 3 + 1 = 10 bytes fit, and the next '5' would make 11, so the result is "24年1月1". For
// u"2024年1月": 4 + 3 + 1 = 8 bytes fit and 月 would make 11. The 9-byte u"1月15日" is kept whole.
TEST(SocietyListRecords, TheDateCutKeepsWholeCharactersWithinTenBytes)
{
    const struct {
        std::u16string text;
        std::string cut;
    } cases[] = {
        {u"2024-01-15 10:00", "2024-01-15"},
        {u"2024-01-15", "2024-01-15"},
        {u"", ""},
        // Three bytes per character: ten bytes hold three and a third.
        {u"二〇二四年一月", "二〇二"},
        {u"1月15日", "1月15日"},
        {u"24年1月15日", "24年1月1"},
        {u"2024年1月", "2024年1"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8CutAtCharacter(c.text, 10), c.cut) << c.cut;
}
