// Where two recorded frames differ, and how the rectangles to draw again are
// joined: every changed pixel stays covered, none is drawn twice.

#include "engine/renderer/FrameDamage.h"
#include "engine/renderer/SoftwareRaster.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace cocos2d;

namespace {

// Rectangles are half-open: x1 and y1 are excluded.
bool covers(const std::vector<RasterClip>& rects, int x, int y)
{
    for (const RasterClip& r : rects) {
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    }
    return false;
}

// Union of the pixels of rects, as a set of (x, y) on a small grid.
std::vector<bool> pixelsOf(const std::vector<RasterClip>& rects, int size)
{
    // One entry per pixel, row-major, true where any rectangle covers that pixel.
    std::vector<bool> grid(size_t(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) grid[size_t(y) * size + x] = covers(rects, x, y);
    }
    return grid;
}

TEST(FrameDamage, OnlyCallsThatAppearedWentOrChangedPlacesAreDrawnAgain)
{
    // Each call has its own id and a 10-wide rectangle. Left edges 0, 20, 40 and 60 identify which
    // calls were damaged.
    const DrawSignature a{1, {0, 0, 10, 10}}, b{2, {20, 0, 30, 10}}, c{3, {40, 0, 50, 10}}, d{4, {60, 0, 70, 10}};
    struct Case {
        const char* name;
        std::vector<DrawSignature> before, now;
        std::vector<int> damagedX; // left edges of the expected rectangles
    } cases[] = {
        {"same frame", {a, b, c}, {a, b, c}, {}},
        {"one call changed", {a, b, c}, {a, DrawSignature{9, {22, 0, 32, 10}}, c}, {20, 22}},
        {"one call added", {a, b}, {a, b, c}, {40}},
        {"one call removed", {a, b, c}, {a, c}, {20}},
        {"two calls swapped", {a, b, c, d}, {a, c, b, d}, {20, 40}},
        {"one call moved to the top", {a, b, c, d}, {b, c, d, a}, {0, 20, 40, 60}},
        {"a repeated call once less", {a, a, b}, {a, b}, {0}},
        {"empty before", {}, {a}, {0}},
        {"empty now", {a}, {}, {0}},
    };
    for (const Case& c : cases) {
        // Left edges are sorted and deduplicated, so the order and repetition of the returned
        // rectangles do not matter. In "one call changed", b's old place (20) and new place (22)
        // are both damaged. In "a repeated call once less", {a, a, b} becomes {a, b} and only a's
        // place (0) is expected.
        std::vector<RasterClip> got = damage::compare(c.before, c.now);
        std::vector<int> lefts;
        for (const RasterClip& r : got) lefts.push_back(r.x0);
        std::sort(lefts.begin(), lefts.end());
        lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
        EXPECT_EQ(lefts, c.damagedX) << c.name;
    }
}

TEST(FrameDamage, JoinedRectanglesCoverEveryInputOnceAndStayFew)
{
    std::mt19937 random(7);
    const int kSize = 200;
    for (size_t count : {1, 2, 5, 12, 40, 150}) {
        for (size_t maxRects : {1, 3, 8}) {
            std::vector<RasterClip> rects;
            for (size_t i = 0; i < count; ++i) {
                const int x = int(random() % (kSize - 20)), y = int(random() % (kSize - 20));
                // Each rectangle is 1 to 19 pixels per side and fits inside the 200-pixel grid.
                rects.push_back(RasterClip{x, y, x + 1 + int(random() % 19), y + 1 + int(random() % 19)});
            }
            // An empty rectangle (x0 == x1) must not leave an empty rectangle in the result.
            rects.push_back(RasterClip{5, 5, 5, 9}); // empty
            std::vector<RasterClip> joined = rects;
            damage::merge(joined, maxRects);
            SCOPED_TRACE(testing::Message() << count << " rectangles, at most " << maxRects);
            EXPECT_LE(joined.size(), maxRects);
            const std::vector<bool> before = pixelsOf(rects, kSize), after = pixelsOf(joined, kSize);
            // Every pixel covered before merging must still be covered after it.
            for (size_t i = 0; i < before.size(); ++i) ASSERT_TRUE(!before[i] || after[i]) << "pixel " << i << " lost";
            for (size_t i = 0; i < joined.size(); ++i) {
                // Merged rectangles must be non-empty and pairwise disjoint, so no pixel is drawn
                // twice.
                EXPECT_FALSE(joined[i].empty());
                for (size_t j = i + 1; j < joined.size(); ++j) {
                    EXPECT_TRUE(damage::intersect(joined[i], joined[j]).empty()) << "drawn twice: " << i << ", " << j;
                }
            }
        }
    }
}

TEST(FrameDamage, FarApartRectanglesStaySeparate)
{
    std::vector<RasterClip> rects = {{0, 0, 10, 10}, {500, 500, 510, 510}, {5, 5, 15, 15}};
    damage::merge(rects, 8);
    ASSERT_EQ(rects.size(), 2u);
    // The overlapping pair joins starting at x 0, and the far rectangle keeps 500, so the left
    // edges sum to 500.
    EXPECT_EQ(rects[0].x0 + rects[1].x0, 500) << "the overlapping pair was joined, the far one kept";
}

} // namespace
