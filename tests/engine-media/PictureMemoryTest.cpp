// The heap a photo costs while it is read to an avatar's 96 x 96: camera
// photos of 20, 50 and 100 megapixels, made here row by row (they compress to
// little), are read in about what a few of their rows take.

#include "tests/engine-media/MediaFixtures.h"

#include "engine/platform/Image.h"
#include "tests/support/BlackPng.h"
#include "tests/support/HeapMeter.h"
#include "tests/support/PictureWriters.h"

#include <gtest/gtest.h>

using namespace cocos2d;
using namespace mediatest;

namespace {

// A sky over grass, as a photo's colours go.
qptest::RowPainter landscape(int width, int height)
{
    return [width, height](int y, unsigned char* rgba) {
        const bool sky = y < height / 2;
        for (int x = 0; x < width; ++x) {
            unsigned char* p = rgba + size_t(x) * 4;
            p[0] = sky ? 90 : 40;
            p[1] = sky ? 150 : 160;
            p[2] = sky ? 230 : 50;
            p[3] = 255;
        }
    };
}

// The whole of a 20-megapixel photo would be 80 MB of RGBA; these stay below.
constexpr int64_t kMostBytes = int64_t(4) << 20;

TEST(PictureMemoryTest, CameraPhotosAreReadToTheAvatarInAFewRows)
{
    TempFolder folder;
    struct Case {
        const char* what;
        int width, height;
    } cases[] = {{"20 megapixels", 5472, 3648}, {"50 megapixels", 8660, 5773}, {"100 megapixels", 12247, 8165}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.file("photo.jpg");
        ASSERT_TRUE(qptest::writeJpegRows(path, c.width, c.height, landscape(c.width, c.height), 75));
        Image avatar;
        qptest::markHeapPeak();
        ASSERT_TRUE(avatar.initWithImageFileResized(path, 96, 96, int64_t(128) << 20));
        const int64_t peak = qptest::heapPeakSinceMark();
        EXPECT_LT(peak, kMostBytes);
        RecordProperty(std::string("peak_bytes_") + std::to_string(c.width), std::to_string(peak));
        ASSERT_EQ(avatar.getWidth(), 96);
        const unsigned char* sky = avatar.getData() + (10 * 96 + 48) * 4;
        const unsigned char* grass = avatar.getData() + (85 * 96 + 48) * 4;
        EXPECT_NEAR(sky[2], 230, 8);
        EXPECT_NEAR(grass[1], 160, 8);
    }

    // A 100-megapixel PNG in a few kilobytes: its rows one at a time too.
    const std::vector<unsigned char> png = qptest::blackPng(12247, 8165);
    writeFile(folder.file("black.png"), png);
    Image black;
    qptest::markHeapPeak();
    ASSERT_TRUE(black.initWithImageFileResized(folder.file("black.png"), 96, 96, int64_t(128) << 20));
    EXPECT_LT(qptest::heapPeakSinceMark(), kMostBytes);
}

} // namespace
