// The rasteriser on its own, against exact expectations: coverage of shared
// edges, one-texel-per-pixel copies equal to triangles, quarter turns,
// surface layouts, kept pictures equal to drawing straight, clips and
// hostile coordinates.

#include "engine/renderer/SoftwareRaster.h"
#include "engine/renderer/QuadRasterCache.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

// An RGBA32 canvas (bytes R, G, B, A) with a plain colour.
struct Canvas {
    // The raster target points into pixels, so a Canvas must not be copied or moved after
    // construction.
    int width, height;
    std::vector<uint8_t> pixels;
    RasterTarget target;

    // fill is copied as a native uint32 into each pixel. On a little-endian host, 0xff000000 gives
    // the bytes 0, 0, 0, 255 (opaque black). Only pixels, pitch and size are set; the channel
    // shifts keep the target's defaults.
    Canvas(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h * 4)
    {
        for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], &fill, 4);
        target.pixels = pixels.data();
        target.pitch = w * 4;
        target.width = w;
        target.height = h;
    }
    // at() does no bounds check, so x and y must lie inside the canvas.
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

// Each texel different, with clear, half and opaque alpha mixed in.
std::vector<uint8_t> patternPicture(int w, int h)
{
    // Colour channels vary with x and y. For alpha, (0,0) gives 0 since (x + y) % 5 == 0, (3,1)
    // gives 128 since 3 * 1 % 3 == 0, and (1,1) gives 255.
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* t = &p[(size_t(y) * w + x) * 4];
            t[0] = uint8_t(x * 37 + y * 11);
            t[1] = uint8_t(y * 29 + 7);
            t[2] = uint8_t((x ^ y) * 53);
            t[3] = (x + y) % 5 == 0 ? 0 : ((x * y) % 3 == 0 ? 128 : 255);
        }
    }
    return p;
}

// Only position, texture coordinates and alpha are set; r, g and b keep RasterVertex's defaults.
RasterVertex vertex(float x, float y, float u = 0, float v = 0, uint8_t a = 255)
{
    RasterVertex r;
    r.x = x;
    r.y = y;
    r.u = u;
    r.v = v;
    r.a = a;
    return r;
}

// Quad corners: centre, half sizes, turn (degrees); texel box (0,0)-(tw,th).
void quadCorners(float cx, float cy, float hw, float hh, float degrees, float tw, float th, RasterVertex out[4],
                 uint8_t alpha = 255)
{
    // Each local corner is rotated by the angle, then moved to the centre. At 90 degrees, the
    // corner (-hw, -hh) lands at (cx + hh, cy - hw).
    const float a = degrees * float(M_PI) / 180.f, c = std::cos(a), s = std::sin(a);
    const float local[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    // The texture corners follow the local corners' order, so (-hw, -hh) gets texel (0, 0) and
    // (hw, hh) gets (tw, th).
    const float tex[4][2] = {{0, 0}, {tw, 0}, {tw, th}, {0, th}};
    for (int i = 0; i < 4; ++i) {
        out[i] = vertex(cx + local[i][0] * c - local[i][1] * s, cy + local[i][0] * s + local[i][1] * c, tex[i][0],
                        tex[i][1], alpha);
    }
}

// drawQuad splits along q[0]–q[2], matching the six-vertex order passed to the quad cache.
void drawQuad(const RasterTarget& t, const RasterClip& clip, const RasterVertex q[4], const RasterPicture* picture,
              RasterBlend blend = RasterBlend::Over)
{
    raster::triangle(t, clip, q[0], q[1], q[2], picture, blend);
    raster::triangle(t, clip, q[0], q[2], q[3], picture, blend);
}

// "" when both canvases hold the same pixels, else where and how they differ.
std::string difference(const Canvas& a, const Canvas& b, int tolerance = 0)
{
    // count tallies pixels, not channels: the inner loop breaks at a pixel's first differing
    // channel.
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            for (int k = 0; k < 4; ++k) {
                if (std::abs(int(a.at(x, y)[k]) - int(b.at(x, y)[k])) <= tolerance) continue;
                if (count++ == 0) {
                    first = "first at " + std::to_string(x) + "," + std::to_string(y) + " channel " +
                        std::to_string(k) + ": " + std::to_string(a.at(x, y)[k]) + " vs " +
                        std::to_string(b.at(x, y)[k]);
                }
                break;
            }
        }
    }
    return count ? std::to_string(count) + " pixels differ, " + first : "";
}

