#pragma once
// A complete, valid one-bit grey PNG of width x height black pixels: a few
// kilobytes that decode to width * height pixels, for tests of pictures that
// are large once decoded. And the same picture carrying compressed text
// chunks that are small in the file and large once inflated.

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace qptest {

namespace blackpng {

inline void putBE32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

inline void putChunk(std::vector<unsigned char>& png, const char* type, const std::vector<unsigned char>& body)
{
    putBE32(png, uint32_t(body.size()));
    std::vector<unsigned char> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    putBE32(png, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

} // namespace blackpng

inline std::vector<unsigned char> blackPng(uint32_t width, uint32_t height)
{
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<unsigned char> header;
    blackpng::putBE32(header, width);
    blackpng::putBE32(header, height);
    header.insert(header.end(), {1, 0, 0, 0, 0});
    blackpng::putChunk(png, "IHDR", header);
    const std::vector<unsigned char> rows(size_t(height) * (1 + (width + 7) / 8), 0);
    std::vector<unsigned char> packed(compressBound(uLong(rows.size())));
    uLongf packedSize = uLongf(packed.size());
    compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 9);
    packed.resize(packedSize);
    blackpng::putChunk(png, "IDAT", packed);
    blackpng::putChunk(png, "IEND", {});
    return png;
}

// blackPng with `chunks` compressed text chunks after its header, each
// inflating to `textBytes` ('a' repeated): zTXt, or iTXt with its
// compression flag set when `international`.
inline std::vector<unsigned char> textChunkPng(uint32_t width, uint32_t height, int chunks, size_t textBytes,
                                               bool international = false)
{
    const std::vector<unsigned char> plain = blackPng(width, height);
    const std::vector<unsigned char> text(textBytes, 'a');
    std::vector<unsigned char> packed(compressBound(uLong(text.size())));
    uLongf packedSize = uLongf(packed.size());
    compress2(packed.data(), &packedSize, text.data(), uLong(text.size()), 9);
    packed.resize(packedSize);
    // Keyword, its terminator, then for iTXt the compression flag and method,
    // an empty language tag and an empty translated keyword.
    std::vector<unsigned char> body = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    if (international)
        body.insert(body.end(), {1, 0, 0, 0});
    else
        body.push_back(0);
    body.insert(body.end(), packed.begin(), packed.end());
    std::vector<unsigned char> png(plain.begin(), plain.begin() + 33); // signature and IHDR
    for (int i = 0; i < chunks; ++i) blackpng::putChunk(png, international ? "iTXt" : "zTXt", body);
    png.insert(png.end(), plain.begin() + 33, plain.end());
    return png;
}

} // namespace qptest
