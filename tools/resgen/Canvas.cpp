/*
 * Rasterises pictures into a premultiplied float RGBA buffer. Shapes are closures that return a
 * signed distance, and they combine through min and max. Paints are closures that return a colour
 * for each sample point. Canvas::fill samples a shape at every pixel centre, turns the distance
 * into coverage and composites the paint through blendPixel; shadow and draw reuse the same
 * source-over rule. fromRgba and rgba convert between straight-alpha bytes and the premultiplied
 * store, and noise2 and fbm give repeatable textures for paints.
 */
#include "tools/resgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

float clamp01(float v)
{
    // A NaN fails both comparisons and comes back unchanged.
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // -1 marks a non-hex character, which makes parse reject the whole string.
    return -1;
}

} // namespace

// Length 7 reads three byte pairs and length 9 reads four. A wrong length, a missing '#' or any
// non-hex digit yields the default Color. For example, "#ff8000" gives v = {255, 128, 0, 255}, so
// alpha stays opaque when only three pairs are read.
Color Color::parse(const std::string& text)
{
    if (text.size() != 7 && text.size() != 9) return {};
    if (text[0] != '#') return {};
    int v[4] = {0, 0, 0, 255};
    // (size - 1) / 2 is 3 for "#rrggbb" and 4 for "#rrggbbaa".
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        const int hi = hexDigit(text[1 + i * 2]), lo = hexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return {};
        v[i] = hi * 16 + lo;
    }
    return rgb(v[0], v[1], v[2], v[3]);
}

