// Image decoding by magic bytes, raw pixels, saving, and failures.

#include "tests/engine-media/MediaFixtures.h"

#include "engine/platform/Image.h"
#include "tests/support/BlackPng.h"

#include <SDL.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <functional>

using namespace cocos2d;
using namespace mediatest;

namespace {

// The largest single block SDL (and the decoders it hands its allocator to)
// asks for while fn runs.
std::atomic<size_t> largestRequest{0};
// The SDL allocator functions in place before largestSdlRequestDuring swaps in the counting ones.
// The counting functions forward to these, and these are put back once fn returns.
SDL_malloc_func realMalloc;
SDL_calloc_func realCalloc;
SDL_realloc_func realRealloc;
SDL_free_func realFree;

// Raises largestRequest to size only when size is larger. A failed compare_exchange_weak reloads
// seen, so the loop ends once the stored value is at least size or the store succeeds.
void noteRequest(size_t size)
{
    size_t seen = largestRequest.load();
    while (size > seen && !largestRequest.compare_exchange_weak(seen, size)) {}
}
void* countingMalloc(size_t size)
{
    noteRequest(size);
    return realMalloc(size);
}
void* countingCalloc(size_t count, size_t size)
{
    // calloc is counted by its total bytes, count times size.
    noteRequest(count * size);
    return realCalloc(count, size);
}
void* countingRealloc(void* block, size_t size)
{
    noteRequest(size);
    return realRealloc(block, size);
}

// Reads the current functions first so the counting ones can forward to them, then zeroes the
// maximum, runs fn and restores the saved functions. Only allocations made through SDL's allocator
// are seen. Frees pass through uncounted, so a block taken before the swap can still be freed
// after it.
size_t largestSdlRequestDuring(const std::function<void()>& fn)
{
    SDL_GetMemoryFunctions(&realMalloc, &realCalloc, &realRealloc, &realFree);
    largestRequest = 0;
    SDL_SetMemoryFunctions(countingMalloc, countingCalloc, countingRealloc, realFree);
    fn();
    SDL_SetMemoryFunctions(realMalloc, realCalloc, realRealloc, realFree);
    return largestRequest.load();
}

std::vector<unsigned char> blackPng(uint32_t side)
{
    return qptest::blackPng(side, side);
}

// One 9x5 picture saved as a.png, a.jpg and a.bmp in the folder.
void saveInThreeFormats(const TempFolder& folder)
{
    auto picture = solidPicture("a.png", 9, 5, Color4B(200, 40, 10, 255));
    Image source;
    ASSERT_TRUE(source.initWithRawData(picture.rgba.data(), ssize_t(picture.rgba.size()), 9, 5, 8));
    ASSERT_TRUE(source.saveToFile(folder.file("a.png")));
    ASSERT_TRUE(source.saveToFile(folder.file("a.jpg")));
    // The BMP is written through SDL from the source image's own RGBA buffer, wrapped without a
    // copy. The pitch of 36 is 9 pixels of 4 bytes. The surface does not own the pixels, so
    // freeing it leaves source intact.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(source.getData()), 9, 5, 32,
                                                              36, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(SDL_SaveBMP(surface, folder.file("a.bmp").c_str()), 0);
    SDL_FreeSurface(surface);
}

TEST(ImageDecode, PngJpegAndBmpDecodeFromMemory)
{
    TempFolder folder;
    // A failed ASSERT inside the helper only returns from the helper, so ASSERT_NO_FATAL_FAILURE
    // is what stops the test.
    ASSERT_NO_FATAL_FAILURE(saveInThreeFormats(folder));

    struct Case {
        const char* file;
        Image::Format format;
        // JPEG is lossy, so its channels may drift by up to 12. PNG and BMP must match exactly.
        int tolerance;
    } cases[] = {{"a.png", Image::Format::PNG, 0}, {"a.jpg", Image::Format::JPG, 12}, {"a.bmp", Image::Format::BMP, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto bytes = readFile(folder.file(c.file));
        Image image;
        // No file name is passed, so the format can only be found from the bytes themselves.
        ASSERT_TRUE(image.initWithImageData(bytes.data(), ssize_t(bytes.size())));
        EXPECT_EQ(image.getFileType(), c.format);
        EXPECT_EQ(image.getWidth(), 9);
        EXPECT_EQ(image.getHeight(), 5);
        ASSERT_EQ(image.getDataLen(), 9 * 5 * 4);
        // Column 4 of row 2 in 9-pixel-wide RGBA rows, at (2 * 9 + 4) * 4 = 88 bytes. Alpha must
        // stay 255 for every format, lossy or not.
        const unsigned char* p = image.getData() + (2 * 9 + 4) * 4;
        EXPECT_NEAR(p[0], 200, c.tolerance);
        EXPECT_NEAR(p[1], 40, c.tolerance);
        EXPECT_NEAR(p[2], 10, c.tolerance);
        EXPECT_EQ(p[3], 255);
    }
}

TEST(ImageDecode, UndecodableDataReturnsFalse)
{
    TempFolder folder;
    auto picture = patternPicture("p.png", 16, 16, 3);
    // A genuine PNG, which the last case but one cuts in half to make a truncated file.
    auto png = readFile(writePng(folder.path(), picture));
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"random bytes", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"png magic only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
        {"png magic and garbage", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 9, 9}},
        {"jpeg magic and garbage", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 2, 3}},
        {"bmp magic and garbage", {'B', 'M', 0x40, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 40, 0}},
        {"png cut in half", std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2)},
        {"gif (not ours to decode)", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        // Each case must fail without crashing: a known signature followed by broken data, too few
        // bytes, or a format this decoder does not take.
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), ssize_t(c.bytes.size())));
    }
    Image image;
    // A null pointer with a nonzero length, and a valid pointer with length 0, are both refused.
    EXPECT_FALSE(image.initWithImageData(nullptr, 10));
    EXPECT_FALSE(image.initWithImageData(png.data(), 0));
}