TEST(SoftwareRaster, SharedEdgesAreDrawnExactlyOnce)
{
    // A half-transparent white quad over black: every pixel is untouched or
    // blended once (128); twice would give 192.
    const struct {
        float cx, cy, hw, hh, degrees;
    } cases[] = {
        {50, 50, 20, 12, 0},       {50.5f, 49.5f, 20, 12, 0}, {50.3f, 50.7f, 17.25f, 9.5f, 0}, {50, 50, 20, 12, 17},
        {51.2f, 48.9f, 25, 8, 45}, {50, 50, 20, 12, 90},      {50.25f, 50.5f, 19, 23, 133},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "quad at " << c.cx << "," << c.cy << " turned " << c.degrees);
        Canvas canvas(100, 100, 0xff000000u);
        RasterVertex q[4];
        // Texture coordinates are zero because the quad is drawn without a picture. Alpha 128
        // gives the single-blend value the check expects.
        quadCorners(c.cx, c.cy, c.hw, c.hh, c.degrees, 0, 0, q, 128);
        drawQuad(canvas.target, canvas.target.bounds(), q, nullptr);
        int covered = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                const uint8_t r = canvas.at(x, y)[0];
                // ASSERT stops the current case at the first pixel blended twice.
                ASSERT_TRUE(r == 0 || r == 128) << "pixel " << x << "," << y << " = " << int(r);
                covered += r == 128;
            }
        }
        // The quad's sides are 2hw by 2hh. In the first case, area is 960 and perimeter 128, so
        // coverage may differ by at most 64 pixels.
        const float area = 4 * c.hw * c.hh, perimeter = 4 * (c.hw + c.hh);
        EXPECT_NEAR(float(covered), area, perimeter / 2);
    }
}

TEST(SoftwareRaster, OneTexelPerPixelCopiesEqualTriangles)
{
    const int tw = 13, th = 9;
    std::vector<uint8_t> pixels = patternPicture(tw, th);
    const uint8_t tints[2][4] = {{255, 255, 255, 255}, {200, 120, 255, 180}};
    // Nearest sampling agrees at any offset off a texel boundary; bilinear at whole pixels.
    const struct {
        float x, y;
        bool linear;
    } placements[] = {{10, 7, true}, {10, 7, false}, {10.3f, 7.6f, false}, {9.75f, 6.25f, false}};
    for (const auto& place : placements) {
        for (int flip = 0; flip < 4; ++flip) {
            for (const auto& tint : tints) {
                SCOPED_TRACE(testing::Message() << "at " << place.x << "," << place.y << " flip " << flip << " linear "
                                                << place.linear << " tint alpha " << int(tint[3]));
                RasterPicture picture{pixels.data(), tw, th, place.linear};
                const bool fx = flip & 1, fy = flip & 2;
                RasterVertex q[4];
                // Flipping swaps the u ends or the v ends of the quad, and copy receives the same
                // fx and fy.
                const float u0 = fx ? tw : 0, u1 = fx ? 0 : tw, v0 = fy ? th : 0, v1 = fy ? 0 : th;
                q[0] = vertex(place.x, place.y, u0, v0);
                q[1] = vertex(place.x + tw, place.y, u1, v0);
                q[2] = vertex(place.x + tw, place.y + th, u1, v1);
                q[3] = vertex(place.x, place.y + th, u0, v1);
                for (auto& v : q) std::memcpy(&v.r, tint, 4);
                Canvas triangles(40, 30, 0xff402010u), copied(40, 30, 0xff402010u);
                drawQuad(triangles.target, triangles.target.bounds(), q, &picture);
                // The first pixel whose centre lies at or past the quad's edge. For example, 10.3
                // gives ceil(9.8) = 10, 9.75 gives 10, 7.6 gives 8, and 6.25 gives 6.
                const int left = int(std::ceil(place.x - 0.5f)), top = int(std::ceil(place.y - 0.5f));
                raster::copy(copied.target, copied.target.bounds(), picture, 0, 0, tw, th, left, top, fx, fy, tint,
                             RasterBlend::Over);
                EXPECT_EQ(difference(triangles, copied), "");
            }
        }
    }
}

TEST(SoftwareRaster, QuarterTurnShowsTheTurnedPicture)
{
    const int tw = 8, th = 5;
    std::vector<uint8_t> pixels = patternPicture(tw, th);
    // Alpha is forced to 255 so colours can be compared as drawn, without blending against the
    // black canvas.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255; // opaque: compare colours straight
    for (bool linear : {false, true}) {
        SCOPED_TRACE(linear ? "bilinear" : "nearest");
        RasterPicture picture{pixels.data(), tw, th, linear};
        // Texel (u, v) lands on pixel (x0 + th - 1 - v, y0 + u): a clockwise turn on screen.
        const float x0 = 20, y0 = 10;
        // The quad maps u down the screen and v leftwards. Texel (0,0) lands on pixel (x0 + th -
        // 1, y0) = (24, 10).
        RasterVertex q[4] = {vertex(x0 + th, y0, 0, 0), vertex(x0 + th, y0 + tw, tw, 0), vertex(x0, y0 + tw, tw, th),
                             vertex(x0, y0, 0, th)};
        Canvas canvas(40, 30);
        drawQuad(canvas.target, canvas.target.bounds(), q, &picture);
        for (int v = 0; v < th; ++v) {
            for (int u = 0; u < tw; ++u) {
                const uint8_t* got = canvas.at(int(x0) + th - 1 - v, int(y0) + u);
                const uint8_t* want = &pixels[(size_t(v) * tw + u) * 4];
                ASSERT_EQ(0, std::memcmp(got, want, 3)) << "texel " << u << "," << v;
            }
        }
    }
}

