/*
 * Tests scrambleString and unscrambleString, which turn UTF-16 text into upper-case hex and back.
 * The results show the layout: the first four digits hold the character count, and the whole text
 * is 64 digits for each group of eight characters. Scrambling refuses more than 56 characters and
 * unscrambling more than 32. A refused unscramble leaves an empty, terminated output.
 */
#include "common/PasswordScrambler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Scrambled {
    bool ok;
    std::u16string text;
};

Scrambled scramble(const std::u16string& text)
{
    // 449 holds the longest result, 448 digits for 56 characters, plus the terminator; eight spare
    // units follow.
    char16_t out[449 + 8];
    std::fill(std::begin(out), std::end(out), u'#');
    const bool ok = scrambleString(text.c_str(), out);
    // On failure the output is not read, since a refused scramble need not terminate it.
    return {ok, ok ? std::u16string(out) : std::u16string()};
}

Scrambled unscramble(const std::u16string& text)
{
    // At most 32 characters plus the terminator.
    char16_t out[33];
    std::fill(std::begin(out), std::end(out), u'#');
    const bool ok = unscrambleString(text.c_str(), out);
    // The output is read even on failure, so unscrambleString must leave it terminated.
    return {ok, std::u16string(out)};
}

} // namespace

TEST(PasswordScrambler, AbcGivesSixtyFourHexDigitsAndComesBack)
{
    const Scrambled s = scramble(u"abc");
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.text.size(), 64u);
    EXPECT_EQ(s.text.substr(0, 4), u"0003");
    EXPECT_EQ(s.text.find_first_not_of(u"0123456789ABCDEF"), std::u16string::npos);
    const Scrambled back = unscramble(s.text);
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(back.text, u"abc");
}

TEST(PasswordScrambler, RoundTripsUpToThirtyTwoCharacters)
{
    const std::u16string texts[] = {u"x",         u"密码pässword",          u"12345678",
                                    u"123456789", std::u16string(32, u'Z'), u"\uFFFF\u0001\u8000"};
    for (const std::u16string& text : texts) {
        const Scrambled s = scramble(text);
        ASSERT_TRUE(s.ok);
        // Eight characters need 64 digits and nine need 128, so "12345678" and "123456789" sit on
        // either side of a group boundary.
        EXPECT_EQ(s.text.size(), 64 * ((text.size() + 7) / 8));
        const Scrambled back = unscramble(s.text);
        EXPECT_TRUE(back.ok);
        EXPECT_EQ(back.text, text);
    }
}

TEST(PasswordScrambler, LengthLimits)
{
    const Scrambled empty = scramble(u"");
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.text, u"");
    EXPECT_FALSE(unscramble(u"").ok);

    // Only out[0] gets '#' and the rest are zero, which is enough to see that a refused text
    // writes nothing.
    char16_t out[449 + 1] = {u'#'};
    // Fifty-seven is one over the scrambling limit.
    EXPECT_FALSE(scrambleString(std::u16string(57, u'a').c_str(), out));
    EXPECT_EQ(out[0], u'#') << "nothing written for a refused text";

    // Scrambling accepts up to 56 characters, unscrambling only up to 32.
    const Scrambled forty = scramble(std::u16string(40, u'a'));
    ASSERT_TRUE(forty.ok);
    EXPECT_EQ(forty.text.size(), 320u);
    const Scrambled back = unscramble(forty.text);
    EXPECT_FALSE(back.ok);
    EXPECT_EQ(back.text, u"");
    EXPECT_EQ(scramble(std::u16string(56, u'a')).text.size(), 448u);
}

TEST(PasswordScrambler, MalformedTextsAreRefusedWithEmptyOutput)
{
    const std::u16string good = scramble(u"abc").text;
    std::u16string badDigit = good;
    // Index 9 lies in the digits after the count, and 'G' is not a hex digit.
    badDigit[9] = u'G';
    std::u16string wrongCount = good;
    wrongCount.replace(0, 4, u"0009"); // needs 128 digits
    const std::u16string cases[] = {
        good.substr(0, 63),       good + u"0", badDigit, wrongCount,
        u"0000" + good.substr(4), // count 0 has no digits at all
        std::u16string(64, u'z'),
    };
    for (const std::u16string& text : cases) {
        const Scrambled back = unscramble(text);
        EXPECT_FALSE(back.ok);
        EXPECT_EQ(back.text, u"");
    }
    char16_t out[33] = {u'#'};
    EXPECT_FALSE(unscrambleString(nullptr, out));
}
