/*
 * Draws filled rectangles, one-texel-per-pixel picture copies, coloured or textured triangles and
 * premultiplied images straight into the memory of a 32-bit target. Each public entry clips
 * against the target bounds, then withWriter picks a writer for the blend mode (or a storing
 * writer for premultiplied targets) and withLayout picks a compile-time channel layout when the
 * shifts match a known one, so each per-pixel put is inlined. Triangles are rasterised in
 * 1/256-pixel fixed point with edge functions: each row solves for its covered span, and colours
 * and texture positions are stepped from the triangle's leftmost column. composite blends images
 * built for the target, with an SSE2 four-pixel path and a scalar tail. A per-thread tint table
 * keeps the last modulation colour.
 */
#include "engine/renderer/SoftwareRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cocos2d {

// Accepts only surfaces of 4 bytes per pixel whose R, G and B channels are full 8-bit bytes. Alpha
// counts only when Amask is exactly one byte at Ashift; otherwise hasAlpha is false and shiftA is
// 0.
bool RasterTarget::describe(SDL_Surface* surface, RasterTarget& out)
{
    if (!surface || !surface->pixels || !surface->format) return false;
    const SDL_PixelFormat* f = surface->format;
    // A non-zero loss means a channel narrower than 8 bits.
    if (f->BytesPerPixel != 4 || f->Rloss || f->Gloss || f->Bloss) return false;
    if (f->Rshift % 8 || f->Gshift % 8 || f->Bshift % 8 || f->Ashift % 8) return false;
    // Resets every field, so premultiplied starts false.
    out = RasterTarget();
    out.pixels = static_cast<uint8_t*>(surface->pixels);
    out.pitch = surface->pitch;
    out.width = surface->w;
    out.height = surface->h;
    out.shiftR = f->Rshift;
    out.shiftG = f->Gshift;
    out.shiftB = f->Bshift;
    out.hasAlpha = f->Amask == 0xffu << f->Ashift;
    out.shiftA = out.hasAlpha ? f->Ashift : 0;
    return true;
}

// Rows are packed tightly (pitch = width * 4), and colour shifts are copied from screen. Alpha
// goes where imageAlphaShift says: for an XRGB screen with shifts 16, 8 and 0, that is 48 - 24 =
// 24, the unused byte.
RasterTarget RasterTarget::premultipliedImage(uint8_t* pixels, int width, int height, const RasterTarget& screen)
{
    RasterTarget t;
    t.shiftR = screen.shiftR;
    t.shiftG = screen.shiftG;
    t.shiftB = screen.shiftB;
    t.shiftA = screen.imageAlphaShift();
    t.hasAlpha = true;
    t.pixels = pixels;
    t.pitch = width * 4;
    t.width = width;
    t.height = height;
    t.premultiplied = true;
    return t;
}

