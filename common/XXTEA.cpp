/*
 * Wraps the engine's XXTEA word ciphers for byte buffers. Bytes are packed little-endian into
 * 32-bit words. The encipher side appends a word holding the plain length, and the decipher side
 * reads that word back to decide how many bytes to return. Both sides turn the key text into four
 * words the same way and hand back a malloc'd buffer.
 */
#include "common/XXTEA.h"

#include "engine/base/Xxtea.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Key {
    uint32_t k[4] = {};
};

// Only the first 16 bytes of the key text count; a shorter text is zero-filled.
Key keyFromText(const std::string& text)
{
    // Byte i lands in word i / 4 at bit 8 * (i % 4); byte 5, for example, fills bits 8..15 of
    // k[1].
    Key key;
    const size_t n = text.size() < 16 ? text.size() : 16;
    for (size_t i = 0; i < n; ++i) {
        key.k[i / 4] |= uint32_t(static_cast<unsigned char>(text[i])) << (8 * (i % 4));
    }
    return key;
}

std::vector<uint32_t> toWords(const unsigned char* data, size_t length, size_t words)
{
    // Words past the data stay zero, which gives the zero padding and the free slot for the length
    // word.
    std::vector<uint32_t> v(words, 0);
    for (size_t i = 0; i < length; ++i) {
        v[i / 4] |= uint32_t(data[i]) << (8 * (i % 4));
    }
    return v;
}

unsigned char* toBytes(const std::vector<uint32_t>& v, size_t length)
{
    // One byte more than asked for, so the result always ends in a zero byte after the counted
    // bytes.
    unsigned char* out = static_cast<unsigned char*>(std::malloc(length + 1));
    if (!out) {
        return nullptr;
    }
    for (size_t i = 0; i < length; ++i) {
        out[i] = static_cast<unsigned char>(v[i / 4] >> (8 * (i % 4)));
    }
    out[length] = 0;
    return out;
}

} // namespace

unsigned char* xxteaEncrypt(const unsigned char* data, size_t length, const std::string& keyText, size_t* outLength)
{
    if (outLength) {
        *outLength = 0;
    }
    if (length > 0xFFFFFFFFu - 4 || (length && !data)) {
        return nullptr;
    }
    // Length 5 gives 2 plain words and a 3-word, 12-byte result.
    const size_t plainWords = (length + 3) / 4;
    std::vector<uint32_t> v = toWords(data, length, plainWords + 1);
    v[plainWords] = uint32_t(length);
    // A single word (empty plain text) stays as it is.
    cocos2d::xxteaEncipherWords(v.data(), v.size(), keyFromText(keyText).k);
    unsigned char* out = toBytes(v, v.size() * 4);
    if (out && outLength) {
        *outLength = v.size() * 4;
    }
    return out;
}

unsigned char* xxteaDecrypt(const unsigned char* data, size_t length, const std::string& keyText, size_t* outLength)
{
    if (outLength) {
        *outLength = 0;
    }
    if (!data || length == 0) {
        return nullptr;
    }
    const size_t n = (length + 3) / 4;
    std::vector<uint32_t> v = toWords(data, length, n);
    cocos2d::xxteaDecipherWords(v.data(), n, keyFromText(keyText).k);

    // The plain text fills all words but the last, less at most 3 pad bytes.
    const int64_t plain = v[n - 1];
    // With n = 3 words (12 bytes) only lengths 5..8 pass, and with n = 1 only 0 passes.
    if (plain < int64_t(4 * n) - 7 || plain > int64_t(4 * n) - 4) {
        return nullptr;
    }
    unsigned char* out = toBytes(v, size_t(plain));
    if (out && outLength) {
        *outLength = size_t(plain);
    }
    return out;
}
