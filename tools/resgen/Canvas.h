#pragma once
// A small anti-aliased rasteriser on a float RGBA picture (premultiplied).
// Shapes are signed-distance functions (negative inside, in pixels); the
// coverage of a pixel is taken from the distance at its centre, which gives a
// one-pixel soft edge without supersampling.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace resgen {

struct Color {
    float r = 0, g = 0, b = 0, a = 1; // straight alpha, 0..1

    static Color rgb(int r, int g, int b, int a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
    // "#rrggbb" or "#rrggbbaa"; black for anything else.
    static Color parse(const std::string& text);
    Color withAlpha(float alpha) const { return {r, g, b, a * alpha}; }
    Color mix(const Color& o, float t) const;
    Color lighter(float t) const { return mix(Color{1, 1, 1, a}, t); }
    Color darker(float t) const { return mix(Color{0, 0, 0, a}, t); }
};

using Shape = std::function<float(float x, float y)>;
using Paint = std::function<Color(float x, float y)>;

// Distance functions.
Shape circle(float cx, float cy, float r);
Shape roundRect(float x, float y, float w, float h, float radius);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape segment(float x0, float y0, float x1, float y1, float halfWidth);
Shape polygon(std::vector<float> xy);
Shape ring(const Shape& s, float halfWidth);
Shape offset(const Shape& s, float by); // grows the shape by `by`
Shape unite(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape translate(const Shape& s, float dx, float dy);
// A star with n points.
Shape star(float cx, float cy, float outer, float inner, int points, float rotation = 0);

// Paints.
Paint solid(Color c);
Paint vertical(float y0, Color top, float y1, Color bottom);
Paint horizontal(float x0, Color left, float x1, Color right);
Paint radial(float cx, float cy, float r, Color inner, Color outer);

// Deterministic value noise in [0,1].
float noise2(float x, float y, uint32_t seed);
float fbm(float x, float y, uint32_t seed, int octaves);

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return _w; }
    int height() const { return _h; }

    // Covers `shape` with `paint`; `soft` widens the edge (shadows, glows).
    void fill(const Shape& shape, const Paint& paint, float soft = 1.0f);
    void fill(const Shape& shape, Color c, float soft = 1.0f) { fill(shape, solid(c), soft); }
    // Per-pixel paint over the whole picture, composited over what is there.
    void paintAll(const Paint& paint);
    // A soft drop shadow of a shape.
    void shadow(const Shape& shape, float dx, float dy, float blur, Color c);
    // Composites another canvas at (x, y), scaled by `scale`, with `opacity`.
    void draw(const Canvas& other, float x, float y, float scale = 1.0f, float opacity = 1.0f);
    // Straight-alpha RGBA bytes (picture order: rows top to bottom).
    void blendPixel(int x, int y, Color c, float coverage);
    void fromRgba(const unsigned char* rgba); // replaces the contents
    std::vector<unsigned char> rgba() const;
    Color pixel(int x, int y) const;
    void mirrorX();

private:
    int _w, _h;
    std::vector<float> _px; // premultiplied r, g, b, a
};

} // namespace resgen
