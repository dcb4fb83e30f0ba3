#pragma once
// Our texture container ".pvr.ccz".
//
// Header, 16 bytes, big-endian numbers:
//   0  char[4]  "CCZ!" (plain) or "CCZp" (enciphered)
//   4  u16      compression, 0 = zlib
//   6  u16      version, 1
//   8  u32      length of the zlib stream in bytes
//   12 u32      uncompressed length
// then the zlib stream. For "CCZp" the stream is zero-padded to a multiple of
// four bytes (at least eight) and enciphered with XXTEA over little-endian
// 32-bit words under the 128-bit key made of the four key parts.
//
// The uncompressed payload is an RGBA8888 picture, straight alpha:
//   "RGBA", u32 width, u32 height (big-endian), then width*height*4 bytes, rows top to bottom.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cocos2d {

class ZipUtils {
public:
    // The atlas key arrives in four parts; enciphered files need all four.
    static void setPvrEncryptionKeyPart(int index, unsigned int value);
    static void setPvrEncryptionKey(unsigned int a, unsigned int b, unsigned int c, unsigned int d);
    // Forgets the key (tests start from a clean state).
    static void resetPvrEncryptionKey();

    static bool isCCZBuffer(const unsigned char* data, size_t len);
    // Unpacks a container. False (and out cleared) on a bad header, a missing
    // key, a wrong key, truncation or any inconsistency.
    static bool inflateCCZBuffer(const unsigned char* data, size_t len, std::vector<unsigned char>& out);
    // Packs raw bytes; key == nullptr writes a plain "CCZ!" container. Deterministic.
    static std::vector<unsigned char> deflateCCZBuffer(const unsigned char* data, size_t len, const uint32_t* key);

    // RGBA picture payload of a container.
    static std::vector<unsigned char> encodeRgbaPayload(int width, int height, const unsigned char* pixels);
    static bool decodeRgbaPayload(const std::vector<unsigned char>& payload, int& width, int& height,
                                  std::vector<unsigned char>& pixels);

    static constexpr size_t kHeaderSize = 16;
    static constexpr int kMaxTextureSide = 4096;
};

} // namespace cocos2d