TEST(ImageRawData, AcceptsOnlyConsistentRgba)
{
    // 32 zero bytes, exactly 4 x 2 RGBA pixels at 8 bits.
    std::vector<unsigned char> pixels(4 * 2 * 4, 0);
    Image image;
    // 4 x 3 pixels need 48 bytes, and only 32 are given.
    EXPECT_FALSE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 4, 3, 8)); // too few bytes
    // A depth of 16 bits is refused with these same 32 bytes.
    EXPECT_FALSE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 4, 2, 16));
    // A zero width is refused even though the buffer is large enough.
    EXPECT_FALSE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 0, 2, 8));
    EXPECT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 4, 2, 8));
}

TEST(ImageRawData, PremultipliedInputBecomesStraightAlpha)
{
    const unsigned char premultiplied[8] = {50, 25, 0, 128, 10, 20, 30, 255};
    Image image;
    // The trailing true marks the input as premultiplied, and the stored data comes out straight.
    // For example, 50 at alpha 128 becomes about 50 * 255 / 128 ≈ 99.6, hence 100 ± 1, and 25
    // becomes about 50.
    ASSERT_TRUE(image.initWithRawData(premultiplied, 8, 2, 1, 8, true));
    EXPECT_NEAR(image.getData()[0], 100, 1);
    EXPECT_NEAR(image.getData()[1], 50, 1);
    EXPECT_EQ(image.getData()[3], 128);
    EXPECT_EQ(image.getData()[4], 10); // opaque pixels untouched
    EXPECT_FALSE(image.isPremultipliedAlpha());
}

