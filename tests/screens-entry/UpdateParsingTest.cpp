// Pure parsing of the update kit: SHA-256 against the published vectors and
// the update service's answer, including the answers it must refuse.

#include "platform/Sha256.h"
#include "platform/UpdateAnswer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The version the answers are compared against throughout.
const VersionParts kCurrent{1, 0, 43, 2};
// The SHA-256 of "abc", as the published-vector test confirms; used as a well-formed 64-character
// digest in the answers.
const std::string kDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(Sha256, PublishedVectors)
{
    // Covers the empty input, a three-byte message, a two-block message and a million bytes.
    EXPECT_EQ(Sha256::hexOf("", 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::hexOf("abc", 3), kDigest);
    const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(Sha256::hexOf(twoBlocks.data(), twoBlocks.size()),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    const std::string million(1000000, 'a');
    EXPECT_EQ(Sha256::hexOf(million.data(), million.size()),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, PiecesGiveTheSameDigestAsTheWhole)
{
    const std::string text(1000, 'x');
    // SHA-256 works in 64-byte blocks and needs 9 bytes of padding, so 55 is the longest tail that
    // still fits one block; cuts at 0, 1, 55, 56, 63, 64, 65 and 999 split the input on each side
    // of those edges.
    for (size_t cut : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 999u}) {
        Sha256 sha;
        sha.update(text.data(), cut);
        sha.update(text.data() + cut, text.size() - cut);
        // finishHex of the two updates must equal the one-shot digest of all 1000 bytes.
        EXPECT_EQ(sha.finishHex(), Sha256::hexOf(text.data(), text.size())) << cut;
    }
}

TEST(UpdateVersion, FourDecimalPartsOnly)
{
    EXPECT_EQ(parseVersion("1.0.43.2"), (VersionParts{1, 0, 43, 2}));
    // 65535 is accepted while 65536 below is refused, so each part must fit in 16 bits.
    EXPECT_EQ(parseVersion("65535.0.0.0"), (VersionParts{65535, 0, 0, 0}));
    for (const char* bad :
         {"", "1.0.43", "1.0.43.2.1", "1..43.2", "1.0.43.", "65536.0.0.0", "1.0.4a.2", " 1.0.43.2", "-1.0.0.0"}) {
        EXPECT_FALSE(parseVersion(bad).has_value()) << bad;
    }
}

TEST(UpdateAnswerParsing, ANewerVersionCarriesItsPackage)
{
    // The first line ends in CRLF and an unknown note key follows, and neither stops the answer
    // from parsing.
    const auto answer = UpdateAnswer::parse("version=1.0.44.0\r\nneed_update=1\npackage=/update/pc-1.0.44.zip\n"
                                            "size=12345\nsha256=" +
                                                kDigest + "\nnote=ignored\n",
                                            kCurrent);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->isNewerThan(kCurrent));
    EXPECT_TRUE(answer->needUpdate);
    EXPECT_EQ(answer->packagePath, "/update/pc-1.0.44.zip");
    // The size is parsed into an unsigned field, 12345 here.
    EXPECT_EQ(answer->packageSize, 12345u);
    EXPECT_EQ(answer->sha256, kDigest);
}

TEST(UpdateAnswerParsing, TheSameOrAnOlderVersionNeedsNoPackage)
{
    // Equal, older in the last part and older in the first part all parse and give no newer
    // version, so no package keys are required.
    for (const char* version : {"1.0.43.2", "1.0.42.9", "0.9.99.99"}) {
        const auto answer = UpdateAnswer::parse(std::string("version=") + version + "\n", kCurrent);
        ASSERT_TRUE(answer.has_value()) << version;
        EXPECT_FALSE(answer->isNewerThan(kCurrent)) << version;
    }
}

TEST(UpdateAnswerParsing, MalformedAnswersAreRefused)
{
    // A complete package section, so in the cases using it the only fault is the one named on that
    // line.
    const std::string tail = "\npackage=/p.zip\nsize=10\nsha256=" + kDigest + "\n";
    const std::string cases[] = {
        "", // no version
        "need_update=1\n", // no version
        "version=1.0.44.0\n", // newer without a package
        "version=1.0.44.0\npackage=/p.zip\nsize=10\n", // no digest
        "version=1.0.44.0\npackage=/p.zip\nsha256=" + kDigest, // no size
        "version=1.0.44\n", // three parts
        "version=1.0.44.0\nversion=1.0.45.0" + tail, // repeated key
        "version=1.0.44.0\nneed_update=yes" + tail, // not 0/1
        "version=1.0.44.0\nsize=0\npackage=/p.zip\nsha256=" + kDigest,
        "version=1.0.44.0\nsize=2147483648\npackage=/p.zip\nsha256=" + kDigest,
        "version=1.0.44.0\nsize=-5\npackage=/p.zip\nsha256=" + kDigest,
        "version=1.0.44.0\nsize=10\npackage=/p.zip\nsha256=" + kDigest.substr(1),
        "version=1.0.44.0\nsize=10\npackage=/p.zip\nsha256=" + kDigest.substr(1) + "g",
        "version=1.0.44.0\nsize=10\npackage=p.zip\nsha256=" + kDigest, // not absolute
        "version=1.0.44.0\nsize=10\npackage=/../etc/passwd\nsha256=" + kDigest, // climbing
        "version=1.0.44.0\nsize=10\npackage=//evil.example/p\nsha256=" + kDigest,
        "version=1.0.44.0\nsize=10\npackage=/p zip\nsha256=" + kDigest,
        "version=1.0.44.0\nsize=10\npackage=/p.zip?x=1\nsha256=" + kDigest,
        "version=1.0.44.0\ngarbage line" + tail, // no '='
        "version=1.0.44.0" + tail + std::string(4096, '\n'), // too long
    };
    for (const std::string& text : cases) {
        // Only the first 120 characters are printed, since the last case is over four thousand
        // long.
        EXPECT_FALSE(UpdateAnswer::parse(text, kCurrent).has_value()) << text.substr(0, 120);
    }
}

TEST(UpdateAnswerParsing, UpperCaseDigestsAreKeptInLowerCase)
{
    std::string upper = kDigest;
    // The cast to unsigned char keeps toupper defined for every char value.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto answer =
        UpdateAnswer::parse("version=2.0.0.0\npackage=/p.zip\nsize=3\nsha256=" + upper + "\n", kCurrent);
    ASSERT_TRUE(answer.has_value());
    // Parsing stores the digest in lower case, so it compares equal to the lower-case kDigest.
    EXPECT_EQ(answer->sha256, kDigest);
}

} // namespace
