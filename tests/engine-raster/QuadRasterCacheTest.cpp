// Keeping quad pictures: what is kept, what is shared, what is dropped.

#include "engine/renderer/QuadRasterCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace cocos2d;

namespace {

struct Quad {
    RasterVertex v[4];

    // A w x h picture at (x, y), texels (0,0)-(8,8).
    Quad(float x, float y, float w, float h)
    {
        const float corners[4][4] = {{x, y, 0, 0}, {x + w, y, 8, 0}, {x + w, y + h, 8, 8}, {x, y + h, 0, 8}};
        for (int i = 0; i < 4; ++i) {
            v[i].x = corners[i][0];
            v[i].y = corners[i][1];
            v[i].u = corners[i][2];
            v[i].v = corners[i][3];
        }
    }
};

class QuadRasterCacheTest : public testing::Test {
protected:
    std::vector<uint8_t> texels = std::vector<uint8_t>(8 * 8 * 4, 200);
    RasterPicture picture{texels.data(), 8, 8, true};
    RasterTarget screen; // RGBA32 layout; never drawn on here
    int ox = 0, oy = 0;

    const QuadRasterCache::Image* find(QuadRasterCache& cache, const Quad& q, unsigned long long id = 1)
    {
        const RasterVertex* six[6] = {&q.v[0], &q.v[1], &q.v[2], &q.v[0], &q.v[2], &q.v[3]};
        return cache.find(id, six, picture, screen, ox, oy);
    }
};

TEST_F(QuadRasterCacheTest, KeptFromTheSecondSightingAndSharedAcrossWholePixelMoves)
{
    QuadRasterCache cache;
    Quad q(10.25f, 20.5f, 13.5f, 7.75f);
    EXPECT_EQ(find(cache, q), nullptr);
    const QuadRasterCache::Image* image = find(cache, q);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ox, 10);
    EXPECT_EQ(oy, 20);
    EXPECT_EQ(image->width, 14); // 10.25 .. 23.75
    EXPECT_EQ(image->height, 9); // 20.5 .. 28.25
    // The same quad 7 pixels right and 3 down: the same picture, elsewhere.
    Quad moved(17.25f, 23.5f, 13.5f, 7.75f);
    EXPECT_EQ(find(cache, moved), image);
    EXPECT_EQ(ox, 17);
    EXPECT_EQ(oy, 23);
    // Half a pixel further is a different picture; so is another texture or version.
    Quad shifted(17.75f, 23.5f, 13.5f, 7.75f);
    EXPECT_EQ(find(cache, shifted), nullptr);
    EXPECT_EQ(find(cache, q, 2), nullptr);
    EXPECT_EQ(cache.size(), 1u);
}

TEST_F(QuadRasterCacheTest, SightingsCountAcrossOneFrameBoundaryOnly)
{
    QuadRasterCache cache;
    Quad q(0, 0, 16, 16);
    EXPECT_EQ(find(cache, q), nullptr);
    cache.endFrame();
    EXPECT_NE(find(cache, q), nullptr) << "seen in the frame before";

    Quad fading(0, 0, 20, 20);
    EXPECT_EQ(find(cache, fading), nullptr);
    cache.endFrame();
    cache.endFrame();
    EXPECT_EQ(find(cache, fading), nullptr) << "a sighting two frames ago is forgotten";
}

TEST_F(QuadRasterCacheTest, UnusedPicturesAgeOutAndTheBudgetHolds)
{
    QuadRasterCache cache;
    Quad kept(0, 0, 16, 16), idle(0, 0, 32, 32);
    for (const Quad* q : {&kept, &idle}) {
        find(cache, *q);
        ASSERT_NE(find(cache, *q), nullptr);
    }
    // At 25 frames a second: a picture unused for 20 s is still there for a
    // panel opened again; one unused for 31 s is gone.
    for (int f = 1; f <= 31 * 25; ++f) {
        ASSERT_NE(find(cache, kept), nullptr);
        cache.endFrame();
        if (f == 20 * 25) EXPECT_EQ(cache.size(), 2u) << "kept for 20 s unused";
    }
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.bytes(), 16u * 16 * 4);

    // A budget of three 16x16 pictures: a fourth is drawn straight, and the
    // end of the frame brings the total back under the budget.
    QuadRasterCache small;
    small.setBudget(3 * 16 * 16 * 4);
    std::vector<Quad> quads;
    for (int i = 0; i < 4; ++i) quads.emplace_back(float(i) * 0.25f, 0.f, 16.f, 16.f); // distinct, each 17x16
    int kept2 = 0;
    for (const Quad& q : quads) {
        find(small, q);
        kept2 += find(small, q) != nullptr;
    }
    EXPECT_LT(kept2, 4);
    EXPECT_LE(small.bytes(), size_t(3 * 16 * 16 * 4));
    small.endFrame();
    EXPECT_LE(small.bytes(), size_t(3 * 16 * 16 * 4) * 3 / 4);
}

