/*
 * Exercises the string helpers: UTF-8 and UTF-16 conversion both ways with character counts,
 * refusal of malformed input while keeping what was converted before the fault, printf-style
 * formatting, CJK and space classification, and editing a UTF-8 string by character index. Each
 * table row runs under SCOPED_TRACE so a failure names its case.
 */
#include "engine/base/StringUtils.h"

#include <gtest/gtest.h>

namespace su = cocos2d::StringUtils;

namespace {

// utf8Bytes is the UTF-8 length in bytes; characters counts code points, e.g. "a苑 b" is 1+3+1+1 =
// 6 bytes and 4 characters.
struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
    size_t utf8Bytes;
    long characters;
};

TEST(StringUtils, Utf8Utf16RoundTrips)
{
    const Utf8Case cases[] = {
        {"empty", "", u"", 0, 0},
        {"ascii", "Hello, 15x15!", u"Hello, 15x15!", 13, 13},
        {"three Chinese characters", "青枰弈", u"青枰弈", 9, 3},
        {"mixed", "a苑 b", u"a苑 b", 6, 4},
        {"two-byte", "é", u"\u00e9", 2, 1},
        {"emoji surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600", 4, 1},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", 4, 1},
        {"embedded nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3), 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string utf16;
        ASSERT_TRUE(su::UTF8ToUTF16(c.utf8, utf16));
        EXPECT_EQ(utf16, c.utf16);
        std::string back;
        ASSERT_TRUE(su::UTF16ToUTF8(utf16, back));
        EXPECT_EQ(back, c.utf8);
        EXPECT_EQ(back.size(), c.utf8Bytes);
        EXPECT_EQ(su::getCharacterCountInUTF8String(c.utf8), c.characters);
    }
    // One character above U+FFFF takes two UTF-16 units.
    EXPECT_EQ(std::u16string(u"\U0001F600").size(), 2u);
}

// One malformed input and the output expected when conversion stops at it.
struct BadUtf8 {
    const char* name;
    std::string bytes;
    std::u16string convertedBefore; // what the output keeps up to the fault
};

TEST(StringUtils, MalformedUtf8IsRefusedWithPartialOutput)
{
    const BadUtf8 cases[] = {
        {"lone continuation byte", "ab\x80", u"ab"},
        {"truncated three-byte sequence", "x\xE9\x9D", u"x"},
        {"truncated at the very end", "\xF0\x9F\x98", u""},
        {"overlong slash", "\xC0\xAF", u""},
        {"overlong three-byte", "\xE0\x80\xAF", u""},
        {"UTF-8 encoded surrogate", "ok\xED\xA0\x80", u"ok"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u""},
        {"invalid lead byte", "\xFF", u""},
        {"lead byte followed by ASCII",
         "\xE4"
         "ab",
         u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset so the check shows the output is replaced by the prefix, not appended to.
        std::u16string out = u"stale";
        EXPECT_FALSE(su::UTF8ToUTF16(c.bytes, out));
        EXPECT_EQ(out, c.convertedBefore);
    }
}

TEST(StringUtils, LoneSurrogatesAreRefused)
{
    const std::u16string cases[] = {
        std::u16string(u"a") + char16_t(0xD800), // high at the end
        std::u16string(1, char16_t(0xDC00)) + u"b", // low first
        std::u16string(1, char16_t(0xD83D)) + u"x", // high then non-low
        std::u16string(1, char16_t(0xD83D)) + char16_t(0xD83D), // two highs
    };
    for (const auto& text : cases) {
        std::string out;
        EXPECT_FALSE(su::UTF16ToUTF8(text, out));
    }
    // A lone low surrogate at the end: the result flag is not checked here, only that the text
    // before it is kept.
    std::string out;
    su::UTF16ToUTF8(std::u16string(u"ab") + char16_t(0xDC00), out);
    EXPECT_EQ(out, "ab");
}

TEST(StringUtils, FormatAndClassification)
{
    EXPECT_EQ(su::format("%s-%03d-%.1f", "id", 7, 2.5), "id-007-2.5");
    // A 5000-character result comes back whole, not cut short.
    EXPECT_EQ(su::format("%s", std::string(5000, 'x').c_str()).size(), 5000u);
    EXPECT_EQ(su::toString(12), "12");
    EXPECT_TRUE(su::isCJKUnicode(U'青'));
    EXPECT_TRUE(su::isCJKUnicode(U'。'));
    EXPECT_FALSE(su::isCJKUnicode(U'a'));
    EXPECT_TRUE(su::isUnicodeSpace(U' '));
    EXPECT_TRUE(su::isUnicodeSpace(U'\u3000'));
    EXPECT_FALSE(su::isUnicodeSpace(U'x'));

    // Indexes count characters, not bytes: length is 3 and deleteChar(1) removes 青.
    su::StringUTF8 text("a青b");
    EXPECT_EQ(text.length(), 3u);
    EXPECT_TRUE(text.deleteChar(1));
    EXPECT_TRUE(text.insert(1, "枰弈"));
    EXPECT_EQ(text.getAsCharSequence(), "a枰弈b");
    // The second argument is a character count: two characters starting at index 1.
    EXPECT_EQ(text.getAsCharSequence(1, 2), "枰弈");
}

} // namespace
