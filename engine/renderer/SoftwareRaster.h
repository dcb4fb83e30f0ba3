#pragma once
// Our own rasteriser for 32-bit surfaces. SDL's software renderer blends
// scaled, tinted and rotated pictures per pixel through generic paths; this
// one draws straight into the surface with loops made for the few cases a
// 2D scene has, and samples pictures as SDL does (bilinear unless a texture
// asks for nearest), so a scene looks the same whichever of the two draws it.
// A picture drawn one texel per pixel is put on whole pixels, so text and
// UI art stay sharp wherever their node stands.
//
// Coverage follows pixel centres with a top-left rule: two triangles sharing
// an edge never both draw a pixel on it, and never leave one out.

#include <cstdint>

struct SDL_Surface;

namespace cocos2d {

// Window pixels, origin top-left, y down.
struct RasterClip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // x1/y1 exclusive
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

struct RasterVertex {
    float x = 0, y = 0; // window pixels
    float u = 0, v = 0; // texels: texel i covers [i, i + 1)
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Straight-alpha RGBA bytes, rows top to bottom; filtered bilinearly when
// scaled or turned, or nearest-texel.
struct RasterPicture {
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    bool linear = true;
};

enum class RasterBlend { Over, Add, Replace };

// A 32-bit surface with 8-bit channels; other formats are refused.
class RasterTarget {
public:
    static bool describe(SDL_Surface* surface, RasterTarget& out);
    // A premultiplied buffer in the pixel layout of screen, as the quad
    // cache keeps them (alpha sits in the spare byte of a layout without one).
    static RasterTarget premultipliedImage(uint8_t* pixels, int width, int height, const RasterTarget& screen);
    // Where a premultiplied image for this target keeps alpha.
    int imageAlphaShift() const { return hasAlpha ? shiftA : 48 - shiftR - shiftG - shiftB; }

    uint8_t* pixels = nullptr;
    int pitch = 0, width = 0, height = 0;
    int shiftR = 0, shiftG = 8, shiftB = 16, shiftA = 24;
    bool hasAlpha = true;
    bool premultiplied = false; // only for cache images: stores instead of blending

    RasterClip bounds() const { return RasterClip{0, 0, width, height}; }
};

namespace raster {

// rect in whole pixels, straight colour.
void fillRect(const RasterTarget& target, const RasterClip& clip, int x, int y, int w, int h, const uint8_t rgba[4],
              RasterBlend blend);

// One texel per pixel: picture rectangle (sx, sy, w, h) to (dx, dy), mirrored
// as asked, modulated by a colour.
void copy(const RasterTarget& target, const RasterClip& clip, const RasterPicture& picture, int sx, int sy, int w,
          int h, int dx, int dy, bool flipX, bool flipY, const uint8_t rgba[4], RasterBlend blend);

// A triangle; picture may be null (vertex colours only). Colours and texture
// coordinates are interpolated across it; texels are taken from inside the
// box the three texture coordinates span, so atlas neighbours never bleed in.
void triangle(const RasterTarget& target, const RasterClip& clip, const RasterVertex& a, const RasterVertex& b,
              const RasterVertex& c, const RasterPicture* picture, RasterBlend blend);

// Puts a premultiplied image made for this target (RasterTarget::premultipliedImage) at (dx, dy).
void composite(const RasterTarget& target, const RasterClip& clip, const uint8_t* image, int w, int h, int dx, int dy,
               RasterBlend blend);

// Coordinates beyond this many pixels from the origin are not drawn: they
// come only from runaway scales and would overflow the edge arithmetic.
constexpr float kMaxCoordinate = 60000.f;
// Finite, within kMaxCoordinate, texture coordinates within kMaxTexel: a
// vertex the rasteriser will draw.
constexpr float kMaxTexel = 1.0e6f;
bool drawable(const RasterVertex& v);

} // namespace raster

} // namespace cocos2d