namespace raster {

namespace {

// x / 255 for x <= 255 * 255, rounded as the blend equations need.
inline unsigned div255(unsigned x)
{
    // Exact at the top of the range: x = 65025 gives (65025 + 1 + 254) >> 8 = 255.
    return (x + 1 + (x >> 8)) >> 8;
}

inline unsigned mul255(unsigned a, unsigned b)
{
    return div255(a * b);
}

// Channel positions known at compile time for the layouts we meet (our
// RGBA32 surfaces, the XRGB/ARGB window surfaces); any other 32-bit layout
// takes the run-time variant. Shifts by a variable cost dearly per pixel.
template <int RS, int GS, int BS, int AS, bool ALPHA>
struct FixedLayout {
    // The shifts are template arguments, so the target is ignored; the constructor lets withWriter
    // build every layout the same way.
    explicit FixedLayout(const RasterTarget&) {}
    static constexpr bool alpha = ALPHA;
    static uint32_t pack(unsigned r, unsigned g, unsigned b, unsigned a)
    {
        // Without alpha the spare byte is written as zero, and a() reads every pixel as opaque.
        return r << RS | g << GS | b << BS | (ALPHA ? a << AS : 0u);
    }
    static unsigned r(uint32_t p) { return (p >> RS) & 255u; }
    static unsigned g(uint32_t p) { return (p >> GS) & 255u; }
    static unsigned b(uint32_t p) { return (p >> BS) & 255u; }
    static unsigned a(uint32_t p) { return ALPHA ? (p >> AS) & 255u : 255u; }
};

// Same interface as FixedLayout, but with the shifts read from the target at run time.
struct AnyLayout {
    int rs, gs, bs, as;
    bool alpha;
    explicit AnyLayout(const RasterTarget& t)
        : rs(t.shiftR), gs(t.shiftG), bs(t.shiftB), as(t.shiftA), alpha(t.hasAlpha)
    {
    }
    uint32_t pack(unsigned r, unsigned g, unsigned b, unsigned a) const
    {
        return r << rs | g << gs | b << bs | (alpha ? a << as : 0u);
    }
    unsigned r(uint32_t p) const { return (p >> rs) & 255u; }
    unsigned g(uint32_t p) const { return (p >> gs) & 255u; }
    unsigned b(uint32_t p) const { return (p >> bs) & 255u; }
    unsigned a(uint32_t p) const { return alpha ? (p >> as) & 255u : 255u; }
};

// Each writer puts one straight-alpha source pixel onto one target pixel.
template <class Layout>
struct OverWriter : Layout {
    using Layout::Layout;
    // Straight-alpha source over: colour = s*a + d*(255-a), and alpha = a + da*(255-a), each
    // divided by 255. For example, r = 255 at a = 128 over black gives div255(32640) = 128. Alpha
    // 0 leaves the pixel untouched and alpha 255 stores the source without reading it.
    void put(uint32_t* d, unsigned r, unsigned g, unsigned b, unsigned a) const
    {
        if (a == 0) return;
        if (a == 255) {
            *d = this->pack(r, g, b, 255);
            return;
        }
        const uint32_t p = *d;
        const unsigned ia = 255 - a;
        *d = this->pack(div255(r * a + this->r(p) * ia), div255(g * a + this->g(p) * ia),
                        div255(b * a + this->b(p) * ia), a + div255(this->a(p) * ia));
    }
};

// Adds each colour weighted by source alpha, saturating at 255. The target's alpha byte is kept as
// it was.
template <class Layout>
struct AddWriter : Layout {
    using Layout::Layout;
    void put(uint32_t* d, unsigned r, unsigned g, unsigned b, unsigned a) const
    {
        if (a == 0) return;
        const uint32_t p = *d;
        *d = this->pack(std::min(255u, this->r(p) + mul255(r, a)), std::min(255u, this->g(p) + mul255(g, a)),
                        std::min(255u, this->b(p) + mul255(b, a)), this->a(p));
    }
};

// Stores the source as is, alpha included, with no blending.
template <class Layout>
struct ReplaceWriter : Layout {
    using Layout::Layout;
    void put(uint32_t* d, unsigned r, unsigned g, unsigned b, unsigned a) const { *d = this->pack(r, g, b, a); }
};

// Cache images: premultiplied, written once per pixel.
struct PremultipliedWriter : AnyLayout {
    using AnyLayout::AnyLayout;
    // Used for every blend mode when the target is premultiplied. It overwrites the pixel with
    // colour scaled by alpha, so each pixel should be written once.
    void put(uint32_t* d, unsigned r, unsigned g, unsigned b, unsigned a) const
    {
        *d = pack(mul255(r, a), mul255(g, a), mul255(b, a), a);
    }
};

// The first byte of the 16-bit value 1 is 1 only on a little-endian host.
bool littleEndian()
{
    const uint16_t probe = 1;
    uint8_t first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// Calls fn with the layout type of the target.
template <class Fn>
void withLayout(const RasterTarget& t, Fn&& fn)
{
    // The alpha shift is compared only when the layout has alpha, since describe sets shiftA to 0
    // without it.
    auto is = [&](int r, int g, int b, int a, bool alpha) {
        return t.shiftR == r && t.shiftG == g && t.shiftB == b && t.hasAlpha == alpha && (!alpha || t.shiftA == a);
    };
    static const bool little = littleEndian();
    // The 0/8/16/24 layout is specialised only on little-endian hosts; elsewhere it takes
    // AnyLayout, which packs the same way.
    if (little && is(0, 8, 16, 24, true)) {
        fn(FixedLayout<0, 8, 16, 24, true>(t));
    } else if (is(16, 8, 0, 24, true)) {
        fn(FixedLayout<16, 8, 0, 24, true>(t));
    } else if (is(16, 8, 0, 0, false)) {
        fn(FixedLayout<16, 8, 0, 0, false>(t));
    } else {
        fn(AnyLayout(t));
    }
}

// fn is instantiated once per writer and layout pair. A blend mode other than Add or Replace falls
// to Over.
template <class Fn>
void withWriter(const RasterTarget& target, RasterBlend blend, Fn&& fn)
{
    if (target.premultiplied) {
        fn(PremultipliedWriter(target));
        return;
    }
    withLayout(target, [&](const auto& layout) {
        using Layout = std::decay_t<decltype(layout)>;
        switch (blend) {
        case RasterBlend::Add: fn(AddWriter<Layout>(target)); break;
        case RasterBlend::Replace: fn(ReplaceWriter<Layout>(target)); break;
        default: fn(OverWriter<Layout>(target)); break;
        }
    });
}

// Widens to size_t before multiplying so y * pitch cannot overflow int. Callers pass only rows
// inside the target.
inline uint32_t* rowOf(const RasterTarget& t, int y)
{
    return reinterpret_cast<uint32_t*>(t.pixels + size_t(y) * size_t(t.pitch));
}

// The result may be empty (x0 >= x1 or y0 >= y1), and callers check this with empty().
RasterClip intersect(const RasterClip& a, const RasterClip& b)
{
    return RasterClip{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// channel * modulation / 255 for every channel value. Neighbouring draws
// usually share a colour, so the last table is kept.
struct TintTable {
    // t[c][v] = mul255(v, rgba[c]), one 256-entry table per channel.
    uint8_t t[4][256];
};

// Rebuilds the tables only when the four colour bytes differ from the last call on this thread.
// filled keeps the first call from matching the initial key. The reference stays valid until the
// same thread asks for a different colour, so callers finish using it before the next call.
const TintTable& tintTable(const uint8_t rgba[4])
{
    static thread_local TintTable table;
    static thread_local uint32_t key = 0;
    static thread_local bool filled = false;
    uint32_t k;
    std::memcpy(&k, rgba, 4);
    if (!filled || k != key) {
        for (int c = 0; c < 4; ++c) {
            for (unsigned v = 0; v < 256; ++v) table.t[c][v] = uint8_t(mul255(v, rgba[c]));
        }
        key = k;
        filled = true;
    }
    return table;
}

// Opaque white modulation is the identity, so callers skip the tables for it.
bool isWhite(const uint8_t rgba[4])
{
    return rgba[0] == 255 && rgba[1] == 255 && rgba[2] == 255 && rgba[3] == 255;
}

// Floor and ceiling of n / d for d > 0.
inline int64_t floorDiv(int64_t n, int64_t d)
{
    // C++ division truncates toward zero. For -7 / 2, q = -3 with a remainder, and n < 0, so the
    // result is -4. ceilDiv(7, 2) likewise turns 3 into 4.
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

inline int64_t ceilDiv(int64_t n, int64_t d)
{
    int64_t q = n / d;
    return (n % d != 0 && n > 0) ? q + 1 : q;
}

constexpr int kSubBits = 8; // vertex positions snap to 1/256 pixel
constexpr int64_t kOne = int64_t(1) << kSubBits;
// Half a pixel in subunits, added to reach pixel centres.
constexpr int64_t kHalf = kOne / 2;

// Edge P->Q of a triangle whose area is positive: E >= 0 inside. Pixels
// exactly on the edge belong to it only when it is a top or a left edge.
struct Edge {
    int64_t px, py, dx, dy, bias;
    void set(int64_t ax, int64_t ay, int64_t bx, int64_t by)
    {
        px = ax;
        py = ay;
        dx = bx - ax;
        dy = by - ay;
        const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        bias = topLeft ? 0 : -1;
    }
    int64_t at(int64_t x, int64_t y) const { return dx * (y - py) - dy * (x - px); }
    int64_t stepX() const { return -dy * kOne; }
};

#if defined(__GNUC__)
#define QP_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define QP_ALWAYS_INLINE inline
#endif

// Texture positions during a span: texels with 32 fractional bits.
constexpr int kTexelBits = 32;

// Positions step by whole-number adds that may wrap on slivers with huge
// texture gradients (unsigned, so wrapping is defined); whatever they land
// on is clamped into the texel box.
inline uint64_t toTexelFixed(double texels)
{
    // 32 fractional bits, so 1.5 texels becomes 6442450944. Clamping to 4e18 keeps llround inside
    // int64. A negative value converts to uint64 modularly and reads back as negative through the
    // int64 casts in fetch.
    const double limit = 4.0e18;
    return uint64_t(std::llround(std::clamp(texels * double(int64_t(1) << kTexelBits), -limit, limit)));
}

// The whole texel under a fixed-point position, clamped to [lo, hi].
inline int texelIndex(int64_t whole, int lo, int hi)
{
    return int(std::clamp<int64_t>(whole, lo, hi));
}

inline uint32_t load32(const uint8_t* p)
{
    uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

// (x * (256 - w) + y * w) / 256 on all four bytes at once, w in 0..256.
QP_ALWAYS_INLINE uint32_t lerpBytes(uint32_t x, uint32_t y, unsigned w)
{
    // Red/blue and green/alpha bytes are split into 0x00ff00ff lanes so each 8-bit product has
    // room. A lane sum is at most 255 * 256, which fits below the next lane. w = 0 gives x and w =
    // 256 gives y.
    const uint32_t rb = (((x & 0xff00ffu) * (256 - w) + (y & 0xff00ffu) * w) >> 8) & 0xff00ffu;
    const uint32_t ga = (((x >> 8) & 0xff00ffu) * (256 - w) + ((y >> 8) & 0xff00ffu) * w) & 0xff00ff00u;
    return rb | ga;
}

// The texels a triangle may read: inside the box its texture coordinates span.
struct TexelBox {
    // stride is bytes per picture row; the four bounds are inclusive texel indices.
    const uint8_t* pixels;
    size_t stride;
    int uMin, uMax, vMin, vMax;
};

// The texel (bytes as in the picture) at fixed-point (u, v): nearest, or
// bilinear between the four texels whose centres surround it.
template <bool Linear>
QP_ALWAYS_INLINE uint32_t fetch(const TexelBox& box, uint64_t uFixed, uint64_t vFixed)
{
    if (!Linear) {
        // The arithmetic shift keeps wrapped or negative positions negative, so the clamp sends
        // them to the box edge.
        const int x = texelIndex(int64_t(uFixed) >> kTexelBits, box.uMin, box.uMax);
        const int y = texelIndex(int64_t(vFixed) >> kTexelBits, box.vMin, box.vMax);
        return load32(box.pixels + size_t(y) * box.stride + size_t(x) * 4);
    }
    // Centres sit at i + 0.5; weights in 1/256 steps, rounded (interpolation
    // may land a hair short of a centre).
    const uint64_t shift = (uint64_t(1) << (kTexelBits - 1)) - (uint64_t(1) << (kTexelBits - 9));
    const int64_t su = int64_t(uFixed - shift) >> (kTexelBits - 8), sv = int64_t(vFixed - shift) >> (kTexelBits - 8);
    // Allowing one texel beyond the box keeps weights meaningful at its edges before the pair is
    // folded back inside.
    const int x0 = texelIndex(su >> 8, box.uMin - 1, box.uMax + 1),
              y0 = texelIndex(sv >> 8, box.vMin - 1, box.vMax + 1);
    const unsigned wx = unsigned(su & 255), wy = unsigned(sv & 255);
    int xa = x0, xb = x0 + 1, ya = y0, yb = y0 + 1;
    // At or past a box edge, both neighbours clamp into the box. x0 = uMax gives xa = xb = uMax,
    // so the sample repeats the edge texel instead of reading outside.
    if (x0 < box.uMin || x0 >= box.uMax) {
        xa = std::clamp(x0, box.uMin, box.uMax);
        xb = std::clamp(x0 + 1, box.uMin, box.uMax);
    }
    if (y0 < box.vMin || y0 >= box.vMax) {
        ya = std::clamp(y0, box.vMin, box.vMax);
        yb = std::clamp(y0 + 1, box.vMin, box.vMax);
    }
    const uint8_t* top = box.pixels + size_t(ya) * box.stride;
    const uint8_t* bottom = box.pixels + size_t(yb) * box.stride;
    const uint32_t upper = lerpBytes(load32(top + size_t(xa) * 4), load32(top + size_t(xb) * 4), wx);
    const uint32_t lower = lerpBytes(load32(bottom + size_t(xa) * 4), load32(bottom + size_t(xb) * 4), wx);
    return lerpBytes(upper, lower, wy);
}

// A span of one colour over a picture: the common case, kept tight.
template <bool Linear, class Writer>
void texturedSpan(const Writer& writer, uint32_t* d, uint32_t* end, const TexelBox& box, uint64_t u, uint64_t du,
                  uint64_t v, uint64_t dv, const TintTable* tint)
{
    // Texel bytes are in picture order R, G, B, A. A null tint means the colour is white.
    for (; d < end; ++d, u += du, v += dv) {
        const uint32_t texel = fetch<Linear>(box, u, v);
        uint8_t t[4];
        std::memcpy(t, &texel, 4);
        if (tint) {
            writer.put(d, tint->t[0][t[0]], tint->t[1][t[1]], tint->t[2][t[2]], tint->t[3][t[3]]);
        } else {
            writer.put(d, t[0], t[1], t[2], t[3]);
        }
    }
}

// The caller's v array may be reordered here to make the area positive. The writer receives
// straight-alpha values: the texel, the vertex colour, or their product.
template <class Writer>
void fillTriangle(const Writer& writer, const RasterTarget& target, const RasterClip& clip, const RasterVertex* v[3],
                  const RasterPicture* picture)
{
    // Snapping to 1/256 pixel keeps the edge tests exact integers. Coordinates limited by drawable
    // keep these products well inside int64.
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = std::llround(double(v[i]->x) * double(kOne));
        Y[i] = std::llround(double(v[i]->y) * double(kOne));
    }
    // Twice the signed area in squared subunits; its sign gives the winding.
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    // Swapping two vertices flips the winding, so inside is E >= 0 on every edge.
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }
    float minX = std::min({v[0]->x, v[1]->x, v[2]->x}), maxX = std::max({v[0]->x, v[1]->x, v[2]->x});
    float minY = std::min({v[0]->y, v[1]->y, v[2]->y}), maxY = std::max({v[0]->y, v[1]->y, v[2]->y});
    // The bounding box is widened by one pixel on the right and bottom because the clip ends are
    // exclusive.
    const int xs = std::max(clip.x0, int(std::floor(minX))), xe = std::min(clip.x1, int(std::ceil(maxX)) + 1);
    const int ys = std::max(clip.y0, int(std::floor(minY))), ye = std::min(clip.y1, int(std::ceil(maxY)) + 1);
    if (xs >= xe || ys >= ye) return;

    Edge e[3]; // e[i] is zero on the side opposite vertex i
    e[0].set(X[1], Y[1], X[2], Y[2]);
    e[1].set(X[2], Y[2], X[0], Y[0]);
    e[2].set(X[0], Y[0], X[1], Y[1]);

    // Interpolation: value = v0 + w1 * (v1 - v0) + w2 * (v2 - v0), w = E / area.
    const double inv = 1.0 / double(area);
    // d1 and d2 are the change of a value per unit of E1 and E2, with w = E / area as in the
    // formula above.
    auto gradient = [&](float a0, float a1, float a2, double& d1, double& d2) {
        d1 = double(a1 - a0) * inv;
        d2 = double(a2 - a0) * inv;
    };
    double du1 = 0, du2 = 0, dv1 = 0, dv2 = 0;
    int uMin = 0, uMax = 0, vMin = 0, vMax = 0;
    if (picture) {
        gradient(v[0]->u, v[1]->u, v[2]->u, du1, du2);
        gradient(v[0]->v, v[1]->v, v[2]->v, dv1, dv2);
        // Texels from inside the box the texture coordinates span.
        const float eps = 1.f / 512.f;
        float lo = std::min({v[0]->u, v[1]->u, v[2]->u}), hi = std::max({v[0]->u, v[1]->u, v[2]->u});
        uMin = std::max(0, int(std::floor(lo + eps)));
        uMax = std::min(picture->width - 1, std::max(uMin, int(std::ceil(hi - eps)) - 1));
        lo = std::min({v[0]->v, v[1]->v, v[2]->v});
        hi = std::max({v[0]->v, v[1]->v, v[2]->v});
        vMin = std::max(0, int(std::floor(lo + eps)));
        vMax = std::min(picture->height - 1, std::max(vMin, int(std::ceil(hi - eps)) - 1));
        // If the coordinates lie beyond the picture, the size clamp can drop uMax below uMin;
        // lowering uMin keeps the box at least one texel.
        uMin = std::min(uMin, uMax);
        vMin = std::min(vMin, vMax);
    }
    const TexelBox box{
        picture ? picture->pixels : nullptr, picture ? size_t(picture->width) * 4 : 0, uMin, uMax, vMin, vMax};
    // The triangle is flat when all three vertices share the same four colour bytes.
    const bool flat = std::memcmp(&v[0]->r, &v[1]->r, 4) == 0 && std::memcmp(&v[0]->r, &v[2]->r, 4) == 0;
    const uint8_t flatColor[4] = {v[0]->r, v[0]->g, v[0]->b, v[0]->a};
    // The tint table is used only for a flat, textured, non-white triangle; otherwise tint is
    // null.
    const TintTable* tint = picture && flat && !isWhite(flatColor) ? &tintTable(flatColor) : nullptr;
    double dc1[4] = {0, 0, 0, 0}, dc2[4] = {0, 0, 0, 0};
    if (!flat) {
        gradient(v[0]->r, v[1]->r, v[2]->r, dc1[0], dc2[0]);
        gradient(v[0]->g, v[1]->g, v[2]->g, dc1[1], dc2[1]);
        gradient(v[0]->b, v[1]->b, v[2]->b, dc1[2], dc2[2]);
        gradient(v[0]->a, v[1]->a, v[2]->a, dc1[3], dc2[3]);
    }
    const double base[4] = {double(v[0]->r), double(v[0]->g), double(v[0]->b), double(v[0]->a)};
    // Change in E1 and E2 for one pixel step in x.
    const int64_t step1 = e[1].stepX(), step2 = e[2].stepX();
    // Values are interpolated from the triangle's own left edge, never from
    // the clip's, so a pixel comes out the same however the triangle is clipped
    // (a window redrawn in pieces must equal one drawn whole).
    const int anchorX = int(std::floor(minX));
    const int64_t anchorPx = int64_t(anchorX) * kOne + kHalf;

    for (int y = ys; y < ye; ++y) {
        const int64_t py = int64_t(y) * kOne + kHalf;
        const int64_t px = int64_t(xs) * kOne + kHalf;
        // k counts pixels from xs; each edge needs value + k * step >= 0. A rising edge bounds k
        // from below and a falling one from above. Example: value = -300 and step = 256 give kMin
        // = ceil(300 / 256) = 2. A zero step means a horizontal edge, which either keeps or drops
        // the whole row.
        int64_t kMin = 0, kMax = xe - xs - 1;
        for (const Edge& edge : e) {
            const int64_t value = edge.at(px, py) + edge.bias;
            const int64_t step = edge.stepX();
            if (step > 0) {
                kMin = std::max(kMin, ceilDiv(-value, step));
            } else if (step < 0) {
                kMax = std::min(kMax, floorDiv(value, -step));
            } else if (value < 0) {
                kMax = -1;
            }
        }
        if (kMin > kMax) continue;
        // Edge values at the anchor column's centre on this row; every interpolated value starts
        // here.
        const double w1 = double(e[1].at(anchorPx, py)), w2 = double(e[2].at(anchorPx, py));
        // Pixels from the anchor column to the first drawn one; it scales the per-pixel steps.
        const int64_t fromAnchor = int64_t(xs) + kMin - anchorX;
        uint32_t* d = rowOf(target, y) + xs + kMin;
        uint32_t* end = rowOf(target, y) + xs + kMax + 1;
        uint64_t u = 0, du = 0, tv = 0, dv = 0;
        if (picture) {
            du = toTexelFixed(double(step1) * du1 + double(step2) * du2);
            dv = toTexelFixed(double(step1) * dv1 + double(step2) * dv2);
            // The uint64 multiply and add wrap modularly, and fetch clamps whatever position
            // results.
            u = toTexelFixed(double(v[0]->u) + w1 * du1 + w2 * du2) + uint64_t(fromAnchor) * du;
            tv = toTexelFixed(double(v[0]->v) + w1 * dv1 + w2 * dv2) + uint64_t(fromAnchor) * dv;
        }
        if (flat) {
            if (!picture) {
                for (; d < end; ++d) writer.put(d, flatColor[0], flatColor[1], flatColor[2], flatColor[3]);
            } else if (picture->linear) {
                texturedSpan<true>(writer, d, end, box, u, du, tv, dv, tint);
            } else {
                texturedSpan<false>(writer, d, end, box, u, du, tv, dv, tint);
            }
            continue;
        }
        // Colours that change across the triangle (gradients).
        double c0[4], dcx[4];
        for (int k = 0; k < 4; ++k) {
            // The + 0.5 makes the conversion to unsigned round instead of truncate.
            c0[k] = base[k] + w1 * dc1[k] + w2 * dc2[k] + 0.5;
            dcx[k] = double(step1) * dc1[k] + double(step2) * dc2[k];
        }
        for (int64_t n = fromAnchor; d < end; ++d, ++n) {
            double c[4];
            for (int k = 0; k < 4; ++k) c[k] = c0[k] + double(n) * dcx[k];
            // The clamp keeps each channel in 0..255; the + 0.5 alone can reach 255.5.
            unsigned r = unsigned(std::clamp(c[0], 0.0, 255.0));
            unsigned g = unsigned(std::clamp(c[1], 0.0, 255.0));
            unsigned b = unsigned(std::clamp(c[2], 0.0, 255.0));
            unsigned a = unsigned(std::clamp(c[3], 0.0, 255.0));
            if (picture) {
                const uint32_t texel = picture->linear ? fetch<true>(box, u, tv) : fetch<false>(box, u, tv);
                uint8_t t[4];
                std::memcpy(t, &texel, 4);
                u += du;
                tv += dv;
                // Texel channel times interpolated vertex channel, / 255.
                r = mul255(t[0], r), g = mul255(t[1], g), b = mul255(t[2], b), a = mul255(t[3], a);
            }
            writer.put(d, r, g, b, a);
        }
    }
}

// One row of premultiplied pixels over the target: d = s + d * (255 - a) / 255
// on every byte (the alpha byte included, which gives a + da * (255 - a) / 255).
void compositeOverRow(const uint32_t* s, uint32_t* d, uint32_t* end, int alphaShift)
{
#if defined(__SSE2__)
    // Works on four pixels at a time; expects a premultiplied image whose colour bytes never
    // exceed its alpha, so the byte sums below stay within 255 (byte adds wrap).
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xffu << alphaShift));
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i all = _mm_set1_epi32(-1);
    const __m128i shift = _mm_cvtsi32_si128(alphaShift);
    for (; end - d >= 4; d += 4, s += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i alpha = _mm_and_si128(src, alphaMask);
        // All four source alphas zero: the target is unchanged.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) continue;
        // All four opaque: the source replaces the target.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), src);
            continue;
        }
        // Moves each alpha to the low byte and copies it into all four bytes of its pixel.
        __m128i a = _mm_srl_epi32(alpha, shift);
        a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
        a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        // XOR with all ones gives 255 - a in every byte.
        const __m128i ia = _mm_xor_si128(a, all);
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi8(ia, zero));
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi8(ia, zero));
        // Per 16-bit lane, the same rounding as div255: (x + 1 + (x >> 8)) >> 8.
        lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, ones), _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, ones), _mm_srli_epi16(hi, 8)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_add_epi8(src, _mm_packus_epi16(lo, hi)));
    }
