/*
 * Builds plaza reply bodies and small PNG images for tests, and registers replies for arena state
 * and lectures. The record builders append little-endian fields through the login helpers. The PNG
 * builders assemble a signature followed by IHDR, zlib-compressed IDAT and IEND chunks. Each chunk
 * is framed by a big-endian length and a CRC-32, as the PNG format requires.
 */
#include "tests/server/PlazaBehaviours.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/TestServer.h"

#include <zlib.h>

namespace PlazaBehaviours {

using LoginBehaviours::putText;
using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

Bytes notice(const std::u16string& text)
{
    Bytes bytes;
    putU16(bytes, uint16_t(text.size() + 1));
    // No terminator is written after the text, so u"hi" gives 2 + 4 = 6 bytes.
    putText(bytes, text, text.size());
    return bytes;
}

Bytes lecture(uint8_t state, const std::u16string& teacher, const std::u16string& title, const std::u16string& line2,
              const std::u16string& line3)
{
    // The state sits at offset 5 after five zero bytes, followed by zeros up to offset 12. Teacher
    // 22, title 64, line3 64, line2 62 and a zero word then end the record at 226 bytes.
    Bytes bytes(5, 0);
    bytes.push_back(state);
    bytes.resize(12, 0);
    putText(bytes, teacher, 11);
    putText(bytes, title, 32);
    putText(bytes, line3, 32);
    putText(bytes, line2, 31);
    putU16(bytes, 0);
    return bytes;
}

Bytes cannedNotice(uint8_t code)
{
    return Bytes{code, 0, 0};
}

Bytes arenaState(uint32_t secondsRemaining, uint32_t serverTimeOfDay, uint16_t kept)
{
    Bytes bytes;
    putU32(bytes, secondsRemaining);
    putU32(bytes, serverTimeOfDay);
    putU16(bytes, kept);
    return bytes;
}

Bytes customFace(uint32_t userId, uint32_t version, const Bytes& image, int64_t declaredLength)
{
    Bytes bytes;
    putU32(bytes, userId);
    putU32(bytes, version);
    // A non-negative declaredLength lets the header disagree with the image size, and it is
    // truncated to 32 bits.
    putU32(bytes, uint32_t(declaredLength < 0 ? int64_t(image.size()) : declaredLength));
    bytes.insert(bytes.end(), image.begin(), image.end());
    return bytes;
}

Bytes id(uint32_t value)
{
    Bytes bytes;
    putU32(bytes, value);
    return bytes;
}

Bytes societyName(uint32_t societyId, const std::u16string& name)
{
    Bytes bytes;
    putU32(bytes, societyId);
    putText(bytes, name, 11);
    return bytes;
}

namespace {

void putBigU32(Bytes& bytes, uint32_t value)
{
    // Writes the most significant byte first, as PNG lengths and checks require.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
}

void putChunk(Bytes& png, const char* type, const Bytes& data)
{
    putBigU32(png, uint32_t(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    // The CRC covers the type and the data but not the length, as PNG defines.
    putBigU32(png, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

} // namespace

Bytes tinyPng(size_t totalSize)
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putBigU32(header, 2);
    putBigU32(header, 2);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    putChunk(png, "IHDR", header);
    // Two rows: filter byte, then two red pixels each.
    const Bytes raw{0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0};
    // compressBound sizes the buffer for the worst case, and packedSize comes back as the real
    // length used to trim it.
    Bytes packed(compressBound(uLong(raw.size())));
    uLongf packedSize = uLongf(packed.size());
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    putChunk(png, "IDAT", packed);
    constexpr size_t kChunkFrame = 12; // length, type, check
    // plain is the file size once the 12-byte IEND chunk is added.
    const size_t plain = png.size() + kChunkFrame;
    // A tEXt chunk is added only when its data can hold at least the keyword and its NUL. For
    // example, totalSize = plain + 16 gives exactly "pad\0". Smaller targets get the unpadded
    // file.
    if (totalSize >= plain + kChunkFrame + 4) {
        Bytes text{'p', 'a', 'd', 0};
        // Pads with 'x' so the finished file is exactly totalSize bytes.
        text.resize(totalSize - plain - kChunkFrame, 'x');
        putChunk(png, "tEXt", text);
    }
    putChunk(png, "IEND", {});
    return png;
}

Bytes solidPng(uint32_t side, uint8_t red, uint8_t green, uint8_t blue)
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putBigU32(header, side);
    putBigU32(header, side);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    putChunk(png, "IHDR", header);
    Bytes raw;
    // Each row is one filter byte plus 3 bytes per pixel, so side 2 gives 14 raw bytes.
    for (uint32_t y = 0; y < side; ++y) {
        raw.push_back(0); // no filter
        for (uint32_t x = 0; x < side; ++x) raw.insert(raw.end(), {red, green, blue});
    }
    Bytes packed(compressBound(uLong(raw.size())));
    uLongf packedSize = uLongf(packed.size());
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return png;
}

void answerArenaState(TestServer& server, const Bytes& state)
{
    server.on(11, 100, Behaviour().reply(11, 100, state));
}

void answerLectures(TestServer& server, const Bytes& lectures, const Bytes& after)
{
    // One 13/383 request yields both the lecture list and a 13/384 reply.
    server.on(13, 383, Behaviour().reply(13, 383, lectures).reply(13, 384, after));
}

} // namespace PlazaBehaviours