// A screen's background as large as a 1920x1080 window is kept (made over
// frames); a quad larger than any window's is drawn straight, always.
TEST_F(QuadRasterCacheTest, AWindowsBackgroundIsKeptAndLargerQuadsAreNot)
{
    QuadRasterCache cache;
    Quad background(0, 0, 1920, 1080);
    const QuadRasterCache::Image* image = nullptr;
    for (int frame = 0; frame < 30 && !image; ++frame) {
        image = find(cache, background);
        cache.endFrame();
    }
    EXPECT_NE(image, nullptr);

    QuadRasterCache other;
    Quad huge(0, 0, 3000, 1700);
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_EQ(find(other, huge), nullptr);
        other.endFrame();
    }
    EXPECT_EQ(other.bytes(), 0u);
}

} // namespace

TEST_F(QuadRasterCacheTest, PicturesAreMadeWithinTheFramesAllowanceAndComeOutAsIfMadeWhole)
{
    // Texels that differ everywhere, so a band out of place would show.
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 37 % 251);
    QuadRasterCache cache;
    // Three pictures of about 4 MB each, seen frame after frame.
    const std::vector<Quad> quads = {Quad(0, 0, 1000, 1000), Quad(0, 0, 1001, 1000), Quad(0, 0, 1002, 1000)};
    size_t total = 0;
    for (const Quad& q : quads) {
        EXPECT_EQ(find(cache, q), nullptr) << "first sighting";
        total += size_t(std::ceil(q.v[2].x)) * 1000 * 4;
    }
    // A frame makes a megabyte of rows: a fresh page costs tens of
    // microseconds, and a screen seen again would make all of its pictures
    // in its first frame.
    const int framesNeeded = int((total + (1 << 20) - 1) >> 20);
    ASSERT_EQ(framesNeeded, 12);
    std::vector<const QuadRasterCache::Image*> whole(quads.size(), nullptr);
    std::vector<size_t> wholeAt;
    for (int frame = 1; frame <= framesNeeded + 2; ++frame) {
        cache.endFrame();
        size_t made = 0;
        for (size_t i = 0; i < quads.size(); ++i) {
            whole[i] = find(cache, quads[i]);
            if (whole[i]) ++made;
        }
        wholeAt.push_back(made);
    }
    EXPECT_LT(wholeAt.front(), quads.size()) << "not all in one frame";
    EXPECT_LT(wholeAt[size_t(framesNeeded) - 3], quads.size()) << "not within fewer frames than the allowance gives";
    // Rows are whole units of the allowance: a frame more at most.
    EXPECT_EQ(wholeAt[size_t(framesNeeded)], quads.size()) << "all whole within the allowance";

    std::vector<uint8_t> drawn(size_t(1002) * 1000 * 4, 0);
    const RasterTarget target = RasterTarget::premultipliedImage(drawn.data(), 1002, 1000, screen);
    const Quad& q = quads[2];
    raster::triangle(target, target.bounds(), q.v[0], q.v[1], q.v[2], &picture, RasterBlend::Replace);
    raster::triangle(target, target.bounds(), q.v[0], q.v[2], q.v[3], &picture, RasterBlend::Replace);
    ASSERT_NE(whole[2], nullptr);
    EXPECT_TRUE(whole[2]->pixels == drawn) << "made in bands, the same as made whole";
}