#endif
    // Finishes the last one to three pixels, or the whole row without SSE2.
    for (; d < end; ++d, ++s) {
        const uint32_t p = *s;
        const unsigned a = (p >> alphaShift) & 255u;
        if (a == 0) continue;
        if (a == 255) {
            *d = p;
            continue;
        }
        const unsigned ia = 255 - a;
        const uint32_t q = *d;
        uint32_t out = 0;
        // Each byte, alpha included, becomes s + d * (255 - a) / 255.
        for (int k = 0; k < 32; k += 8) out |= (((p >> k) & 255u) + div255(((q >> k) & 255u) * ia)) << k;
        *d = out;
    }
}

// Additive: d + s per colour byte, saturating; the target keeps its alpha.
void compositeAddRow(const uint32_t* s, uint32_t* d, uint32_t* end, uint32_t alphaMask)
{
    // Colour bytes are not scaled by alpha here, as the image is already premultiplied. Pixels
    // with zero alpha are skipped.
    for (; d < end; ++d, ++s) {
        const uint32_t p = *s;
        if ((p & alphaMask) == 0) continue;
        const uint32_t q = *d;
        uint32_t out = q & alphaMask;
        for (int k = 0; k < 32; k += 8) {
            // Skips the alpha byte so the target keeps its own alpha.
            if ((0xffu << k) == alphaMask) continue;
            out |= std::min(255u, ((p >> k) & 255u) + ((q >> k) & 255u)) << k;
        }
        *d = out;
    }
}

} // namespace