TEST(ImageDecode, ADeclaredSideAboveTheLimitIsRefusedBeforeTheDecoderAllocatesPixels)
{
    TempFolder folder;
    auto picture = solidPicture("s.png", 9, 5, Color4B(20, 40, 60, 255));
    Image source;
    ASSERT_TRUE(source.initWithRawData(picture.rgba.data(), ssize_t(picture.rgba.size()), 9, 5, 8));
    ASSERT_TRUE(source.saveToFile(folder.file("s.jpg")));
    auto jpeg = readFile(folder.file("s.jpg"));
    // A zero-filled 9 x 5 24-bit surface saved by SDL gives a small BMP. Its header holds the
    // width at byte 18 and the height at byte 22, each as a little-endian 32-bit value.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 9, 5, 24, SDL_PIXELFORMAT_BGR24);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(SDL_SaveBMP(surface, folder.file("s.bmp").c_str()), 0);
    SDL_FreeSurface(surface);
    auto bmp = readFile(folder.file("s.bmp"));

    // The small pictures decode; then their headers are made to declare a
    // side of 8193 while the bytes stay a few hundred.
    const uint32_t side = Image::kMaxSide + 1;
    // Looks for the SOF0 marker, 0xFF 0xC0. A 0xC0 byte that no 0xFF precedes is data, so the
    // search resumes just after it.
    auto sof = std::search_n(jpeg.begin(), jpeg.end(), 1, 0xC0);
    while (sof != jpeg.end() && *(sof - 1) != 0xFF) sof = std::search_n(sof + 1, jpeg.end(), 1, 0xC0);
    ASSERT_NE(sof, jpeg.end());
    // The marker byte is followed by a 2-byte segment length and a 1-byte precision, so at points
    // to the big-endian height, with the width at at + 2. Both become 8193 = 0x2001, written as
    // high byte 0x20 and low byte 0x01.
    const size_t at = size_t(sof - jpeg.begin()) + 4;
    auto tallJpeg = jpeg;
    tallJpeg[at] = tallJpeg[at + 2] = static_cast<unsigned char>(side >> 8);
    tallJpeg[at + 1] = tallJpeg[at + 3] = static_cast<unsigned char>(side & 0xFF);
    auto wideBmp = bmp;
    // Only the two low bytes of the BMP's 32-bit width and height are rewritten. The upper two
    // stay 0, as they were for 9 x 5.
    wideBmp[18] = static_cast<unsigned char>(side & 0xFF);
    wideBmp[19] = static_cast<unsigned char>(side >> 8);
    wideBmp[22] = wideBmp[18];
    wideBmp[23] = wideBmp[19];

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool decodes;
    } cases[] = {
        {"png within the limit", blackPng(64), true},
        {"jpeg within the limit", jpeg, true},
        {"bmp within the limit", bmp, true},
        {"complete png of 8193 x 8193", blackPng(side), false},
        {"jpeg header of 8193 x 8193", tallJpeg, false},
        {"bmp header of 8193 x 8193", wideBmp, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every input is under 64 KiB, so any allocation near the 1 MiB bound below can only be a
        // buffer sized from the declared dimensions. 8193 x 8193 RGBA would be about 268 MB.
        ASSERT_LT(c.bytes.size(), 64u * 1024);
        Image image;
        bool decoded = false;
        // decoded is set inside the lambda so that the allocator swap wraps exactly the decode
        // call.
        const size_t largest = largestSdlRequestDuring(
            [&] { decoded = image.initWithImageData(c.bytes.data(), ssize_t(c.bytes.size())); });
        EXPECT_EQ(decoded, c.decodes);
        // The bound applies to accepted pictures too. The largest of them, 64 x 64, needs 16 KiB
        // of RGBA.
        EXPECT_LT(largest, size_t(1) << 20) << "no pixel buffer for a refused picture";
        if (c.decodes) {
            EXPECT_GT(image.getWidth(), 0);
        }
    }

    int width = 0, height = 0;
    // readDeclaredSize reports the header's size without decoding. It therefore succeeds for the
    // edited JPEG, even though its data could never fill 8193 x 8193.
    ASSERT_TRUE(Image::readDeclaredSize(tallJpeg.data(), tallJpeg.size(), width, height));
    EXPECT_EQ(width, int(side));
    EXPECT_EQ(height, int(side));
    auto empty = blackPng(0);
    // A PNG declaring 0 x 0 yields no size.
    EXPECT_FALSE(Image::readDeclaredSize(empty.data(), empty.size(), width, height));
}

