/*
 * Tests the XXTEA cipher at two levels: the engine's word cipher against the reference vectors,
 * and the byte-level xxteaEncrypt/xxteaDecrypt pair. The pair returns a buffer the caller frees,
 * with its length written through an out parameter. The Result wrapper owns that buffer. The tests
 * pin down the file form: the plain text is padded to whole words and one length word is added, a
 * zero byte follows the output, only the first 16 key characters matter, and every malformed input
 * gives null.
 */
#include "common/XXTEA.h"
#include "engine/base/Xxtea.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "xxtea_vectors.inc"

namespace {

using Bytes = std::vector<unsigned char>;

// Reads two hex digits per byte. A trailing odd digit is skipped because the loop needs i + 1 <
// size.
Bytes fromHex(const std::string& hex)
{
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Takes ownership of a buffer from the cipher functions; null stays null.
struct Result {
    // The deleter is std::free, so buffers from the cipher functions are released with free, never
    // delete.
    std::unique_ptr<unsigned char, decltype(&std::free)> buffer{nullptr, &std::free};
    size_t length = 0;

    Bytes bytes() const { return Bytes(buffer.get(), buffer.get() + length); }
};

Result encrypt(const Bytes& plain, const std::string& key)
{
    Result r;
    // reset takes ownership of the returned pointer, and the out parameter fills length in the
    // same call.
    r.buffer.reset(xxteaEncrypt(plain.data(), plain.size(), key, &r.length));
    return r;
}

Result decrypt(const Bytes& cipher, const std::string& key)
{
    Result r;
    r.buffer.reset(xxteaDecrypt(cipher.data(), cipher.size(), key, &r.length));
    return r;
}

// 32 characters long, but only its first 16 affect the result, as the key test below shows.
const std::string kKey = "1f7c4e0b9a3d6e2c8b05f4a1d7e93c60";

} // namespace

TEST(XXTEA, WordCipherMatchesReferenceVectors)
{
    for (const WordVector& v : kWordVectors) {
        std::vector<uint32_t> words = v.plain;
        cocos2d::xxteaEncipherWords(words.data(), words.size(), v.key);
        EXPECT_EQ(words, v.cipher);
        cocos2d::xxteaDecipherWords(words.data(), words.size(), v.key);
        EXPECT_EQ(words, v.plain);
    }
}

TEST(XXTEA, FileFormMatchesReferenceAndRoundTrips)
{
    for (const FileVector& v : kFileVectors) {
        SCOPED_TRACE(v.plainHex);
        const Bytes plain = fromHex(v.plainHex);
        const Result cipher = encrypt(plain, kFileVectorKey);
        ASSERT_TRUE(cipher.buffer);
        EXPECT_EQ(cipher.bytes(), fromHex(v.cipherHex));
        // Reading index length checks that the buffer is one byte longer than the reported length.
        EXPECT_EQ(cipher.buffer.get()[cipher.length], 0) << "zero byte after the cipher text";

        const Result back = decrypt(cipher.bytes(), kFileVectorKey);
        ASSERT_TRUE(back.buffer);
        EXPECT_EQ(back.bytes(), plain);
        EXPECT_EQ(back.buffer.get()[back.length], 0) << "zero byte after the plain text";
    }
}

TEST(XXTEA, SixteenByteBlockGivesTwentyBytes)
{
    const Bytes block = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255};
    const Result cipher = encrypt(block, kKey);
    ASSERT_TRUE(cipher.buffer);
    // 16 bytes are four data words plus one length word: 5 words, or 20 bytes.
    EXPECT_EQ(cipher.length, 20u);
    const Result back = decrypt(cipher.bytes(), kKey);
    ASSERT_TRUE(back.buffer);
    EXPECT_EQ(back.length, 16u);
    EXPECT_EQ(back.bytes(), block);
}

TEST(XXTEA, OddLengthsRoundTrip)
{
    for (size_t length : {1u, 2u, 3u, 5u, 7u, 13u, 31u, 257u, 4099u}) {
        Bytes plain(length);
        for (size_t i = 0; i < length; ++i) {
            plain[i] = static_cast<unsigned char>(i * 37 + 11);
        }
        const Result cipher = encrypt(plain, kKey);
        ASSERT_TRUE(cipher.buffer);
        // Rounds up to whole words and adds the length word. For example, length 5 gives (5 + 3) /
        // 4 * 4 = 8, plus 4, so 12.
        EXPECT_EQ(cipher.length, (length + 3) / 4 * 4 + 4);
        const Result back = decrypt(cipher.bytes(), kKey);
        ASSERT_TRUE(back.buffer) << length;
        EXPECT_EQ(back.bytes(), plain);
    }
}

TEST(XXTEA, OnlyTheFirstSixteenKeyCharactersCount)
{
    const Bytes plain = {'t', 'a', 'b', 'l', 'e'};
    const Result cipher = encrypt(plain, "1f7c4e0b9a3d6e2c");
    // Encrypting with the full key gives the same bytes as encrypting with its first 16
    // characters, and the full key also decrypts them.
    EXPECT_EQ(encrypt(plain, kKey).bytes(), cipher.bytes());
    EXPECT_EQ(decrypt(cipher.bytes(), kKey).bytes(), plain);
}

TEST(XXTEA, BadInputIsRefusedWithNull)
{
    Bytes plain(100, 'x');
    const Bytes cipher = encrypt(plain, kKey).bytes();

    EXPECT_FALSE(decrypt(cipher, "ffffffffffffffff").buffer) << "wrong key";
    // Dropping a whole word keeps the size a multiple of four but still fails. Dropping one byte
    // breaks word alignment.
    EXPECT_FALSE(decrypt(Bytes(cipher.begin(), cipher.end() - 4), kKey).buffer) << "cut by a word";
    EXPECT_FALSE(decrypt(Bytes(cipher.begin(), cipher.end() - 1), kKey).buffer) << "cut by a byte";
    Bytes damaged = cipher;
    // Flips a single bit inside the enciphered words.
    damaged[10] ^= 1;
    EXPECT_FALSE(decrypt(damaged, kKey).buffer) << "damaged";

    // Preset to a nonzero value so the check below shows a null result resets the length to 0.
    size_t length = 99;
    EXPECT_EQ(xxteaDecrypt(nullptr, 0, kKey, &length), nullptr);
    EXPECT_EQ(length, 0u);
    const unsigned char none[1] = {0};
    // A non-null pointer with size 0 is refused just like null.
    EXPECT_EQ(xxteaDecrypt(none, 0, kKey, &length), nullptr) << "no cipher word at all";
}

TEST(XXTEA, OneWordIsLeftUnchangedAndMustHoldLengthZero)
{
    // A single word is not enciphered: it is its own length word.
    const Result empty = decrypt({0, 0, 0, 0}, kKey);
    ASSERT_TRUE(empty.buffer);
    EXPECT_EQ(empty.length, 0u);
    EXPECT_FALSE(decrypt({1, 0, 0, 0}, kKey).buffer);
    EXPECT_FALSE(decrypt({'a', 'b', 'c', 'd'}, kKey).buffer);
}