// Also rejects NaN and infinity, which would break llround and the fixed-point edge values.
bool drawable(const RasterVertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v) &&
        std::fabs(v.x) <= kMaxCoordinate && std::fabs(v.y) <= kMaxCoordinate && std::fabs(v.u) <= kMaxTexel &&
        std::fabs(v.v) <= kMaxTexel;
}

// A negative or zero w or h yields an empty area and draws nothing.
void fillRect(const RasterTarget& target, const RasterClip& clip, int x, int y, int w, int h, const uint8_t rgba[4],
              RasterBlend blend)
{
    const RasterClip area = intersect(intersect(clip, target.bounds()), RasterClip{x, y, x + w, y + h});
    if (area.empty()) return;
    // When no blending is needed (Replace, or opaque Over on a straight target), every pixel gets
    // the same packed value, so rows are filled directly.
    if (!target.premultiplied && (blend == RasterBlend::Replace || (blend == RasterBlend::Over && rgba[3] == 255))) {
        const uint32_t p = AnyLayout(target).pack(rgba[0], rgba[1], rgba[2], rgba[3]);
        for (int row = area.y0; row < area.y1; ++row)
            std::fill(rowOf(target, row) + area.x0, rowOf(target, row) + area.x1, p);
        return;
    }
    withWriter(target, blend, [&](const auto& writer) {
        for (int row = area.y0; row < area.y1; ++row) {
            uint32_t* d = rowOf(target, row);
            for (int col = area.x0; col < area.x1; ++col) writer.put(d + col, rgba[0], rgba[1], rgba[2], rgba[3]);
        }
    });
}

