#pragma once
// Picture files of any size written a row at a time, so a test can make a
// 100-megapixel photo without holding it: JPEG (libjpeg), PNG (libpng, plain
// or interlaced), BMP, TIFF and lossless WEBP. The caller fills each row from
// its own pattern.
// Programs that use it link PNG::PNG and JPEG::JPEG (and libwebp for WEBP).

#include <png.h>
#include <webp/encode.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qptest {

// Fills row y (width pixels of RGBA).
using RowPainter = std::function<void(int y, unsigned char* rgba)>;

inline bool writeJpegRows(const std::string& path, int width, int height, const RowPainter& paint, int quality = 85)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        paint(y, row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

inline bool writePngRows(const std::string& path, int width, int height, const RowPainter& paint,
                         bool interlaced = false)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    std::vector<unsigned char> row(size_t(width) * 4);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            paint(y, row.data());
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// A bitmap of 24 bits (bottom-up) or 32 bits with an alpha mask (top-down).
inline std::vector<unsigned char> bmpRows(int width, int height, const RowPainter& paint, int bits)
{
    const size_t stride = size_t((width * bits + 31) / 32) * 4;
    const uint32_t header = bits == 32 ? 56 : 40;
    const uint32_t offset = 14 + header;
    std::vector<unsigned char> out(offset + stride * size_t(height), 0);
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + size_t(i)] = uint8_t(value >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, uint32_t(out.size()), 4);
    put(10, offset, 4);
    put(14, header, 4);
    put(18, uint32_t(width), 4);
    put(22, bits == 32 ? uint32_t(-height) : uint32_t(height), 4);
    put(26, 1, 2);
    put(28, uint32_t(bits), 2);
    if (bits == 32) {
        put(30, 3, 4); // bit fields
        put(54, 0x00FF0000, 4);
        put(58, 0x0000FF00, 4);
        put(62, 0x000000FF, 4);
        put(66, 0xFF000000, 4);
    }
    std::vector<unsigned char> row(size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        paint(y, row.data());
        unsigned char* line = &out[offset + stride * size_t(bits == 32 ? y : height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &row[size_t(x) * 4];
            unsigned char* q = line + size_t(x) * size_t(bits / 8);
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            if (bits == 32) q[3] = p[3];
        }
    }
    return out;
}

// A TIFF directory entry: its tag, type (3 short, 4 long), count and value
// (or where its values lie).
struct TiffEntry {
    uint16_t tag, type;
    uint32_t count, value;
};

// A little-endian TIFF of 8-bit RGB in one uncompressed strip. Entries given
// take the place of the picture's own of the same tag (all of them, so a tag
// may come twice) or are added, in tag order; the directory's pointer to the
// next one is the file's last four bytes.
inline std::vector<unsigned char> tiffRows(int width, int height, const RowPainter& paint,
                                           const std::vector<TiffEntry>& entries = {})
{
    const uint32_t pixels = uint32_t(width) * uint32_t(height) * 3, pixelsAt = 16;
    const uint32_t directoryAt = pixelsAt + pixels + (pixels & 1);
    std::vector<TiffEntry> directory = {{256, 4, 1, uint32_t(width)},
                                        {257, 4, 1, uint32_t(height)},
                                        {258, 3, 3, 8},
                                        {259, 3, 1, 1},
                                        {262, 3, 1, 2},
                                        {273, 4, 1, pixelsAt},
                                        {277, 3, 1, 3},
                                        {278, 4, 1, uint32_t(height)},
                                        {279, 4, 1, pixels}};
    for (const TiffEntry& entry : entries) {
        directory.erase(std::remove_if(directory.begin(), directory.end(),
                                       [&](const TiffEntry& own) { return own.tag == entry.tag; }),
                        directory.end());
    }
    directory.insert(directory.end(), entries.begin(), entries.end());
    std::stable_sort(directory.begin(), directory.end(),
                     [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    std::vector<unsigned char> out(directoryAt + 2 + directory.size() * 12 + 4, 0);
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + size_t(i)] = uint8_t(value >> (8 * i));
    };
    out[0] = 'I';
    out[1] = 'I';
    put(2, 42, 2);
    put(4, directoryAt, 4);
    for (size_t i = 0; i < 3; ++i) put(8 + i * 2, 8, 2); // the bits of each sample, for entry 258
    std::vector<unsigned char> row(size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        paint(y, row.data());
        for (int x = 0; x < width; ++x)
            std::memcpy(&out[pixelsAt + (size_t(y) * size_t(width) + size_t(x)) * 3], &row[size_t(x) * 4], 3);
    }
    put(directoryAt, uint32_t(directory.size()), 2);
    for (size_t i = 0; i < directory.size(); ++i) {
        const size_t at = directoryAt + 2 + i * 12;
        put(at, directory[i].tag, 2);
        put(at + 2, directory[i].type, 2);
        put(at + 4, directory[i].count, 4);
        put(at + 8, directory[i].value, directory[i].type == 3 && directory[i].count == 1 ? 2 : 4);
    }
    return out;
}

// A lossless WEBP (one VP8L chunk, no VP8X) of width x height.
inline std::vector<unsigned char> webpRows(int width, int height, const RowPainter& paint)
{
    std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) paint(y, &rgba[size_t(y) * size_t(width) * 4]);
    uint8_t* encoded = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &encoded);
    std::vector<unsigned char> out(encoded, encoded + size);
    WebPFree(encoded);
    return out;
}

} // namespace qptest