// The same drawing on RGBA32, ARGB8888 and XRGB8888 surfaces gives the same colours.
TEST(SoftwareRaster, SurfaceLayoutsAgree)
{
    const int tw = 11, th = 7;
    std::vector<uint8_t> pixels = patternPicture(tw, th);
    RasterPicture picture{pixels.data(), tw, th, true};
    const uint32_t formats[3] = {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_XRGB8888};
    std::vector<uint8_t> first;
    for (uint32_t format : formats) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, format);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 30, 60, 90, 255));
        RasterTarget t;
        // describe must accept all three formats. The same drawing then runs on each target.
        ASSERT_TRUE(RasterTarget::describe(surface, t));
        const RasterClip all = t.bounds();
        const uint8_t red[4] = {220, 40, 40, 150};
        raster::fillRect(t, all, 3, 3, 30, 20, red, RasterBlend::Over);
        RasterVertex q[4];
        quadCorners(30, 24, 14, 9, 21, float(tw), float(th), q, 230);
        drawQuad(t, all, q, &picture);
        // This copy is flipped in x and blended additively with a half-transparent red tint.
        raster::copy(t, all, picture, 0, 0, tw, th, 45, 30, true, false, red, RasterBlend::Add);
        // A kept picture made for this layout, put down twice.
        QuadRasterCache cache;
        quadCorners(20, 36, 9, 6, 33, float(tw), float(th), q);
        const RasterVertex* six[6] = {&q[0], &q[1], &q[2], &q[0], &q[2], &q[3]};
        int ox = 0, oy = 0;
        // The first sighting of a quad keeps nothing; the second returns the picture.
        EXPECT_EQ(cache.find(1, six, picture, t, ox, oy), nullptr) << "kept only when seen again";
        const QuadRasterCache::Image* image = cache.find(1, six, picture, t, ox, oy);
        ASSERT_NE(image, nullptr);
        raster::composite(t, all, image->pixels.data(), image->width, image->height, ox, oy, RasterBlend::Over);
        // The second composite is shifted by (25, -20) and blended additively, to exercise placing
        // the same image elsewhere.
        raster::composite(t, all, image->pixels.data(), image->width, image->height, ox + 25, oy - 20,
                          RasterBlend::Add);

        // Each surface is converted to RGBA32 and only R, G and B are kept, because XRGB8888
        // carries no alpha to compare.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(rgba, nullptr);
        std::vector<uint8_t> colours;
        for (int y = 0; y < 48; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < 64; ++x) colours.insert(colours.end(), row + x * 4, row + x * 4 + 3);
        }
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(surface);
        // The first format's colours become the reference for the later two.
        if (first.empty()) {
            first = colours;
        } else {
            EXPECT_EQ(first, colours);
        }
    }
}

// A kept picture put down gives the pixels drawing straight gives, within
// the rounding of premultiplied blending, for every width (the wide loop
// and its tail) and both blends.
TEST(SoftwareRaster, KeptPicturesMatchDrawingStraight)
{
    const int tw = 16, th = 16;
    std::vector<uint8_t> pixels = patternPicture(tw, th);
    RasterPicture picture{pixels.data(), tw, th, true};
    // The fixed seed draws the same 40 quads on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> pos(20, 80), size(1, 30), turn(0, 360);
    for (RasterBlend blend : {RasterBlend::Over, RasterBlend::Add}) {
        for (int i = 0; i < 40; ++i) {
            RasterVertex q[4];
            // Every third quad (i % 3 == 0) is unturned. Odd i are opaque; even i have alpha 170.
            quadCorners(pos(random), pos(random), size(random), size(random), i % 3 ? turn(random) : 0, tw, th, q,
                        uint8_t(i % 2 ? 255 : 170));
            Canvas straight(100, 100, 0xff305070u), kept(100, 100, 0xff305070u);
            const Canvas& keptView = kept;
            drawQuad(straight.target, straight.target.bounds(), q, &picture, blend);
            QuadRasterCache cache;
            const RasterVertex* six[6] = {&q[0], &q[1], &q[2], &q[0], &q[2], &q[3]};
            int ox = 0, oy = 0;
            // This first find only makes the quad seen once; its result is ignored.
            cache.find(2, six, picture, kept.target, ox, oy);
            const QuadRasterCache::Image* image = cache.find(2, six, picture, kept.target, ox, oy);
            ASSERT_NE(image, nullptr);
            raster::composite(kept.target, kept.target.bounds(), image->pixels.data(), image->width, image->height, ox,
                              oy, blend);
            // A tolerance of 2 absorbs the rounding differences of premultiplied blending.
            EXPECT_EQ(difference(straight, keptView, 2), "")
                << "quad " << i << (blend == RasterBlend::Add ? " additive" : "");
        }
    }
}