// Read straight to a given size: each pixel the alpha-weighted average of
// the pixels it covers, a small picture's pixels repeated, a picture of too
// many pixels refused, and the full-size picture held once, as the decoder
// made it, never converted whole.
TEST(ImageResize, AFileIsReadStraightToTheAskedSize)
{
    TempFolder folder;
    // 8 x 4: the left half red; the right half blue, its lower half transparent.
    const Color4B red(200, 30, 20, 255), blue(20, 40, 200, 255), clear(20, 40, 200, 0);
    std::vector<unsigned char> rgba;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const Color4B c = x < 4 ? red : y < 2 ? blue : clear;
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    Image source;
    ASSERT_TRUE(source.initWithRawData(rgba.data(), ssize_t(rgba.size()), 8, 4, 8));
    ASSERT_TRUE(source.saveToFile(folder.file("halves.png")));

    struct Pixel {
        int x, y;
        Color4B colour;
    };
    // Expected colours average the covered source pixels, weighted by alpha. For one pixel, alpha
    // is (24 * 255 + 8 * 0) / 32 ≈ 191, red is (16 * 200 + 8 * 20) / 24 = 140, green is (16 * 30 +
    // 8 * 40) / 24 ≈ 33, and blue is (16 * 20 + 8 * 200) / 24 = 80. A fully transparent result is
    // 0,0,0,0, not the clear pixels' stored blue.
    struct Case {
        const char* what;
        int width, height;
        std::vector<Pixel> pixels;
    } cases[] = {
        {"halved", 4, 2, {{0, 0, red}, {3, 0, blue}, {1, 1, red}, {3, 1, Color4B(0, 0, 0, 0)}}},
        // Red weighs 16 opaque pixels, blue 8; the 8 transparent ones count for alpha only.
        {"one pixel", 1, 1, {{0, 0, Color4B(140, 33, 80, 191)}}},
        {"made larger", 16, 8, {{0, 0, red}, {15, 0, blue}, {7, 7, red}, {15, 7, Color4B(0, 0, 0, 0)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        // The last argument caps the source's pixel count, not the target's. When made larger,
        // each source pixel fills a 2 x 2 block.
        ASSERT_TRUE(image.initWithImageFileResized(folder.file("halves.png"), c.width, c.height, 32));
        EXPECT_EQ(image.getFileType(), Image::Format::PNG);
        ASSERT_EQ(image.getWidth(), c.width);
        ASSERT_EQ(image.getHeight(), c.height);
        for (const Pixel& at : c.pixels) {
            const unsigned char* p = image.getData() + (size_t(at.y) * c.width + at.x) * 4;
            EXPECT_EQ(Color4B(p[0], p[1], p[2], p[3]), at.colour) << at.x << "," << at.y;
        }
    }
    Image refused;
    // The cap applies to the 8 x 4 file, so even a 2 x 2 result is refused.
    EXPECT_FALSE(refused.initWithImageFileResized(folder.file("halves.png"), 2, 2, 31)) << "32 pixels, 31 allowed";
    EXPECT_FALSE(refused.initWithImageFileResized(folder.file("missing.png"), 2, 2, 32));

    const uint32_t side = 2048;
    writeFile(folder.file("black.png"), qptest::blackPng(side, side));
    Image shrunk;
    bool read = false;
    const size_t largest = largestSdlRequestDuring(
        [&] { read = shrunk.initWithImageFileResized(folder.file("black.png"), 96, 96, int64_t(side) * side); });
    ASSERT_TRUE(read);
    EXPECT_EQ(Color4B(shrunk.getData()[0], shrunk.getData()[1], shrunk.getData()[2], shrunk.getData()[3]),
              Color4B(0, 0, 0, 255));
    // Full RGBA would be 16 MiB. The bound of 4 MiB plus 64 KiB allows one byte per source pixel
    // and only small blocks besides.
    EXPECT_LE(largest, size_t(side) * side + 64 * 1024) << "the decoder's one byte a pixel, no whole conversion";
}

// Once read, a picked picture's path may name something else: here a named
// pipe holding another picture's first bytes, its writer's end open (so an
// open of it does not wait, and a read takes the bytes). Nothing of it is
// opened again: the format is the one of the bytes read, and the pipe's
// bytes are left where they are.
class SwappedAfterRead : public Image {
public:
    // other holds the bytes the pipe will carry once the path is swapped.
    explicit SwappedAfterRead(std::vector<unsigned char> other) : _other(std::move(other)) {}
    ~SwappedAfterRead() override
    {
        if (_pipe >= 0) ::close(_pipe);
    }
    // True only when the pipe was created, opened and filled completely.
    bool swapped() const { return _pipe >= 0; }
    int bytesLeftInPipe() const
    {
        // FIONREAD gives the number of unread bytes. The result is -1 when the call fails,
        // including when no pipe is open.
        int left = -1;
        return ::ioctl(_pipe, FIONREAD, &left) == 0 ? left : -1;
    }

protected:
    // Called with the path once its bytes have been read. Replaces the file with an owner-only
    // FIFO of the same name.
    void afterFileRead(const std::string& path) override
    {
        // Any failure leaves _pipe at -1, which swapped() then reports as false.
        if (::unlink(path.c_str()) != 0 || ::mkfifo(path.c_str(), 0600) != 0) return;
        // Read and write: the open waits for no other end.
        _pipe = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        // The pipe is nonblocking, so a write it cannot take in full returns short instead of
        // waiting. A short write closes the pipe again.
        if (_pipe >= 0 && ::write(_pipe, _other.data(), _other.size()) != ssize_t(_other.size())) {
            ::close(_pipe);
            _pipe = -1;
        }
    }

private:
    std::vector<unsigned char> _other;
    // -1 means no pipe is open.
    int _pipe = -1;
};

TEST(ImageResize, APictureIsNotOpenedAgainAfterItsRead)
{
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(saveInThreeFormats(folder));

    struct Case {
        const char* file;
        Image::Format format;
        const char* inPipe;
    } cases[] = {{"a.png", Image::Format::PNG, "a.bmp"},
                 {"a.jpg", Image::Format::JPG, "a.png"},
                 {"a.bmp", Image::Format::BMP, "a.jpg"}};
    // Each case puts a different format in the pipe than in the file, so the reported format shows
    // which bytes were decoded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<unsigned char> other = readFile(folder.file(c.inPipe));
        ASSERT_FALSE(other.empty());
        // A copy under a new name, because the picked file is turned into a pipe while the
        // originals are still read.
        const std::string path = folder.file(std::string("picked-") + c.file);
        writeFile(path, readFile(folder.file(c.file)));
        SwappedAfterRead image(other);
        // 45 is the file's 9 x 5 pixel count, the most that the cap allows.
        ASSERT_TRUE(image.initWithImageFileResized(path, 3, 3, 45));
        ASSERT_TRUE(image.swapped());
        EXPECT_EQ(image.getFileType(), c.format);
        // The pipe still holds every byte written, so nothing was read from it after the swap.
        EXPECT_EQ(image.bytesLeftInPipe(), int(other.size())) << "the path was opened again and read";
    }
}

} // namespace
