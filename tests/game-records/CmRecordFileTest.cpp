// The match record container read defensively: plain and enciphered small
// fixtures, good ones applied to a game, bad ones read as missing.

#include "game/records/CmRecordFile.h"
#include "common/XXTEA.h"
#include "game/rules/CGameLogic.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
const std::string kKey = "0123456789abcdef-rest";

void put16(Bytes& b, uint16_t v)
{
    // Little-endian, low byte first: 0x1234 becomes 0x34, 0x12.
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

Bytes utf16(const std::u16string& text)
{
    Bytes b;
    for (char16_t c : text) put16(b, c);
    return b;
}

// The container: header lengths as stated (may lie), then the payload.
Bytes container(uint16_t r, uint16_t t1, uint16_t t2, const Bytes& payload)
{
    Bytes b;
    // Eight header bytes: a leading 0, then the record byte count R and the text byte lengths T1
    // and T2. Records start at byte 8 and the first text at 8 + R.
    put16(b, 0);
    put16(b, r);
    put16(b, t1);
    put16(b, t2);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes encipher(const Bytes& plain, const std::string& key)
{
    size_t length = 0;
    // The returned buffer holds length bytes; it is copied into the vector and then freed with
    // std::free.
    unsigned char* out = xxteaEncrypt(plain.data(), plain.size(), key, &length);
    Bytes b(out, out + length);
    std::free(out);
    return b;
}

// readable says whether the parse must succeed; records and texts are checked only for readable
// cases.
struct Case {
    const char* name;
    Bytes file;
    bool readable;
    std::vector<tagStoneInfo> records;
    std::u16string text1;
    std::u16string text2;
};

std::vector<Case> cases()
{
    const Bytes ab = utf16(u"AB");
    const Bytes cd = utf16(u"棋谱");
    // Seven record bytes: two 3-byte records (x, y, kind) and a stray 0xEE that makes no whole
    // record, so two records are expected and the text starts at 8 + 7 = 15.
    Bytes r7 = {7, 7, 1, 8, 8, 2, 0xEE};
    r7.insert(r7.end(), ab.begin(), ab.end());
    Bytes zeroInText = utf16(u"A");
    // "A", a zero unit, then "Z": T1 = 6 covers all three units, yet text1 reads only "A".
    zeroInText.insert(zeroInText.end(), {0, 0, 'Z', 0});
    Bytes texts = ab;
    texts.insert(texts.end(), cd.begin(), cd.end());
    // The unreadable cases are a 5-byte header, a T1 of 40 with only 2 bytes left, kind 7, x = 15
    // on a 15-wide board, and two records on cell (4, 4).
    return {
        {"R = 0: texts at 8", container(0, 4, 4, texts), true, {}, u"AB", u"棋谱"},
        {"R = 7: two records, text at 15", container(7, 4, 0, r7), true, {{7, 7, 1}, {8, 8, 2}}, u"AB", u""},
        {"a pass only", container(3, 0, 0, {9, 9, 3}), true, {{9, 9, 3}}, u"", u""},
        {"letter marks and a stone",
         container(6, 0, 0, {3, 4, 65, 14, 14, 1}),
         true,
         {{3, 4, 65}, {14, 14, 1}},
         u"",
         u""},
        {"text stops at its first zero unit", container(0, 6, 0, zeroInText), true, {}, u"A", u""},
        {"truncated header", Bytes{0, 0, 3, 0, 0}, false, {}, u"", u""},
        {"T1 past the end", container(3, 40, 0, {7, 7, 1, 'A', 0}), false, {}, u"", u""},
        {"kind 7", container(3, 0, 0, {7, 7, 7}), false, {}, u"", u""},
        {"x = 15", container(3, 0, 0, {15, 3, 1}), false, {}, u"", u""},
        {"two stones on one cell", container(6, 0, 0, {4, 4, 1, 4, 4, 2}), false, {}, u"", u""},
    };
}

void expectRecords(const CmRecordFile& file, const std::vector<tagStoneInfo>& records)
{
    // The counts are compared first, so a length mismatch stops before any indexing.
    ASSERT_EQ(file.records.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(file.records[i].x, records[i].x);
        EXPECT_EQ(file.records[i].y, records[i].y);
        EXPECT_EQ(file.records[i].colour, records[i].colour);
    }
}

TEST(CmRecordFileTest, FixturesPlainAndEnciphered)
{
    // Each fixture is read twice, plain and after enciphering with kKey, and must give the same
    // result both ways.
    for (const Case& c : cases()) {
        for (bool enciphered : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (enciphered ? " (enciphered)" : " (plain)"));
            const Bytes bytes = enciphered ? encipher(c.file, kKey) : c.file;
            const auto file = enciphered ? CmRecordFile::parseEnciphered(bytes.data(), bytes.size(), kKey)
                                         : CmRecordFile::parse(bytes.data(), bytes.size());
            ASSERT_EQ(file.has_value(), c.readable);
            if (!file) continue;
            expectRecords(*file, c.records);
            EXPECT_EQ(file->text1, c.text1);
            EXPECT_EQ(file->text2, c.text2);
        }
    }
}

TEST(CmRecordFileTest, WrongKeyAndDamagedCipherReadAsMissing)
{
    const Bytes plain = container(3, 0, 0, {7, 7, 1});
    const Bytes good = encipher(plain, kKey);
    EXPECT_TRUE(CmRecordFile::parseEnciphered(good.data(), good.size(), kKey).has_value());
    // Text enciphered with another key, a cipher cut short by 4 bytes, and a null buffer of size 0
    // all read as no value.
    const Bytes other = encipher(plain, "fedcba9876543210");
    EXPECT_FALSE(CmRecordFile::parseEnciphered(other.data(), other.size(), kKey).has_value());
    EXPECT_FALSE(CmRecordFile::parseEnciphered(good.data(), good.size() - 4, kKey).has_value());
    EXPECT_FALSE(CmRecordFile::parseEnciphered(nullptr, 0, kKey).has_value());
}

TEST(CmRecordFileTest, AppliedRecordsBuildTheGame)
{
    // A pass only: an empty board, a game one move long.
    const Bytes passOnly = container(3, 0, 0, {9, 9, 3});
    auto file = CmRecordFile::parse(passOnly.data(), passOnly.size());
    ASSERT_TRUE(file);
    CGameLogic game;
    file->applyTo(game);
    EXPECT_EQ(game.GetMoveCount(), 1);
    for (int i = 0; i < kBoardCells; ++i) EXPECT_EQ(game.GetColourBoard()[i], 0) << i;

    // Kind 66 is a letter mark: it shows on (2, 2) as colour 66 but does not count as a move, so
    // the two stones give a move count of 2, with the white one at (8, 8) numbered 2.
    const Bytes mixed = container(9, 0, 0, {7, 7, 1, 2, 2, 66, 8, 8, 2});
    file = CmRecordFile::parse(mixed.data(), mixed.size());
    ASSERT_TRUE(file);
    CGameLogic played;
    file->applyTo(played);
    EXPECT_EQ(played.GetMoveCount(), 2);
    EXPECT_EQ(played.GetColour(7, 7), kStoneBlack);
    EXPECT_EQ(played.GetNumber(8, 8), 2);
    EXPECT_EQ(played.GetColour(2, 2), 66);
}

} // namespace