TEST(SoftwareRaster, NothingLandsOutsideTheClip)
{
    const int tw = 9, th = 9;
    std::vector<uint8_t> pixels = patternPicture(tw, th);
    RasterPicture picture{pixels.data(), tw, th, true};
    Canvas canvas(60, 60);
    // The clip is half-open: columns 17..40 and rows 11..36, matching the inside test below.
    const RasterClip clip{17, 11, 41, 37};
    const uint8_t colour[4] = {255, 255, 255, 255};
    RasterVertex q[4];
    // An 80 by 70 quad turned 30 degrees covers far more than the clip.
    quadCorners(30, 30, 40, 35, 30, tw, th, q);
    drawQuad(canvas.target, clip, q, &picture);
    drawQuad(canvas.target, clip, q, nullptr, RasterBlend::Replace);
    // The fill rectangle starts off the canvas and runs past it.
    raster::fillRect(canvas.target, clip, -5, -5, 100, 100, colour, RasterBlend::Add);
    // The copy is placed to straddle the clip's top-right corner.
    raster::copy(canvas.target, clip, picture, 0, 0, tw, th, 36, 8, false, false, colour, RasterBlend::Replace);
    // A 50 by 50 image of 200-valued bytes is placed at (5, 5), overlapping the clip on every
    // side.
    std::vector<uint8_t> image(size_t(50) * 50 * 4, 200);
    raster::composite(canvas.target, clip, image.data(), 50, 50, 5, 5, RasterBlend::Over);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            const bool inside = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
            uint32_t value;
            std::memcpy(&value, canvas.at(x, y), 4);
            if (!inside) {
                // Outside the clip every pixel must keep the all-zero fill.
                ASSERT_EQ(value, 0u) << x << "," << y;
            }
        }
    }
}

// Runaway scales, NaN and infinity from a broken transform draw nothing and
// never write outside the target.
TEST(SoftwareRaster, HostileCoordinatesAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Besides NaN and infinities, the list holds huge finite values, both signs and 3.4e38, close
    // to the float maximum.
    const float bad[] = {nan, inf, -inf, 1e9f, -1e9f, 70000.f, 3.4e38f};
    const int tw = 4, th = 4;
    std::vector<uint8_t> pixels = patternPicture(tw, th);
    RasterPicture picture{pixels.data(), tw, th, true};
    Canvas canvas(32, 32);
    QuadRasterCache cache;
    for (float b : bad) {
        // Each bad value lands in q[1].x, q[2].y and q[3].v, so positions and texture coordinates
        // are both hostile.
        RasterVertex q[4] = {vertex(1, 1, 0, 0), vertex(b, 2, tw, 0), vertex(20, b, tw, th), vertex(2, 20, 0, b)};
        drawQuad(canvas.target, canvas.target.bounds(), q, &picture);
        const RasterVertex* six[6] = {&q[0], &q[1], &q[2], &q[0], &q[2], &q[3]};
        int ox = 0, oy = 0;
        // Three finds, so a quad seen again must still give no picture.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.find(3, six, picture, canvas.target, ox, oy), nullptr);
    }
    // Degenerate: a line, a point.
    RasterVertex line[3] = {vertex(1, 1), vertex(10, 10), vertex(20, 20)};
    // These collinear points enclose zero area.
    raster::triangle(canvas.target, canvas.target.bounds(), line[0], line[1], line[2], nullptr, RasterBlend::Replace);
    raster::triangle(canvas.target, canvas.target.bounds(), line[0], line[0], line[0], &picture, RasterBlend::Over);
    // Copies that reach outside the picture are refused.
    const uint8_t white[4] = {255, 255, 255, 255};
    // Neither copy may draw, so every byte, alpha included, stays zero.
    raster::copy(canvas.target, canvas.target.bounds(), picture, 2, 2, tw, th, 0, 0, false, false, white,
                 RasterBlend::Replace);
    raster::copy(canvas.target, canvas.target.bounds(), picture, -1, 0, 2, 2, 0, 0, false, false, white,
                 RasterBlend::Replace);
    for (uint8_t byte : canvas.pixels) ASSERT_EQ(byte, 0);
}

} // namespace
