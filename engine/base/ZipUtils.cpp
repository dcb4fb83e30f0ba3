/*
 * Reads and writes the texture container described in ZipUtils.h: a 16-byte big-endian header
 * followed by a zlib stream which, in the "CCZp" kind, is XXTEA-enciphered. Reading deciphers with
 * a process-wide key assembled from four separately set parts and refuses enciphered data until
 * all four are set, while writing takes its key as an argument instead. inflateCCZBuffer checks
 * the header and the lengths, deciphers in a private copy and inflates to exactly the declared
 * size, and deflateCCZBuffer produces that layout. The RGBA helpers build and check the picture
 * payload that sits inside a container.
 */
#include "engine/base/ZipUtils.h"

#include "engine/base/Xxtea.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace cocos2d {

namespace {

struct KeyState {
    uint32_t parts[4] = {0, 0, 0, 0};
    // One bit per key part, bit i set once part i is given; only 0xF, all four, allows
    // deciphering.
    unsigned setMask = 0;
};

KeyState& keyState()
{
    static KeyState state;
    return state;
}

uint32_t bigEndian32(const unsigned char* p)
{
    // Header numbers are big-endian: bytes 00 00 01 00 give 256.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t bigEndian16(const unsigned char* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}
std::vector<uint32_t> toWords(const unsigned char* p, size_t n)
{
    // Callers pass padded lengths, so n / 4 drops no bytes; words are little-endian as the format
    // requires.
    std::vector<uint32_t> w(n / 4);
    for (size_t i = 0; i < w.size(); ++i) {
        w[i] = uint32_t(p[4 * i]) | (uint32_t(p[4 * i + 1]) << 8) | (uint32_t(p[4 * i + 2]) << 16) |
            (uint32_t(p[4 * i + 3]) << 24);
    }
    return w;
}

void fromWords(const std::vector<uint32_t>& w, unsigned char* p)
{
    for (size_t i = 0; i < w.size(); ++i) {
        p[4 * i] = uint8_t(w[i]);
        p[4 * i + 1] = uint8_t(w[i] >> 8);
        p[4 * i + 2] = uint8_t(w[i] >> 16);
        p[4 * i + 3] = uint8_t(w[i] >> 24);
    }
}

size_t paddedLength(size_t n)
{
    // Rounds up to a multiple of four with a floor of eight, two XXTEA words: 3 gives 8, 5 gives
    // 8, 9 gives 12.
    size_t p = (n + 3) & ~size_t(3);
    return p < 8 ? 8 : p;
}

// Largest accepted uncompressed length: a 12-byte RGBA header plus 4096 × 4096 × 4 pixel bytes,
// 67,108,876 in all.
constexpr size_t kMaxPayload = 12 + size_t(ZipUtils::kMaxTextureSide) * ZipUtils::kMaxTextureSide * 4;

} // namespace

void ZipUtils::setPvrEncryptionKeyPart(int index, unsigned int value)
{
    // Indices outside 0..3 are ignored and leave the mask unchanged.
    if (index < 0 || index > 3) return;
    keyState().parts[index] = value;
    keyState().setMask |= 1u << index;
}

void ZipUtils::setPvrEncryptionKey(unsigned int a, unsigned int b, unsigned int c, unsigned int d)
{
    setPvrEncryptionKeyPart(0, a);
    setPvrEncryptionKeyPart(1, b);
    setPvrEncryptionKeyPart(2, c);
    setPvrEncryptionKeyPart(3, d);
}

void ZipUtils::resetPvrEncryptionKey()
{
    // Clears both the parts and the mask, so enciphered data is refused again until all four parts
    // are set.
    keyState() = KeyState{};
}

bool ZipUtils::isCCZBuffer(const unsigned char* data, size_t len)
{
    // Requiring the full 16-byte header keeps the fixed-offset reads that follow in bounds.
    return data && len >= kHeaderSize && data[0] == 'C' && data[1] == 'C' && data[2] == 'Z' &&
        (data[3] == '!' || data[3] == 'p');
}

bool ZipUtils::inflateCCZBuffer(const unsigned char* data, size_t len, std::vector<unsigned char>& out)
{
    out.clear();
    if (!isCCZBuffer(data, len)) return false;
    bool enciphered = data[3] == 'p';
    if (bigEndian16(data + 4) != 0 || bigEndian16(data + 6) != 1) {
        std::fprintf(stderr, "cocos2d: unsupported .ccz compression or version\n");
        return false;
    }
    size_t streamLen = bigEndian32(data + 8);
    size_t rawLen = bigEndian32(data + 12);
    // A stored enciphered stream is padded: a 13-byte stream occupies 16 bytes, but only 13 go to
    // zlib.
    size_t storedLen = enciphered ? paddedLength(streamLen) : streamLen;
    // len - kHeaderSize cannot wrap because isCCZBuffer ensured len >= 16; capping rawLen bounds
    // the output allocation.
    if (streamLen == 0 || rawLen == 0 || rawLen > kMaxPayload || storedLen > len - kHeaderSize) {
        std::fprintf(stderr, "cocos2d: truncated or inconsistent .ccz data\n");
        return false;
    }
    // A private copy lets deciphering run in place without touching the caller's buffer.
    std::vector<unsigned char> stream(data + kHeaderSize, data + kHeaderSize + storedLen);
    if (enciphered) {
        const KeyState& key = keyState();
        if (key.setMask != 0xF) {
            std::fprintf(stderr, "cocos2d: enciphered .ccz data but the key is incomplete\n");
            return false;
        }
        auto words = toWords(stream.data(), stream.size());
        xxteaDecipherWords(words.data(), words.size(), key.parts);
        fromWords(words, stream.data());
    }
    // Sized up front to the declared length so inflate writes straight into it.
    out.resize(rawLen);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        out.clear();
        return false;
    }
    zs.next_in = stream.data();
    zs.avail_in = uInt(streamLen);
    zs.next_out = out.data();
    zs.avail_out = uInt(rawLen);
    int rc = inflate(&zs, Z_FINISH);
    // A stream that would yield more than rawLen runs out of output space and never reaches
    // Z_STREAM_END, so both longer and shorter results are rejected.
    bool ok = rc == Z_STREAM_END && zs.total_out == rawLen;
    inflateEnd(&zs);
    if (!ok) {
        std::fprintf(stderr, "cocos2d: .ccz data does not inflate (wrong key or damaged file)\n");
        out.clear();
    }
    return ok;
}

