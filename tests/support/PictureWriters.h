#pragma once
// Picture files of any size written a row at a time, so a test can make a
// 100-megapixel photo without holding it: JPEG (libjpeg), PNG (libpng, plain
// or interlaced) and BMP. The caller fills each row from its own pattern.
// Programs that use it link PNG::PNG and JPEG::JPEG.

#include <png.h>

#include <cstdio>
#include <jpeglib.h>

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

} // namespace qptest
