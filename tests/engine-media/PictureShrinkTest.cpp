// Pictures decoded straight to the size they are shown: every format gives the
// same picture, small ones keep their size, and what declares too much is
// refused before it is decoded.

#include "tests/engine-media/MediaFixtures.h"

#include "engine/platform/PictureShrink.h"
#include "tests/support/BlackPng.h"
#include "tests/support/PictureWriters.h"
#include "tests/widgets-chat/GifWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace cocos2d;
using namespace mediatest;

namespace {

// The three opaque colours each differ from the other two by at least 160 in some channel, far
// beyond the JPEG tolerance of 12, so a pixel taken from the wrong quarter always fails.
const Color4B kRed(220, 20, 30, 255);
const Color4B kBlue(10, 40, 200, 255);
const Color4B kGreen(20, 200, 60, 255);
const Color4B kClear(0, 0, 0, 0);

// 40 x 30: the left half red, the upper right blue, the lower right clear
// (green where the format has no alpha).
qptest::RowPainter quarters(bool alpha)
{
    // The painter copies alpha by value, so it can be stored and called after quarters returns;
    // each pixel's four channel bytes are copied in order.
    return [alpha](int y, unsigned char* rgba) {
        for (int x = 0; x < 40; ++x) {
            const Color4B c = x < 20 ? kRed : y < 15 ? kBlue : alpha ? kClear : kGreen;
            std::memcpy(rgba + x * 4, &c, 4);
        }
    };
}

// A QOI file: every pixel written as a full RGBA operation.
std::vector<unsigned char> qoiOf(int width, int height, const qptest::RowPainter& paint, size_t keepPixels = SIZE_MAX)
{
    // The header is the magic, then width and height as big-endian 32-bit values (shifts 24, 16,
    // 8, 0), then 4 channels and colour space 0.
    std::vector<unsigned char> out = {'q', 'o', 'i', 'f'};
    for (uint32_t v : {uint32_t(width), uint32_t(height)})
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
    out.push_back(4);
    out.push_back(0);
    std::vector<unsigned char> row(size_t(width) * 4);
    // Each pixel is written as the 0xFF operation followed by its r, g, b, a. keepPixels stops the
    // data early, so a header can declare far more pixels than the bytes carry.
    size_t written = 0;
    for (int y = 0; y < height && written < keepPixels; ++y) {
        paint(y, row.data());
        for (int x = 0; x < width && written < keepPixels; ++x, ++written) {
            out.push_back(0xFF);
            out.insert(out.end(), row.begin() + x * 4, row.begin() + x * 4 + 4);
        }
    }
    // This is the QOI end marker of seven zero bytes and a one.
    out.insert(out.end(), {0, 0, 0, 0, 0, 0, 0, 1});
    return out;
}

// A run-length bitmap of 8 bits (bottom up), its palette the colours met.
std::vector<unsigned char> rle8Of(int width, int height, const qptest::RowPainter& paint)
{
    // The palette is keyed by 24-bit RGB with alpha dropped, and indexes follow first appearance.
    // For quarters(false) red is 0 and blue is 1, and green is 2 from row 15 on.
    std::vector<uint32_t> palette;
    std::vector<unsigned char> runs, row(size_t(width) * 4);
    std::vector<std::vector<unsigned char>> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        paint(y, row.data());
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &row[size_t(x) * 4];
            const uint32_t colour = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            auto found = std::find(palette.begin(), palette.end(), colour);
            if (found == palette.end()) found = palette.insert(palette.end(), colour);
            rows[size_t(y)].push_back(uint8_t(found - palette.begin()));
        }
    }
    // Rows are emitted last row first, because a positive height means bottom-up. Each row is
    // pairs of a count and an index, capped at 255 since the count is one byte. Row 29, for
    // example, becomes 20,0, 20,2, 0,0.
    for (int y = height - 1; y >= 0; --y) {
        const std::vector<unsigned char>& indexes = rows[size_t(y)];
        for (size_t x = 0; x < indexes.size();) {
            size_t run = 1;
            while (x + run < indexes.size() && run < 255 && indexes[x + run] == indexes[x]) ++run;
            runs.insert(runs.end(), {uint8_t(run), indexes[x]});
            x += run;
        }
        runs.insert(runs.end(), {0, 0}); // end of the line
    }
    runs.insert(runs.end(), {0, 1}); // end of the picture
    // The pixel data follows the 14-byte file header, the 40-byte info header and 4 bytes per
    // palette entry: 14 + 40 + 3 * 4 = 66 for three colours.
    const uint32_t pixelsAt = 14 + 40 + uint32_t(palette.size()) * 4;
    std::vector<unsigned char> out(pixelsAt, 0);
    // Each value is written little-endian, least significant byte first.
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + size_t(i)] = uint8_t(value >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, pixelsAt + uint32_t(runs.size()), 4);
    put(10, pixelsAt, 4);
    put(14, 40, 4);
    put(18, uint32_t(width), 4);
    put(22, uint32_t(height), 4);
    put(26, 1, 2);
    put(28, 8, 2);
    // Compression code 1 makes the reader walk the runs, not raw rows.
    put(30, 1, 4); // run-length, 8 bits
    put(34, uint32_t(runs.size()), 4);
    put(46, uint32_t(palette.size()), 4);
    // A 0x00RRGGBB value written little-endian lands as blue, green, red, zero, the byte order a
    // BMP palette uses.
    for (size_t i = 0; i < palette.size(); ++i) put(54 + i * 4, palette[i], 4);
    out.insert(out.end(), runs.begin(), runs.end());
    return out;
}