std::vector<unsigned char> ZipUtils::deflateCCZBuffer(const unsigned char* data, size_t len, const uint32_t* key)
{
    // compressBound gives the worst case; compress2 then shrinks bound to the real stream length.
    uLongf bound = compressBound(uLong(len));
    std::vector<unsigned char> stream(bound);
    if (compress2(stream.data(), &bound, data, uLong(len), 9) != Z_OK) return {};
    size_t streamLen = bound;
    // Padding exists only in the enciphered kind; streamLen keeps the unpadded length for the
    // header.
    stream.resize(key ? paddedLength(streamLen) : streamLen, 0);
    if (key) {
        auto words = toWords(stream.data(), stream.size());
        xxteaEncipherWords(words.data(), words.size(), key);
        fromWords(words, stream.data());
    }
    std::vector<unsigned char> out(kHeaderSize + stream.size());
    unsigned char* p = out.data();
    std::memcpy(p, key ? "CCZp" : "CCZ!", 4);
    p[4] = 0;
    p[5] = 0; // zlib
    p[6] = 0;
    p[7] = 1; // version
    for (int i = 0; i < 4; ++i) {
        // Big-endian: i = 0 takes the top byte (shift 24) and i = 3 the lowest.
        p[8 + i] = uint8_t(uint32_t(streamLen) >> (24 - 8 * i));
        p[12 + i] = uint8_t(uint32_t(len) >> (24 - 8 * i));
    }
    std::memcpy(p + kHeaderSize, stream.data(), stream.size());
    return out;
}

std::vector<unsigned char> ZipUtils::encodeRgbaPayload(int width, int height, const unsigned char* pixels)
{
    // Example: a 2 × 3 picture has 24 pixel bytes and a 36-byte payload.
    size_t pixelBytes = size_t(width) * height * 4;
    std::vector<unsigned char> out(12 + pixelBytes);
    unsigned char* p = out.data();
    std::memcpy(p, "RGBA", 4);
    for (int i = 0; i < 4; ++i) {
        p[4 + i] = uint8_t(uint32_t(width) >> (24 - 8 * i));
        p[8 + i] = uint8_t(uint32_t(height) >> (24 - 8 * i));
    }
    // pixels may be null when the picture has no bytes.
    if (pixelBytes) std::memcpy(p + 12, pixels, pixelBytes);
    return out;
}

bool ZipUtils::decodeRgbaPayload(const std::vector<unsigned char>& payload, int& width, int& height,
                                 std::vector<unsigned char>& pixels)
{
    if (payload.size() < 12 || std::memcmp(payload.data(), "RGBA", 4) != 0) return false;
    uint32_t w = bigEndian32(payload.data() + 4), h = bigEndian32(payload.data() + 8);
    // Bounding both sides keeps w * h * 4 small and the int conversions below in range.
    if (w == 0 || h == 0 || w > uint32_t(kMaxTextureSide) || h > uint32_t(kMaxTextureSide)) return false;
    // The size must match exactly; extra or missing bytes reject the payload.
    if (payload.size() != 12 + size_t(w) * h * 4) return false;
    width = int(w);
    height = int(h);
    pixels.assign(payload.begin() + 12, payload.end());
    return true;
}

} // namespace cocos2d
