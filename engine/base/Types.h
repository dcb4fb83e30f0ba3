/*
 * Plain value types for positions, sizes, rectangles, colours, blend factors, affine transforms
 * and vertices, with the arithmetic and comparisons the engine uses on them. Comparisons come in
 * two kinds: operator== is exact, while equals accepts an absolute difference below 1e-5 in each
 * component. The colour types convert between byte and float form by dividing by 255 one way and
 * by clamping and rounding the other. The named constants are only declared here and get their
 * values in Types.cpp.
 */
#pragma once
// Geometry, colour and blend types shared by the whole engine layer.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cocos2d {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(const Vec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // The tolerance is absolute, not relative: (0, 0) equals (0.000001, 0) but not (0.0001, 0).
    bool equals(const Vec2& o) const { return std::fabs(x - o.x) < 1e-5f && std::fabs(y - o.y) < 1e-5f; }
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};
using Point = Vec2;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    Size operator*(float s) const { return {width * s, height * s}; }
    Size operator/(float s) const { return {width / s, height / s}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    bool equals(const Size& o) const
    {
        return std::fabs(width - o.width) < 1e-5f && std::fabs(height - o.height) < 1e-5f;
    }
    static const Size ZERO;
};

// origin is the minimum corner, and the max and mid getters add the size to it, so they assume a
// non-negative size.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height / 2; }
    bool containsPoint(const Vec2& p) const
    {
        // The edges are inclusive: Rect(0, 0, 10, 10) contains both (0, 0) and (10, 10).
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const
    {
        // Checks whether either rectangle lies wholly to one side of the other on either axis.
        // Because the comparisons are strict, rectangles that only touch along an edge count as
        // intersecting.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool equals(const Rect& r) const { return origin.equals(r.origin) && size.equals(r.size); }
    // An exact match, unlike equals, so rects that differ only by float rounding compare unequal
    // here.
    bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
    static const Rect ZERO;
};

struct Color4B;
struct Color4F;

struct Color3B {
    uint8_t r = 0, g = 0, b = 0;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    // Drops the alpha channel.
    explicit Color3B(const Color4B& c);
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

struct Color4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    explicit Color4B(const Color4F& c);
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }
    static const Color4B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Divides each byte by 255, so 255 becomes 1.0 and 128 becomes about 0.502.
    explicit Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    explicit Color4F(const Color3B& c, float a_ = 1.f) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(a_) {}
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    static const Color4F WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

inline Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b)
{
}
// Clamps each channel to 0..1, scales it to 0..255 and adds 0.5 so the truncating cast rounds to
// nearest: 0.5 gives 128, 1.2 gives 255, -0.1 gives 0.
inline Color4B::Color4B(const Color4F& c)
    : r(uint8_t(std::clamp(c.r, 0.f, 1.f) * 255.f + 0.5f)), g(uint8_t(std::clamp(c.g, 0.f, 1.f) * 255.f + 0.5f)),
      b(uint8_t(std::clamp(c.b, 0.f, 1.f) * 255.f + 0.5f)), a(uint8_t(std::clamp(c.a, 0.f, 1.f) * 255.f + 0.5f))
{
}

// Blend modes the renderer supports on every SDL backend. Values mirror GL
// factors so code that builds them by value still compares correctly.
struct BlendFunc {
    uint32_t src = 0x0302; // GL_SRC_ALPHA
    uint32_t dst = 0x0303; // GL_ONE_MINUS_SRC_ALPHA
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    // Any destination factor of one counts as additive, whatever the source factor is.
    bool isAdditive() const { return dst == 1; }
    static const BlendFunc DISABLE;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
};

// 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults form the identity, so a default-constructed transform leaves points unchanged.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after other: result(p) = this(other(p)).
    AffineTransform concat(const AffineTransform& o) const
    {
        // Multiplies the 2x2 parts and carries other's translation through this. E.g. with this =
        // translate (5, 0) and other = scale 2, (1, 1) maps to (2, 2) and then to (7, 2); the
        // result has a = d = 2 and tx = 5, which also maps (1, 1) to (7, 2).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    AffineTransform inverse() const
    {
        float det = a * d - b * c;
        // A singular transform has no inverse, so the identity is returned in its place.
        if (det == 0) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // Inverts the 2x2 part, then undoes the translation through it. E.g. scale 2 with tx 4
        // gives ia = id = 0.5 and a new tx of -2, so (6, 0) maps back to (1, 0).
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    static const AffineTransform IDENTITY;
};

struct Tex2F {
    float u = 0, v = 0;
};

// One vertex of a textured, tinted triangle in design coordinates (y up).
struct V2F_C4B_T2F {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

} // namespace cocos2d
