/*
 * Checks the MD5 helpers two ways. md5HexString turns UTF-16 text into 32 upper-case hex digits:
 * the cases show that it hashes the UTF-8 bytes and treats null as empty text. md5Digest fills 16
 * raw bytes, which lowerHexDigest formats here so that lengths near block boundaries and a
 * million-byte input can be checked.
 */
#include "common/MD5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string hexOf(const char16_t* text)
{
    // Forty units hold the 32 digits and the terminator with room to spare; the returned string
    // stops at the first zero unit, so md5HexString must terminate the output.
    char16_t out[40];
    EXPECT_TRUE(md5HexString(text, out));
    return out;
}

std::string lowerHexDigest(const std::string& bytes)
{
    uint8_t digest[16];
    md5Digest(bytes.data(), bytes.size(), digest);
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    // Each byte becomes two lower-case digits, high nibble first: 0x9f gives "9f", so the 16 bytes
    // give 32 characters.
    for (uint8_t b : digest) {
        s += kHex[b >> 4];
        s += kHex[b & 15];
    }
    return s;
}

} // namespace

TEST(MD5, Rfc1321TestSuiteInUpperCaseHex)
{
    struct Case {
        const char16_t* text;
        const char16_t* digest;
    };
    const Case cases[] = {
        {u"", u"D41D8CD98F00B204E9800998ECF8427E"},
        {u"a", u"0CC175B9C0F1B6A831C399E269772661"},
        {u"abc", u"900150983CD24FB0D6963F7D28E17F72"},
        {u"message digest", u"F96B697D7CB7938D525A2F31AAF161D0"},
        {u"abcdefghijklmnopqrstuvwxyz", u"C3FCD3D76192E4007DFB496CCA67E13B"},
        {u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", u"D174AB98D277D9F5A5611C2C9F419D9F"},
        {u"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         u"57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexOf(c.text), c.digest);
    }
}

TEST(MD5, ChineseTextIsDigestedOverItsUtf8Bytes)
{
    EXPECT_EQ(hexOf(u"密码123"), u"D18902DD4CC8DF459A9E769DC749888D");
    EXPECT_EQ(hexOf(u"青枰弈苑"), u"F29F2E4B18C6D24525F1A4954C6FBF7B");
}

TEST(MD5, NullTextDigestsAsEmptyAndOutputIsTerminated)
{
    char16_t out[40];
    // The '#' fill means that an unterminated output would not stop after the 32 digits when it is
    // read back as a string.
    std::fill(std::begin(out), std::end(out), u'#');
    EXPECT_TRUE(md5HexString(nullptr, out));
    EXPECT_EQ(std::u16string(out), u"D41D8CD98F00B204E9800998ECF8427E");
}

TEST(MD5, PaddingBoundariesAndLongInput)
{
    // Lengths around the 56-byte point where padding spills into a second block.
    EXPECT_EQ(lowerHexDigest(std::string(55, 'x')), "04364420e25c512fd958a70738aa8f72");
    // Fifty-five bytes plus the 0x80 marker and the 8-byte length fill exactly 64 bytes, which is
    // one block; at 56 bytes the length no longer fits.
    EXPECT_EQ(lowerHexDigest(std::string(56, 'x')), "668a72d5ba17f08e62dabcafad6db14b");
    EXPECT_EQ(lowerHexDigest(std::string(63, 'x')), "7dc2ca208106a2f703567bdff99d8981");
    // Sixty-three and 64 bytes straddle a full block of data, and 65 starts a second block that
    // holds one data byte.
    EXPECT_EQ(lowerHexDigest(std::string(64, 'x')), "c1bb4f81d892b2d57947682aeb252456");
    EXPECT_EQ(lowerHexDigest(std::string(65, 'x')), "1bc932052302d074bdec39795fe00cf6");
    EXPECT_EQ(lowerHexDigest(std::string(1000000, 'a')), "7707d6ae4e027c70eea2a935c2296f21");
}