// The source rectangle must lie wholly inside the picture, or nothing is drawn.
void copy(const RasterTarget& target, const RasterClip& clip, const RasterPicture& picture, int sx, int sy, int w,
          int h, int dx, int dy, bool flipX, bool flipY, const uint8_t rgba[4], RasterBlend blend)
{
    if (!picture.pixels || sx < 0 || sy < 0 || w <= 0 || h <= 0 || sx + w > picture.width || sy + h > picture.height)
        return;
    const RasterClip area = intersect(intersect(clip, target.bounds()), RasterClip{dx, dy, dx + w, dy + h});
    if (area.empty()) return;
    const bool white = isWhite(rgba);
    const TintTable* tint = white ? nullptr : &tintTable(rgba);
    const int step = flipX ? -1 : 1;
    withWriter(target, blend, [&](const auto& writer) {
        for (int row = area.y0; row < area.y1; ++row) {
            // Row offset into the destination area, mirrored within the h rows when flipY.
            const int srcRow = sy + (flipY ? h - 1 - (row - dy) : row - dy);
            // With flipX the walk starts from the mirrored column and steps left. w = 10 and an
            // offset of 3 give column 6.
            const int firstCol = flipX ? w - 1 - (area.x0 - dx) : area.x0 - dx;
            const uint8_t* s = picture.pixels + (size_t(srcRow) * size_t(picture.width) + size_t(sx + firstCol)) * 4;
            uint32_t* d = rowOf(target, row) + area.x0;
            uint32_t* end = rowOf(target, row) + area.x1;
            if (white) {
                for (; d < end; ++d, s += step * 4) writer.put(d, s[0], s[1], s[2], s[3]);
            } else {
                for (; d < end; ++d, s += step * 4) {
                    writer.put(d, tint->t[0][s[0]], tint->t[1][s[1]], tint->t[2][s[2]], tint->t[3][s[3]]);
                }
            }
        }
    });
}