Color Color::mix(const Color& o, float t) const
{
    // Every channel is interpolated linearly, including alpha. t is not clamped, so values outside
    // 0..1 extrapolate.
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

Shape circle(float cx, float cy, float r)
{
    // Exact Euclidean distance: negative inside, zero on the rim.
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Shape ellipse(float cx, float cy, float rx, float ry)
{
    return [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        const float k = std::sqrt(dx * dx + dy * dy);
        // The sign is right on every side, but the magnitude is only approximate off the boundary.
        // With rx=10 and ry=5 at (cx+20, cy), k=2 and the result is 5, while the true distance is
        // 10.
        return (k - 1.0f) * std::min(rx, ry);
    };
}

Shape roundRect(float x, float y, float w, float h, float radius)
{
    const float cx = x + w / 2, cy = y + h / 2;
    // The radius is capped at half the shorter side. For w=20, h=10 and radius=8, r becomes 5,
    // which gives a stadium.
    const float r = std::min(radius, std::min(w, h) / 2);
    return [=](float px, float py) {
        const float qx = std::fabs(px - cx) - (w / 2 - r);
        const float qy = std::fabs(py - cy) - (h / 2 - r);
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        // q is the offset beyond the straight inner rectangle. The hypot term measures the outside
        // part and the min term gives a negative depth inside.
        return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}

Shape segment(float x0, float y0, float x1, float y1, float halfWidth)
{
    return [=](float x, float y) {
        const float dx = x1 - x0, dy = y1 - y0;
        const float len2 = dx * dx + dy * dy;
        // Projecting onto the segment and clamping t to [0,1] gives round caps. A zero-length
        // segment becomes a circle of radius halfWidth around (x0, y0).
        float t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
        t = clamp01(t);
        return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - halfWidth;
    };
}

Shape polygon(std::vector<float> xy)
{
    // xy holds interleaved x,y pairs, and an odd trailing value is ignored. The magnitude is the
    // nearest distance to any edge, including the closing edge from the last vertex to the first.
    // An empty list stays at 1e9, so nothing is drawn.
    return [xy](float x, float y) {
        const size_t n = xy.size() / 2;
        float d = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = xy[i * 2], yi = xy[i * 2 + 1], xj = xy[j * 2], yj = xy[j * 2 + 1];
            const float ex = xj - xi, ey = yj - yi;
            const float len2 = ex * ex + ey * ey;
            float t = len2 > 0 ? ((x - xi) * ex + (y - yi) * ey) / len2 : 0;
            t = clamp01(t);
            d = std::min(d, std::hypot(x - (xi + t * ex), y - (yi + t * ey)));
            // This is an even-odd crossing test along +x. The division runs only when the edge
            // straddles y, so yj - yi is never zero there.
            if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) inside = !inside;
        }
        return inside ? -d : d;
    };
}

Shape ring(const Shape& s, float halfWidth)
{
    // A band of total width 2*halfWidth centred on the boundary of s.
    return [=](float x, float y) { return std::fabs(s(x, y)) - halfWidth; };
}

Shape offset(const Shape& s, float by)
{
    // Positive `by` grows the shape and negative shrinks it; the drawers use the negative form for
    // insets.
    return [=](float x, float y) { return s(x, y) - by; };
}

Shape unite(const Shape& a, const Shape& b)
{
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Shape subtract(const Shape& a, const Shape& b)
{
    // a minus b is a intersected with the complement of b, so b's distance is negated.
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Shape intersect(const Shape& a, const Shape& b)
{
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Shape translate(const Shape& s, float dx, float dy)
{
    // The sample point moves back by (dx, dy), so the shape appears moved forward by them.
    return [=](float x, float y) { return s(x - dx, y - dy); };
}

Shape star(float cx, float cy, float outer, float inner, int points, float rotation)
{
    std::vector<float> xy;
    for (int i = 0; i < points * 2; ++i) {
        // There are 2*points vertices π/points apart, alternating outer and inner radius. The
        // first vertex points straight up when rotation is 0. With points=5 there are 10 vertices
        // 36° apart.
        const float a = rotation - float(M_PI) / 2 + float(M_PI) * i / points;
        const float r = (i % 2 == 0) ? outer : inner;
        xy.push_back(cx + r * std::cos(a));
        xy.push_back(cy + r * std::sin(a));
    }
    return polygon(xy);
}

Paint solid(Color c)
{
    return [=](float, float) { return c; };
}

Paint vertical(float y0, Color top, float y1, Color bottom)
{
    // t is clamped, so rows above y0 get `top` and rows below y1 get `bottom`.
    return [=](float, float y) { return top.mix(bottom, clamp01((y - y0) / (y1 - y0))); };
}

Paint horizontal(float x0, Color left, float x1, Color right)
{
    return [=](float x, float) { return left.mix(right, clamp01((x - x0) / (x1 - x0))); };
}

Paint radial(float cx, float cy, float r, Color inner, Color outer)
{
    // `inner` is at the centre and `outer` applies from distance r outwards.
    return [=](float x, float y) { return inner.mix(outer, clamp01(std::hypot(x - cx, y - cy) / r)); };
}

namespace {

uint32_t hash3(int x, int y, uint32_t seed)
{
    // Unsigned arithmetic wraps, so negative lattice coordinates hash without overflow issues.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float lattice(int x, int y, uint32_t seed)
{
    // The low 16 bits scaled to [0,1].
    return float(hash3(x, y, seed) & 0xFFFF) / 65535.0f;
}

} // namespace

float noise2(float x, float y, uint32_t seed)
{
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float fbm(float x, float y, uint32_t seed, int octaves)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave gets its own seed, a frequency 2.03 times higher and half the amplitude.
        sum += amp * noise2(x, y, seed + uint32_t(i) * 7919u);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    // Dividing by the summed amplitudes keeps the result in [0,1]. With three octaves the weights
    // are 0.5, 0.25 and 0.125 over a total of 0.875.
    return sum / norm;
}

// All channels start at zero, which is fully transparent black.
Canvas::Canvas(int width, int height) : _w(width), _h(height), _px(size_t(width) * height * 4, 0.0f)
{
}

void Canvas::blendPixel(int x, int y, Color c, float coverage)
{
    // Writes outside the picture are dropped silently, so shapes may extend past the edges.
    if (x < 0 || y < 0 || x >= _w || y >= _h) return;
    const float a = clamp01(c.a * coverage);
    if (a <= 0) return;
    float* p = &_px[(size_t(y) * _w + x) * 4];
    // Source-over: straight colour times alpha is added to the premultiplied pixel scaled by (1 −
    // a).
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void Canvas::fill(const Shape& shape, const Paint& paint, float soft)
{
    for (int y = 0; y < _h; ++y) {
        for (int x = 0; x < _w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = shape(px, py);
            // Coverage is 0.5 at the boundary and ramps across `soft` pixels. soft=1 fades over d
            // from −0.5 to 0.5, and soft=4 fades over −2 to 2.
            const float cov = clamp01(0.5f - d / soft);
            if (cov <= 0) continue;
            blendPixel(x, y, paint(px, py), cov);
        }
    }
}

void Canvas::paintAll(const Paint& paint)
{
    // Every pixel has full coverage, so only the paint's own alpha decides how much shows.
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) blendPixel(x, y, paint(x + 0.5f, y + 0.5f), 1.0f);
}

void Canvas::shadow(const Shape& shape, float dx, float dy, float blur, Color c)
{
    // Coverage works out to 1 − d/blur. The shadow is opaque inside the moved outline and fades to
    // zero blur pixels outside it. It must be drawn before the shape it sits under.
    Shape moved = translate(shape, dx, dy);
    // A soft edge centred on the outline: half the blur inside, half outside.
    fill([=](float x, float y) { return moved(x, y) - blur * 0.5f; }, solid(c), blur);
}

void Canvas::draw(const Canvas& other, float x0, float y0, float scale, float opacity)
{
    // The destination footprint is the source size times scale, rounded up. The offset (x0, y0) is
    // truncated to whole pixels.
    const int w = int(std::ceil(other._w * scale)), h = int(std::ceil(other._h * scale));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Box-filtered sample of the source (nearest for scale >= 1).
            const float sx0 = x / scale, sy0 = y / scale, sx1 = (x + 1) / scale, sy1 = (y + 1) / scale;
            float acc[4] = {0, 0, 0, 0};
            int n = 0;
            // Each destination pixel averages the source pixels in [x/scale, (x+1)/scale), always
            // at least one. At scale 0.5 that is a 2×2 block. Averaging premultiplied values needs
            // no alpha weighting.
            for (int sy = int(sy0); sy < std::max(int(std::ceil(sy1)), int(sy0) + 1) && sy < other._h; ++sy)
                for (int sx = int(sx0); sx < std::max(int(std::ceil(sx1)), int(sx0) + 1) && sx < other._w; ++sx) {
                    const float* p = &other._px[(size_t(sy) * other._w + sx) * 4];
                    for (int k = 0; k < 4; ++k) acc[k] += p[k];
                    ++n;
                }
            if (n == 0) continue;
            const int tx = int(x0) + x, ty = int(y0) + y;
            if (tx < 0 || ty < 0 || tx >= _w || ty >= _h) continue;
            // Opacity scales all four premultiplied channels alike, so the composite stays
            // source-over.
            const float a = acc[3] / n * opacity;
            if (a <= 0) continue;
            float* p = &_px[(size_t(ty) * _w + tx) * 4];
            for (int k = 0; k < 3; ++k) p[k] = acc[k] / n * opacity + p[k] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        }
    }
}

// rgba must hold width*height*4 straight-alpha bytes. Each colour is premultiplied on the way in.
void Canvas::fromRgba(const unsigned char* rgba)
{
    for (size_t i = 0; i < size_t(_w) * _h; ++i) {
        const float a = rgba[i * 4 + 3] / 255.f;
        for (int k = 0; k < 3; ++k) _px[i * 4 + k] = rgba[i * 4 + k] / 255.f * a;
        _px[i * 4 + 3] = a;
    }
}

std::vector<unsigned char> Canvas::rgba() const
{
    std::vector<unsigned char> out(size_t(_w) * _h * 4);
    for (size_t i = 0; i < size_t(_w) * _h; ++i) {
        const float a = _px[i * 4 + 3];
        for (int k = 0; k < 3; ++k) {
            // Colour is un-premultiplied; a pixel with zero alpha yields black.
            const float v = a > 0 ? _px[i * 4 + k] / a : 0;
            out[i * 4 + k] = (unsigned char)std::lround(clamp01(v) * 255.f);
        }
        out[i * 4 + 3] = (unsigned char)std::lround(clamp01(a) * 255.f);
    }
    return out;
}

Color Canvas::pixel(int x, int y) const
{
    const float* p = &_px[(size_t(y) * _w + x) * 4];
    // Returns straight alpha; a transparent pixel comes back as all zeros.
    if (p[3] <= 0) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void Canvas::mirrorX()
{
    // Swaps columns across the vertical centre; with an odd width the middle column stays put.
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w / 2; ++x)
            for (int k = 0; k < 4; ++k)
                std::swap(_px[(size_t(y) * _w + x) * 4 + k], _px[(size_t(y) * _w + (_w - 1 - x)) * 4 + k]);
}

} // namespace resgen
