// GIF decoding and composition on tiny fixtures written by the test.
#include "GifWriter.h"

#include "tests/support/ScratchFolder.h"
#include "widgets/Bitmap.h"
#include "widgets/GIFMovie.h"
#include "widgets/GifFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace chattest;

namespace {

// The canvas starts out filled with kWhite, every bit set. The other colours are the palette
// entries that solidFrame refers to.
const uint32_t kWhite = 0xFFFFFFFFu;
const uint32_t kRed = packRGBA(255, 0, 0, 255);
const uint32_t kGreen = packRGBA(0, 255, 0, 255);
const uint32_t kBlue = packRGBA(0, 0, 255, 255);

// A function-local static, so every test writes into the same scratch folder.
std::string tempPath(const std::string& name)
{
    static const qptest::ScratchFolder dir("qp-gif-decode");
    return dir / name;
}

struct Composed {
    std::vector<std::vector<uint32_t>> frames;
    std::vector<int> durations;
    int width = 0, height = 0;
};

// Decodes a file into full-canvas pixel copies, row-major, width × height each. Frames without a
// canvas are skipped, so frames and durations stay index-aligned. A file that fails to load gives
// an empty result.
Composed compose(const std::string& path)
{
    Composed out;
    GIFMovie movie;
    if (!movie.loadPath(path)) return out;
    Movie::Info info;
    movie.onGetInfo(&info);
    out.width = info.width;
    out.height = info.height;
    for (int i = 0; i < movie.imageCount(); ++i) {
        GIFMovie::Frame f = movie.frameAt(i);
        if (!f.canvas) continue;
        out.frames.emplace_back(f.canvas->pixels, f.canvas->pixels + f.canvas->width * f.canvas->height);
        out.durations.push_back(f.duration);
    }
    return out;
}

// A delay counts as ten milliseconds per step with a floor of 50: 0, 1, 5 and −1 give 50, 6 gives
// 60, and 100 gives 1000. The movie's total is 4·50 + 60 + 1000 = 1260.
TEST(GifDecode, FrameDurationsFromDelays)
{
    struct Case {
        int delay;
        int ms;
    } cases[] = {{0, 50}, {1, 50}, {5, 50}, {6, 60}, {100, 1000}, {-1, 50}};
    std::vector<GifFrameDesc> frames;
    for (const Case& c : cases) frames.push_back(solidFrame(2, 2, 0, c.delay));
    std::string path = tempPath("delays.gif");
    ASSERT_TRUE(writeGif(path, 2, 2, frames));
    Composed got = compose(path);
    ASSERT_EQ(got.durations.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(got.durations[i], cases[i].ms) << "delay " << cases[i].delay;

    GIFMovie movie;
    ASSERT_TRUE(movie.loadPath(path));
    Movie::Info info;
    ASSERT_TRUE(movie.onGetInfo(&info));
    EXPECT_EQ(info.duration, 50 * 4 + 60 + 1000);
    EXPECT_TRUE(movie.onSetTime(120)); // 50, 100, 150: the third frame
    // A time past the total is still accepted.
    EXPECT_TRUE(movie.onSetTime(999999));
}

// The green frame's disposal 2 clears its area to white, not to the red below, before the blue
// frame draws. x 2 keeps red from the first frame.
TEST(GifDecode, DisposalTwoLeavesWhiteWhereNotCovered)
{
    // 4x1 canvas: red over all, then green at x 0..1 disposed with 2, then blue at x 3.
    std::vector<GifFrameDesc> frames = {solidFrame(4, 1, 0, 10), solidFrame(2, 1, 1, 10, 2),
                                        solidFrame(1, 1, 2, 10, 0, 3, 0)};
    std::string path = tempPath("dispose2.gif");
    ASSERT_TRUE(writeGif(path, 4, 1, frames));
    Composed got = compose(path);
    ASSERT_EQ(got.frames.size(), 3u);
    EXPECT_EQ(got.frames[1], (std::vector<uint32_t>{kGreen, kGreen, kRed, kRed}));
    EXPECT_EQ(got.frames[2], (std::vector<uint32_t>{kWhite, kWhite, kRed, kBlue}));
}

// The green pixel at x 1 has disposal 3, so before the blue frame draws the canvas goes back to
// the picture before green, and x 1 is red again.
TEST(GifDecode, DisposalThreeRestoresThePreviousPicture)
{
    std::vector<GifFrameDesc> frames = {solidFrame(3, 1, 0, 10), solidFrame(1, 1, 1, 10, 3, 1, 0),
                                        solidFrame(1, 1, 2, 10, 0, 2, 0)};
    std::string path = tempPath("dispose3.gif");
    ASSERT_TRUE(writeGif(path, 3, 1, frames));
    Composed got = compose(path);
    ASSERT_EQ(got.frames.size(), 3u);
    EXPECT_EQ(got.frames[1], (std::vector<uint32_t>{kRed, kGreen, kRed}));
    EXPECT_EQ(got.frames[2], (std::vector<uint32_t>{kRed, kRed, kBlue}));
}

// In the first frame the transparent pixel shows the white start canvas. In the second frame its
// transparent pixels keep the red drawn by the first.
TEST(GifDecode, TransparentPixelsKeepWhatLiesBelowAndCanvasStartsWhite)
{
    GifFrameDesc first = solidFrame(2, 2, 0, 10);
    first.pixels = {3, 0, 0, 0}; // index 3 transparent: the white canvas shows
    first.transparentIndex = 3;
    GifFrameDesc second = solidFrame(2, 2, 1, 10);
    second.pixels = {1, 3, 3, 2};
    second.transparentIndex = 3;
    std::string path = tempPath("transparent.gif");
    ASSERT_TRUE(writeGif(path, 2, 2, {first, second}));
    Composed got = compose(path);
    ASSERT_EQ(got.frames.size(), 2u);
    EXPECT_EQ(got.frames[0], (std::vector<uint32_t>{kWhite, kRed, kRed, kRed}));
    EXPECT_EQ(got.frames[1], (std::vector<uint32_t>{kGreen, kRed, kRed, kBlue}));
}

// Row y holds colour y % 3, so a row placed out of order shows the wrong colour.
TEST(GifDecode, InterlacedRowsArriveInDisplayOrder)
{
    GifFrameDesc f = solidFrame(1, 9, 0, 10);
    f.interlace = true;
    for (int y = 0; y < 9; ++y) f.pixels[y] = uint8_t(y % 3);
    std::string path = tempPath("interlaced.gif");
    ASSERT_TRUE(writeGif(path, 1, 9, {f}));
    Composed got = compose(path);
    ASSERT_EQ(got.frames.size(), 1u);
    const uint32_t colours[] = {kRed, kGreen, kBlue};
    for (int y = 0; y < 9; ++y) EXPECT_EQ(got.frames[0][y], colours[y % 3]) << "row " << y;
}

// The frame starts at x 1, so only its first pixel fits on the 2-wide canvas. Its local map draws
// index 0 as blue, while x 0 keeps the first frame's green.
TEST(GifDecode, LocalMapWinsAndFrameIsCutAtTheCanvas)
{
    GifFrameDesc f = solidFrame(3, 1, 0, 10, 0, 1, 0); // reaches one past the right edge
    f.localMap = {{0, 0, 255}, {0, 0, 0}};
    std::string path = tempPath("local.gif");
    ASSERT_TRUE(writeGif(path, 2, 1, {solidFrame(2, 1, 1, 10), f}));
    Composed got = compose(path);
    ASSERT_EQ(got.frames.size(), 2u);
    EXPECT_EQ(got.frames[1], (std::vector<uint32_t>{kGreen, kBlue}));
}

// A file counts as GIF only with at least six bytes starting with "GIF", so "GIF8" fails and
// "GIFVERxx" passes. The check leaves the file position at 0 either way. A null file gives false,
// and a missing file opens as null.
TEST(GifDecode, SignatureAndBadFilesAreRefused)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool gif;
    } cases[] = {
        {"87a.bin", "GIF87a....", true},         {"89a.bin", "GIF89a", true},  {"ver.bin", "GIFVERxx", true},
        {"png.bin", "\x89PNG\r\n\x1a\n", false}, {"short.bin", "GIF8", false}, {"empty.bin", "", false},
    };
    for (const Case& c : cases) {
        std::string path = tempPath(c.name);
        std::ofstream(path, std::ios::binary) << c.bytes;
        FILE* file = openGifFile(path);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(isGifFile(file), c.gif) << c.name;
        EXPECT_EQ(std::ftell(file), 0) << c.name;
        std::fclose(file);
    }
    EXPECT_FALSE(isGifFile(nullptr));
    EXPECT_EQ(openGifFile(tempPath("missing.gif")), nullptr);

    // Every truncation of a good file is refused or decoded, never a crash.
    std::string good = tempPath("good.gif");
    ASSERT_TRUE(writeGif(good, 4, 4, {solidFrame(4, 4, 0, 10), solidFrame(2, 2, 1, 10, 2)}));
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Every prefix, from empty to one byte short, is loaded. When one loads, all of its frames are
    // decoded. The test only checks that nothing crashes.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::string path = tempPath("cut.gif");
        std::ofstream(path, std::ios::binary) << bytes.substr(0, cut);
        GIFMovie movie;
        if (movie.loadPath(path)) {
            for (int i = 0; i < movie.imageCount(); ++i) movie.frameAt(i);
        }
    }
    GIFMovie png;
    EXPECT_FALSE(png.loadPath(tempPath("png.bin")));
}

TEST(GifDecode, HugeLogicalScreenIsRefused)
{
    std::string path = tempPath("huge.gif");
    // A 60000x60000 logical screen is refused by loadPath, even with a 1x1 frame.
    ASSERT_TRUE(writeGif(path, 60000, 60000, {solidFrame(1, 1, 0, 10)}));
    GIFMovie movie;
    EXPECT_FALSE(movie.loadPath(path));
}

} // namespace