// Index 0 is red, 2 is blue and 3 is the transparent index; 1 is unused. Interlacing makes the
// reader reorder rows. An empty vector on writer failure is caught by
// ASSERT_FALSE(c.bytes.empty()).
std::vector<unsigned char> gifQuarters(const TempFolder& folder)
{
    chattest::GifFrameDesc frame;
    frame.width = 40;
    frame.height = 30;
    frame.interlace = true;
    frame.transparentIndex = 3;
    frame.delay = 0; // writes the graphic control block that names the clear colour
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) frame.pixels.push_back(x < 20 ? 0 : y < 15 ? 2 : 3);
    const std::string path = folder.file("quarters.gif");
    const std::vector<GifColorType> palette = {
        {kRed.r, kRed.g, kRed.b}, {0, 0, 0}, {kBlue.r, kBlue.g, kBlue.b}, {0, 0, 0}};
    if (!chattest::writeGif(path, 40, 30, {frame}, palette)) return {};
    return readFile(path);
}

Color4B pixelOf(const ShrunkPicture& picture, int x, int y)
{
    // Pixels are rows of width * 4 RGBA bytes. There is no bounds check, so callers must pass
    // coordinates inside the picture.
    const unsigned char* p = &picture.pixels[(size_t(y) * picture.width + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void expectNear(const Color4B& got, const Color4B& want, int tolerance)
{
    // The tolerance is an absolute difference per channel.
    EXPECT_NEAR(got.a, want.a, tolerance);
    if (want.a == 0) return; // a clear pixel's colour is no matter
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

PictureRequest exactly(int width, int height)
{
    PictureRequest request;
    request.width = width;
    request.height = height;
    // At 1 << 30 pixels, no test picture is refused for its source size unless a case lowers the
    // limit. The 4 x 3 checks below rely on the default fit giving exactly the size asked.
    request.maxSourcePixels = int64_t(1) << 30;
    return request;
}

TEST(PictureShrinkTest, EveryFormatGivesThePictureAtTheSizeAsked)
{
    TempFolder folder;
    ASSERT_TRUE(qptest::writePngRows(folder.file("plain.png"), 40, 30, quarters(true)));
    ASSERT_TRUE(qptest::writePngRows(folder.file("interlaced.png"), 40, 30, quarters(true), true));
    ASSERT_TRUE(qptest::writeJpegRows(folder.file("photo.jpg"), 40, 30, quarters(false), 95));
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool alpha;
        int tolerance;
    } cases[] = {
        {"png", readFile(folder.file("plain.png")), true, 0},
        {"interlaced png", readFile(folder.file("interlaced.png")), true, 0},
        {"jpeg", readFile(folder.file("photo.jpg")), false, 12},
        {"interlaced gif with a clear colour", gifQuarters(folder), true, 0},
        {"bmp of 24 bits, bottom up", qptest::bmpRows(40, 30, quarters(false), 24), false, 0},
        {"bmp of 32 bits with alpha, top down", qptest::bmpRows(40, 30, quarters(true), 32), true, 0},
        {"qoi, read whole", qoiOf(40, 30, quarters(true)), true, 0},
        {"run-length bmp, read whole", rle8Of(40, 30, quarters(false)), false, 0},
        {"tiff, read whole", qptest::tiffRows(40, 30, quarters(false)), false, 0},
        {"lossless webp, read whole", qptest::webpRows(40, 30, quarters(true)), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        const Color4B corner = c.alpha ? kClear : kGreen;
        ShrunkPicture picture;
        // From 40 x 30 to 4 x 3, each output pixel stands for a 10 x 10 block. Column 0 is x 0..9
        // and column 3 is x 30..39; row 0 is y 0..9 and row 2 is y 20..29. Each checked pixel lies
        // wholly in one quarter, while row 1 straddles the edge at y 15 and is not checked.
        ASSERT_EQ(shrinkPicture(c.bytes.data(), c.bytes.size(), exactly(4, 3), picture), PictureStatus::Ok);
        ASSERT_EQ(picture.width, 4);
        ASSERT_EQ(picture.height, 3);
        EXPECT_EQ(picture.sourceWidth, 40);
        EXPECT_EQ(picture.sourceHeight, 30);
        expectNear(pixelOf(picture, 0, 0), kRed, c.tolerance);
        expectNear(pixelOf(picture, 0, 2), kRed, c.tolerance);
        expectNear(pixelOf(picture, 3, 0), kBlue, c.tolerance);
        expectNear(pixelOf(picture, 3, 2), corner, c.tolerance);

        // The same read from a file, made larger.
        writeFile(folder.file("copy"), c.bytes);
        // Going through a file and doubling each side, output corners 79,0 and 79,59 map to source
        // 39,0 and 39,29.
        ASSERT_EQ(shrinkPictureFile(folder.file("copy"), exactly(80, 60), picture), PictureStatus::Ok);
        ASSERT_EQ(picture.width, 80);
        expectNear(pixelOf(picture, 0, 0), kRed, c.tolerance);
        expectNear(pixelOf(picture, 79, 0), kBlue, c.tolerance);
        expectNear(pixelOf(picture, 79, 59), corner, c.tolerance);
    }
}

TEST(PictureShrinkTest, WithinKeepsSmallPicturesAndTheShapeOfLargeOnes)
{
    struct Case {
        int width, height, wantWidth, wantHeight;
    } cases[] = {{50, 20, 50, 20}, {96, 96, 96, 96}, {300, 150, 96, 48}, {100, 1000, 10, 96}, {2000, 1, 96, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::vector<unsigned char> png = qptest::blackPng(uint32_t(c.width), uint32_t(c.height));
        PictureRequest request = exactly(96, 96);
        request.fit = PictureRequest::Fit::Within;
        ShrunkPicture picture;
        ASSERT_EQ(shrinkPicture(png.data(), png.size(), request, picture), PictureStatus::Ok);
        EXPECT_EQ(picture.width, c.wantWidth);
        EXPECT_EQ(picture.height, c.wantHeight);
        EXPECT_EQ(pixelOf(picture, 0, 0), Color4B(0, 0, 0, 255));
    }
}

TEST(PictureShrinkTest, TooMuchIsRefusedBeforeDecodingAndBrokenFilesAreUnreadable)
{
    TempFolder folder;
    // At 2000 x 1000 the JPEG has 2,000,000 pixels, twice the 1,000,000 that face allows.
    ASSERT_TRUE(qptest::writeJpegRows(folder.file("big.jpg"), 2000, 1000, quarters(false)));
    const std::vector<unsigned char> png = qptest::blackPng(64, 64);
    // The 8-byte signature and the 25-byte header chunk fit in 45 bytes, so the size can be read
    // and the cut falls after it.
    const std::vector<unsigned char> truncatedPng(png.begin(), png.begin() + 45);
    // bigQoi declares 4,000,000 pixels but holds 16. Its request keeps the 1 << 30 source limit,
    // so that limit is not what refuses it.
    const std::vector<unsigned char> bigQoi = qoiOf(2000, 2000, quarters(true), 16);
    const std::vector<unsigned char> garbage(300, 0x5A);

    PictureRequest face = exactly(96, 96);
    face.fit = PictureRequest::Fit::Within;
    // The 1000 x 1000 case below equals this limit and is Ok, so a picture exactly at the limit
    // passes.
    face.maxSourcePixels = 1000 * 1000;
    PictureRequest wide = exactly(96, 96);
    // Only maxSide can refuse here: the 1001 x 1 picture has 1001 pixels, far under the source
    // limit.
    wide.maxSide = 1000;
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        PictureRequest request;
        PictureStatus expected;
    } cases[] = {
        {"67 megapixels in 8 KB", qptest::blackPng(8192, 8192), face, PictureStatus::TooLarge},
        {"a jpeg of 2 megapixels", readFile(folder.file("big.jpg")), face, PictureStatus::TooLarge},
        {"a side over the limit", qptest::blackPng(1001, 1), wide, PictureStatus::TooLarge},
        {"a whole format over its own limit", bigQoi, exactly(96, 96), PictureStatus::TooLarge},
        {"a megapixel at the limit", qptest::blackPng(1000, 1000), face, PictureStatus::Ok},
        {"a cut png", truncatedPng, face, PictureStatus::Unreadable},
        {"no picture", garbage, face, PictureStatus::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShrunkPicture picture;
        EXPECT_EQ(shrinkPicture(c.bytes.data(), c.bytes.size(), c.request, picture), c.expected);
        // A failed call leaves the output pixels empty, and a successful one fills them.
        EXPECT_EQ(picture.pixels.empty(), c.expected != PictureStatus::Ok);
    }
}

// Readers differ on which of a repeated tag counts: a TIFF that names its
// width or height twice tells no size.
TEST(PictureShrinkTest, ATiffThatNamesItsSizeTwiceTellsNoSize)
{
    struct Case {
        const char* what;
        std::vector<qptest::TiffEntry> entries;
        bool sized;
    } cases[] = {
        {"once", {}, true},
        {"width twice", {{256, 4, 1, 30000}, {256, 4, 1, 40}}, false},
        {"height twice, the same", {{257, 3, 1, 30}, {257, 3, 1, 30}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Tag 256 is the width and 257 the height, with type 4 a 32-bit and type 3 a 16-bit value.
        // Even two equal heights tell no size, so refusal does not depend on the values
        // disagreeing.
        const std::vector<unsigned char> tiff = qptest::tiffRows(40, 30, quarters(false), c.entries);
        int width = 0, height = 0;
        EXPECT_EQ(readPictureSize(tiff.data(), tiff.size(), width, height), c.sized);
        // When no size is told, width and height are not checked.
        if (c.sized) {
            EXPECT_EQ(width, 40);
            EXPECT_EQ(height, 30);
        }
    }
}

} // namespace