// Vertices that drawable refuses, and pictures with no pixels or size, draw nothing.
void triangle(const RasterTarget& target, const RasterClip& clip, const RasterVertex& a, const RasterVertex& b,
              const RasterVertex& c, const RasterPicture* picture, RasterBlend blend)
{
    if (!drawable(a) || !drawable(b) || !drawable(c)) return;
    if (picture && (!picture->pixels || picture->width <= 0 || picture->height <= 0)) return;
    const RasterClip area = intersect(clip, target.bounds());
    if (area.empty()) return;
    const RasterVertex* v[3] = {&a, &b, &c};
    withWriter(target, blend, [&](const auto& writer) { fillTriangle(writer, target, area, v, picture); });
}

// Image rows are packed at w * 4 bytes in the target's layout. Premultiplied targets are refused.
// Any blend other than Add composites over.
void composite(const RasterTarget& target, const RasterClip& clip, const uint8_t* image, int w, int h, int dx, int dy,
               RasterBlend blend)
{
    if (!image || w <= 0 || h <= 0 || target.premultiplied) return;
    const RasterClip area = intersect(intersect(clip, target.bounds()), RasterClip{dx, dy, dx + w, dy + h});
    if (area.empty()) return;
    // The image is in the target's layout, so every byte blends alike.
    const int alphaShift = target.imageAlphaShift();
    const uint32_t alphaMask = 0xffu << alphaShift;
    for (int row = area.y0; row < area.y1; ++row) {
        const uint32_t* s =
            reinterpret_cast<const uint32_t*>(image) + size_t(row - dy) * size_t(w) + size_t(area.x0 - dx);
        uint32_t* d = rowOf(target, row) + area.x0;
        uint32_t* end = rowOf(target, row) + area.x1;
        if (blend == RasterBlend::Add) {
            compositeAddRow(s, d, end, alphaMask);
        } else {
            compositeOverRow(s, d, end, alphaShift);
        }
    }
}

} // namespace raster

} // namespace cocos2d
