// What faces in view cost: fourteen players whose faces each declare 67
// megapixels in 8 KB, or name their size twice, cost no more than fourteen
// ordinary 96 x 96 faces, each shown in three rows, counted on the heap while
// they are shown; and judging one as it arrives costs no more either.

#include "FakePlaza.h"
#include "ScratchUserData.h"
#include "common/CustomFaceCache.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Ref.h"
#include "engine/platform/Image.h"
#include "tests/support/BlackPng.h"
#include "tests/support/HeapMeter.h"
#include "tests/support/PictureWriters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Encodes a 96 x 96 RGBA picture of one flat shade as PNG bytes. It saves through cocos2d's Image
// to a temporary file and reads the file back. If the image cannot be built or saved, the result
// is empty; the file is removed either way.
Bytes ordinaryFace(int shade)
{
    Bytes rgba(size_t(96) * 96 * 4, uint8_t(shade));
    cocos2d::Image image;
    // One fixed file name in the temporary folder, written over by each call.
    const std::string path = (std::filesystem::temp_directory_path() / "qp-face-memory.png").string();
    Bytes png;
    // The false passed to saveToFile keeps the alpha channel, so the PNG holds the same RGBA bytes
    // that were filled in.
    if (image.initWithRawData(rgba.data(), ssize_t(rgba.size()), 96, 96, 8) && image.saveToFile(path, false)) {
        std::ifstream in(path, std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(path);
    return png;
}

// What one showing cost. Peak is the heap high-water mark while the rows are shown, kept is the
// bytes still in use once they are shown, and shown is how many rows got a custom face.
struct Cost {
    int64_t peak;
    int64_t kept;
    int shown;
};

// Fourteen players' faces, saved and then shown in three rows each.
Cost showFourteen(const std::vector<Bytes>& faces, uint32_t firstUser)
{
    FakePlaza plaza;
    CustomFaceCache cache;
    cache.setRequester(&plaza);
    for (size_t i = 0; i < faces.size(); ++i)
        cache.saveCustomFace(firstUser + uint32_t(i), 1, uint32_t(faces[i].size()), faces[i].data());
    std::vector<cocos2d::Sprite*> rows;
    for (int i = 0; i < 3 * int(faces.size()); ++i) {
        // Three sprites per face. The retain keeps each alive across the pool drains below until
        // the matching release.
        rows.push_back(cocos2d::Sprite::create());
        rows.back()->retain();
    }
    // Draining before the baseline keeps autoreleased objects left over from setup out of the
    // measurement.
    cocos2d::PoolManager::getInstance()->drain();
    const int64_t start = qptest::heapBytesInUse();
    qptest::markHeapPeak();
    int shown = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        shown += cache.showCustomFace(rows[i], firstUser + uint32_t(i % faces.size()), 1) ? 1 : 0;
    Cost cost{qptest::heapPeakSinceMark(), qptest::heapBytesInUse() - start, shown};
    for (cocos2d::Sprite* row : rows) row->release();
    cocos2d::PoolManager::getInstance()->drain();
    // Unused at two frames' sweeps: the textures go.
    static unsigned frame = 1000;
    cache.sweepUnusedFaces(frame++);
    cache.sweepUnusedFaces(frame++);
    return cost;
}

TEST(FaceMemoryTest, FourteenBombFacesCostNoMoreThanFourteenOrdinaryOnes)
{
    ScratchUserData folder;
    std::vector<Bytes> ordinary;
    // Shades 40 to 53 make the fourteen faces differ from one another.
    for (int i = 0; i < 14; ++i) ordinary.push_back(ordinaryFace(40 + i));
    const Cost usual = showFourteen(ordinary, 100);
    // Fourteen faces times three rows each.
    EXPECT_EQ(usual.shown, 42);
    RecordProperty("ordinary_peak_bytes", std::to_string(usual.peak));

    // Row writer for the TIFF: paints one row of 96 RGBA pixels in grey 90.
    const auto grey = [](int, unsigned char* rgba) { std::memset(rgba, 90, 96 * 4); };
    struct Bomb {
        const char* what;
        const char* property;
        Bytes bytes;
    } bombs[] = {
        {"67 megapixels in 8 KB", "bomb_peak_bytes", qptest::blackPng(8192, 8192)},
        {"a TIFF that names its size twice, 30000 first", "tiff_bomb_peak_bytes",
         qptest::tiffRows(96, 96, grey, {{256, 4, 1, 30000}, {256, 4, 1, 96}, {257, 4, 1, 30000}, {257, 4, 1, 96}})},
    };
    // 20 MiB (20 shifted left by 20 bits) of headroom over the ordinary run.
    constexpr int64_t kMargin = int64_t(20) << 20;
    // Each bomb kind takes ids 100 above the previous kind's (ordinary faces used 100 to 113), so
    // no face saved earlier in the test can answer for it.
    uint32_t firstUser = 200;
    for (const Bomb& kind : bombs) {
        SCOPED_TRACE(kind.what);
        ASSERT_LE(kind.bytes.size(), 65024u) << "fits a face block";
        qptest::markHeapPeak();
        // isDrawableFace is static and judges the bytes alone, so its heap peak is held to the
        // margin with no ordinary baseline.
        EXPECT_FALSE(CustomFaceCache::isDrawableFace(kind.bytes.data(), uint32_t(kind.bytes.size())));
        EXPECT_LE(qptest::heapPeakSinceMark(), kMargin) << "judged as it arrives";

        const Cost bomb = showFourteen(std::vector<Bytes>(14, kind.bytes), firstUser);
        firstUser += 100;
        EXPECT_EQ(bomb.shown, 0) << "no face: the stock one is drawn";
        EXPECT_LE(bomb.peak, usual.peak + kMargin) << "bombs " << bomb.peak << ", ordinary " << usual.peak;
        EXPECT_LE(bomb.kept, usual.kept + kMargin) << "bombs " << bomb.kept << ", ordinary " << usual.kept;
        RecordProperty(kind.property, std::to_string(bomb.peak));
    }
}

} // namespace
