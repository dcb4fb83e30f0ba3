// The emoticon table file, code matching and the picker's touch grid.
#include "widgets/CExpressionManager.h"
#include "widgets/PopupExpression.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The form of an entry that parses to code: "NB0001", the code, then CRLF.
std::string entry(const std::string& code)
{
    return "NB0001" + code + "\r\n";
}

std::u16string codeOf(const CExpressionManager& m, int i)
{
    const CExpression* e = m.getExpression(uint16_t(i));
    return e ? e->code(2) : u"<none>";
}

// An entry starts with "NB" and four more bytes, and its code runs to CRLF. "NB12" has too few
// bytes and makes no entry. "NB1234" makes one with an empty code. Other lines and a code without
// CRLF at the end of the file are skipped. Codes are decoded from UTF-8, stop at a zero byte, and
// are cut to 7 units. Ids follow file order, and an id one past the count gives null.
TEST(ExpressionTable, ParsesEntriesInFileOrder)
{
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::u16string> codes;
    } cases[] = {
        {"two entries", entry("smile") + entry("cry"), {u"smile", u"cry"}},
        {"short entry takes no number", entry("a") + "NB12\r\n" + entry("b"), {u"a", u"b"}},
        {"six bytes numbered, empty", entry("a") + "NB1234\r\n" + entry("b"), {u"a", u"", u"b"}},
        {"comments and LF ignored", "; emoticons\n" + entry("x") + "junk line\n" + entry("y"), {u"x", u"y"}},
        {"unterminated last dropped", entry("a") + "NB0001tail", {u"a"}},
        {"NB inside a code starts nothing", entry("aNBcdefg"), {u"aNBcdef"}}, // cut to 7 units
        {"zero byte ends the code", std::string("NB0001ab\0cd\r\n", 13), {u"ab"}},
        {"UTF-8 codes", entry("\xE5\x93\xAD"), {u"\u54ed"}},
        {"empty file", "", {}},
        {"CR right after NB", "NB\r" + entry("z"), {u"z"}},
    };
    for (const Case& c : cases) {
        CExpressionManager m;
        ASSERT_TRUE(m.loadFromData(c.file.data(), c.file.size()));
        EXPECT_TRUE(m.isLoaded());
        ASSERT_EQ(m.count(), int(c.codes.size())) << c.name;
        for (size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(codeOf(m, int(i)), c.codes[i]) << c.name;
            EXPECT_EQ(m.getExpression(uint16_t(i))->id, i) << c.name;
        }
        EXPECT_EQ(m.getExpression(uint16_t(c.codes.size())), nullptr);
    }
}

TEST(ExpressionTable, LongCodesAreCutToTheSlot)
{
    CExpressionManager m;
    // The last code holds 6 + 2 = 8 units, one more than the 7-unit slot, so the whole surrogate
    // pair is dropped and 6 units remain.
    std::string file = entry("abcdefghijk") + entry("abcdef\xF0\x9F\x98\x80"); // 6 + a pair = 8 units
    m.loadFromData(file.data(), file.size());
    EXPECT_EQ(codeOf(m, 0), u"abcdefg");
    EXPECT_EQ(codeOf(m, 1), u"abcdef"); // the pair is not split
    // Index 7 of a slot holds the terminator after the 7 units.
    EXPECT_EQ(m.getExpression(0)->codes[2][7], u'\0');
}

// Entries are smile=0, cry=1, cr=2, crying=3 and e4 to e44 = 4 to 44. offset is the index of the
// "#", and length counts the "#". Unknown codes are skipped, so "x#nope #cry" matches at 7. With
// no match in a non-empty text, findExpression returns 0 and resets offset to 0, while an empty
// text leaves offset untouched. A space after "#" matches nothing.
TEST(ExpressionTable, FindsTheFirstKnownCode)
{
    std::string file = entry("smile") + entry("cry") + entry("cr") + entry("crying");
    for (int i = 4; i < 45; ++i) file += entry("e" + std::to_string(i));
    CExpressionManager m;
    m.loadFromData(file.data(), file.size());
    struct Case {
        std::u16string text;
        int result, offset, length, id;
    } cases[] = {
        {u"a#crya", 1, 1, 4, 1},   {u"#smile", 1, 0, 6, 0}, {u"x#nope #cry", 1, 7, 4, 1},
        {u"#crying!", 1, 0, 7, 3}, // the longest code at the "#"
        {u"#cr", 1, 0, 3, 2},      {u"#e44", 2, 0, 4, 44},  {u"#e4", 1, 0, 3, 4},
        {u"abc#", 0, 0, 0, -1},    {u"#", 0, 0, 0, -1},     {u"# smile", 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        CExpressionManager::Match match;
        match.offset = 99;
        EXPECT_EQ(m.findExpression(c.text, match), c.result) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(match.offset, c.offset);
        EXPECT_EQ(match.length, c.length);
        EXPECT_EQ(match.expression ? int(match.expression->id) : -1, c.id);
    }
    CExpressionManager::Match untouched;
    untouched.offset = 7;
    EXPECT_EQ(m.findExpression(u"", untouched), 0);
    EXPECT_EQ(untouched.offset, 7);
    // A null text returns 0 even with a non-zero length.
    EXPECT_EQ(m.findExpression(nullptr, 5, untouched), 0);
}

TEST(ExpressionTable, EmptyTableMatchesNothing)
{
    CExpressionManager m;
    // A null buffer with length 0 loads an empty table.
    m.loadFromData(nullptr, 0);
    CExpressionManager::Match match;
    EXPECT_EQ(m.findExpression(u"#smile", match), 0);
    EXPECT_EQ(m.getExpression(0), nullptr);
}

TEST(ExpressionPicker, TouchMapsToCells)
{
    const float c = 360;
    struct Case {
        float x, y;
        int index;
    } cases[] = {
        {352.0f, c, -1},         {353.0f, c + 179.0f, 0},  {927.0f, c - 179.0f, 39},
        {928.0f, c, -1},         {353.0f, c + 180.0f, -1}, {353.0f, c - 180.0f, -1},
        {425.0f, c + 179.0f, 1}, {353.0f, c + 107.0f, 8},  {640.0f, c, 2 * 8 + 3},
    };
    for (const Case& t : cases) EXPECT_EQ(PopupExpression::cellAt(t.x, t.y, c), t.index) << t.x << "," << t.y;
}

} // namespace
