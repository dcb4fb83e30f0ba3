/*
 * Draws named pictograms onto a canvas by composing vector shapes. drawIcon maps a unit square
 * onto the square of side s at (ox, oy) and builds each icon from segments, polygons, circles,
 * ellipses and rounded rectangles. It combines them with union, intersection, subtraction, ring
 * and offset, then fills them in sequence with the given colour, shades of it, gradients or fixed
 * colours. rotatedEllipse supplies the tilted shape the leaf needs. An unknown name draws nothing
 * and returns false.
 */
#include "tools/resgen/Icons.h"

#include <cmath>

namespace resgen {

// Rather than tilting the ellipse, each queried point is moved to the centre and turned by -angle
// into the ellipse's own frame. With angle = π/2, the point (cx, cy + rx) maps to (rx, 0), the end
// of the rx axis, so that axis now runs along y. On this canvas y grows downward, so a positive
// angle looks clockwise.
Shape rotatedEllipse(float cx, float cy, float rx, float ry, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    Shape e = ellipse(0, 0, rx, ry);
    // Capturing by value copies the cosine, sine, centre and base ellipse, so the returned Shape
    // does not depend on this call's locals.
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        return e(dx * c + dy * s, -dx * s + dy * c);
    };
}

bool drawIcon(Canvas& cv, const std::string& name, float ox, float oy, float s, Color col)
{
    auto X = [&](float u) { return ox + u * s; };
    auto Y = [&](float v) { return oy + v * s; };
    auto L = [&](float u) { return u * s; };
    auto seg = [&](float u0, float v0, float u1, float v1, float w) {
        return segment(X(u0), Y(v0), X(u1), Y(v1), L(w));
    };
    // The list alternates u and v, so even positions go through X and odd ones through Y; {0.34,
    // 0.22, 0.78, 0.5} gives two points.
    auto poly = [&](std::initializer_list<float> uv) {
        std::vector<float> xy;
        int k = 0;
        for (float f : uv) xy.push_back((k++ % 2 == 0) ? X(f) : Y(f));
        return polygon(xy);
    };
    // Both shades are derived from col, so they follow whatever tint the caller passes.
    const Color dark = col.darker(0.35f);
    const Color light = col.lighter(0.45f);
    // Stroke width of the four arrows, in icon units.
    const float w = 0.07f;

    // Two 0.08-wide strokes join opposite corners of the inner square from 0.25 to 0.75.
    if (name == "cross") {
        cv.fill(unite(seg(0.25f, 0.25f, 0.75f, 0.75f, 0.08f), seg(0.75f, 0.25f, 0.25f, 0.75f, 0.08f)), col);
    } else if (name == "check") {
        cv.fill(unite(seg(0.2f, 0.52f, 0.42f, 0.74f, 0.08f), seg(0.42f, 0.74f, 0.8f, 0.28f, 0.08f)), col);
    } else if (name == "plus") {
        cv.fill(unite(seg(0.5f, 0.22f, 0.5f, 0.78f, 0.08f), seg(0.22f, 0.5f, 0.78f, 0.5f, 0.08f)), col);
    } else if (name == "minus") {
        cv.fill(seg(0.22f, 0.5f, 0.78f, 0.5f, 0.08f), col);
    } else if (name == "tri_right") {
        // The offset distance goes through L, so it scales with the icon like every other length.
        cv.fill(offset(poly({0.34f, 0.22f, 0.78f, 0.5f, 0.34f, 0.78f}), L(0.03f)), col);
    } else if (name == "tri_left") {
        cv.fill(offset(poly({0.66f, 0.22f, 0.22f, 0.5f, 0.66f, 0.78f}), L(0.03f)), col);
    } else if (name == "tri_down") {
        cv.fill(offset(poly({0.22f, 0.34f, 0.78f, 0.34f, 0.5f, 0.74f}), L(0.03f)), col);
    } else if (name == "tri_up") {
        cv.fill(offset(poly({0.22f, 0.66f, 0.78f, 0.66f, 0.5f, 0.26f}), L(0.03f)), col);
    } else if (name == "next_fast" || name == "prev_fast") {
        // Two 0.3-wide triangles starting at u = 0.18 and 0.48 meet at 0.48 and end at 0.78.
        // prev_fast mirrors them within the same span.
        const bool r = name == "next_fast";
        auto t = [&](float a) {
            return r ? poly({a, 0.26f, a + 0.3f, 0.5f, a, 0.74f}) : poly({a + 0.3f, 0.26f, a, 0.5f, a + 0.3f, 0.74f});
        };
        cv.fill(unite(t(0.18f), t(0.48f)), col);
    } else if (name == "first" || name == "last") {
        // last puts its triangles at 0.22 and 0.46, reaching 0.72, with the bar at 0.78. first
        // uses 0.28 and 0.52 with the bar at 0.22, which is the mirror image about u = 0.5.
        const bool r = name == "last";
        auto t = [&](float a) {
            return r ? poly({a, 0.26f, a + 0.26f, 0.5f, a, 0.74f})
                     : poly({a + 0.26f, 0.26f, a, 0.5f, a + 0.26f, 0.74f});
        };
        Shape bar = r ? seg(0.78f, 0.26f, 0.78f, 0.74f, 0.05f) : seg(0.22f, 0.26f, 0.22f, 0.74f, 0.05f);
        cv.fill(unite(unite(t(r ? 0.22f : 0.28f), t(r ? 0.46f : 0.52f)), bar), col);
    } else if (name == "arrow_left" || name == "arrow_right" || name == "arrow_up" || name == "arrow_down") {
        // This branch is entered only for these four names, so exactly one test below assigns a.
        // Each arrow is a shaft plus two head strokes that meet at the tip.
        Shape a;
        if (name == "arrow_left")
            a = unite(seg(0.25f, 0.5f, 0.78f, 0.5f, w),
                      unite(seg(0.25f, 0.5f, 0.48f, 0.27f, w), seg(0.25f, 0.5f, 0.48f, 0.73f, w)));
        if (name == "arrow_right")
            a = unite(seg(0.22f, 0.5f, 0.75f, 0.5f, w),
                      unite(seg(0.75f, 0.5f, 0.52f, 0.27f, w), seg(0.75f, 0.5f, 0.52f, 0.73f, w)));
        if (name == "arrow_up")
            a = unite(seg(0.5f, 0.25f, 0.5f, 0.78f, w),
                      unite(seg(0.5f, 0.25f, 0.27f, 0.48f, w), seg(0.5f, 0.25f, 0.73f, 0.48f, w)));
        if (name == "arrow_down")
            a = unite(seg(0.5f, 0.22f, 0.5f, 0.75f, w),
                      unite(seg(0.5f, 0.75f, 0.27f, 0.52f, w), seg(0.5f, 0.75f, 0.73f, 0.52f, w)));
        cv.fill(a, col);
    } else if (name == "to_right") {
        // Unturned it points right (from a value to the next); the lists turn
        // it a quarter clockwise, so there it points down, to the list's end.
        // The wide head against a thin shaft tells the way even when small.
        cv.fill(unite(seg(0.16f, 0.5f, 0.56f, 0.5f, 0.06f),
                      offset(poly({0.5f, 0.24f, 0.84f, 0.5f, 0.5f, 0.76f}), L(0.02f))),
                col);
    } else if (name == "magnifier") {
        // The lens ring comes first, then a translucent light disc inside it, then the handle from
        // the ring's lower right.
        cv.fill(ring(circle(X(0.42f), Y(0.42f), L(0.2f)), L(0.06f)), col);
        cv.fill(circle(X(0.42f), Y(0.42f), L(0.15f)), light.withAlpha(0.35f));
        cv.fill(seg(0.57f, 0.57f, 0.78f, 0.78f, 0.08f), col);
    } else if (name == "gear") {
        // Eight spokes at 45° steps reach 0.33 from the centre, 0.07 beyond the 0.26 disc, and
        // those ends form the teeth. The hub hole is cut from the whole union, spokes included.
        Shape g = circle(X(0.5f), Y(0.5f), L(0.26f));
        for (int k = 0; k < 8; ++k) {
            const float a = float(M_PI) * k / 4;
            g = unite(
                g, segment(X(0.5f), Y(0.5f), X(0.5f + 0.33f * std::cos(a)), Y(0.5f + 0.33f * std::sin(a)), L(0.065f)));
        }
        cv.fill(subtract(g, circle(X(0.5f), Y(0.5f), L(0.1f))), col);
    } else if (name == "envelope" || name == "envelope_open") {
        const bool open = name == "envelope_open";
        // The open flap spans v = 0.14 to 0.42 and is filled before the body, which starts at v =
        // 0.3 and is filled over it.
        if (open) cv.fill(poly({0.16f, 0.42f, 0.5f, 0.14f, 0.84f, 0.42f}), col.darker(0.2f));
        cv.fill(roundRect(X(0.16f), Y(0.3f), L(0.68f), L(0.46f), L(0.05f)), col);
        Shape v = unite(seg(0.18f, 0.33f, 0.5f, 0.56f, 0.03f), seg(0.82f, 0.33f, 0.5f, 0.56f, 0.03f));
        // Closed, the lines run from the top corners down to (0.5, 0.56). Open, they run from the
        // bottom corners up to (0.5, 0.5).
        cv.fill(open ? unite(seg(0.18f, 0.74f, 0.5f, 0.5f, 0.03f), seg(0.82f, 0.74f, 0.5f, 0.5f, 0.03f)) : v, dark);
    } else if (name == "heart" || name == "heart_broken") {
        // Circles at u = 0.36 and 0.64 with radius 0.16 span u 0.2 to 0.8. The triangle's top
        // edge, from 0.215 to 0.785 at v = 0.46, meets them there, and its point sits at v = 0.8.
        Shape h = unite(unite(circle(X(0.36f), Y(0.4f), L(0.16f)), circle(X(0.64f), Y(0.4f), L(0.16f))),
                        poly({0.215f, 0.46f, 0.785f, 0.46f, 0.5f, 0.8f}));
        // The subtracted eight-point zigzag runs from v = 0.2, above the top dip, to v = 0.82,
        // below the point, cutting a crack through the heart.
        if (name == "heart_broken")
            h = subtract(h,
                         poly({0.52f, 0.2f, 0.44f, 0.45f, 0.56f, 0.55f, 0.46f, 0.82f, 0.5f, 0.82f, 0.6f, 0.55f, 0.49f,
                               0.45f, 0.58f, 0.2f}));
        // A vertical gradient runs from a lighter shade at v = 0.25 to a darker one at v = 0.8.
        cv.fill(h, vertical(Y(0.25f), col.lighter(0.25f), Y(0.8f), col.darker(0.15f)));
    } else if (name == "phone") {
        cv.fill(roundRect(X(0.3f), Y(0.14f), L(0.4f), L(0.72f), L(0.07f)), col);
        cv.fill(roundRect(X(0.35f), Y(0.22f), L(0.3f), L(0.48f), L(0.02f)), light);
        cv.fill(circle(X(0.5f), Y(0.78f), L(0.035f)), light);
    } else if (name == "monitor") {
        cv.fill(roundRect(X(0.14f), Y(0.18f), L(0.72f), L(0.48f), L(0.05f)), col);
        cv.fill(roundRect(X(0.2f), Y(0.24f), L(0.6f), L(0.36f), L(0.02f)), light);
        cv.fill(poly({0.42f, 0.66f, 0.58f, 0.66f, 0.62f, 0.8f, 0.38f, 0.8f}), col);
    } else if (name == "clock") {
        cv.fill(circle(X(0.5f), Y(0.5f), L(0.36f)), col);
        cv.fill(circle(X(0.5f), Y(0.5f), L(0.29f)), Color::rgb(255, 250, 235));
        cv.fill(unite(seg(0.5f, 0.5f, 0.5f, 0.3f, 0.035f), seg(0.5f, 0.5f, 0.64f, 0.56f, 0.035f)), dark);
    } else if (name == "eye") {
        // Two circles of radius 0.5 centred at v = 0.8 and v = 0.2 overlap only from v = 0.3 to
        // 0.7. At v = 0.5 each centre is 0.3 away, so the half width is √(0.25 − 0.09) = 0.4 and
        // the lens runs from u = 0.1 to 0.9.
        Shape e = intersect(circle(X(0.5f), Y(0.8f), L(0.5f)), circle(X(0.5f), Y(0.2f), L(0.5f)));
        cv.fill(e, col);
        cv.fill(circle(X(0.5f), Y(0.5f), L(0.14f)), Color::rgb(255, 255, 255));
        cv.fill(circle(X(0.5f), Y(0.5f), L(0.08f)), dark);
    } else if (name == "horn" || name == "horn_big") {
        // k scales the flare. The mouth at u = 0.74 spans v = 0.5 ± 0.3k, which is 0.26 to 0.74
        // for horn and 0.2 to 0.8 for horn_big, while the neck is ±0.1k.
        const float k = name == "horn_big" ? 1.0f : 0.8f;
        cv.fill(poly({0.2f, 0.5f - 0.1f * k, 0.34f, 0.5f - 0.1f * k, 0.74f, 0.5f - 0.3f * k, 0.74f, 0.5f + 0.3f * k,
                      0.34f, 0.5f + 0.1f * k, 0.2f, 0.5f + 0.1f * k}),
                col);
        cv.fill(ring(circle(X(0.78f), Y(0.5f), L(0.1f * k)), L(0.03f)), col.darker(0.2f));
        cv.fill(seg(0.3f, 0.6f, 0.38f, 0.8f, 0.05f), col);
    } else if (name == "speaker") {
        cv.fill(poly({0.2f, 0.4f, 0.36f, 0.4f, 0.56f, 0.22f, 0.56f, 0.78f, 0.36f, 0.6f, 0.2f, 0.6f}), col);
        // Each ring around the cone tip is clipped to the strip u ≥ 0.6, which leaves only its
        // right-hand arc.
        cv.fill(intersect(ring(circle(X(0.56f), Y(0.5f), L(0.16f)), L(0.035f)),
                          poly({0.6f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.6f, 1.0f})),
                col);
        cv.fill(intersect(ring(circle(X(0.56f), Y(0.5f), L(0.28f)), L(0.035f)),
                          poly({0.6f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.6f, 1.0f})),
                col);
    } else if (name == "pencil") {
        cv.fill(seg(0.3f, 0.7f, 0.72f, 0.28f, 0.09f), col);
        cv.fill(poly({0.17f, 0.83f, 0.22f, 0.64f, 0.36f, 0.78f}), Color::rgb(240, 210, 160));
        cv.fill(seg(0.66f, 0.34f, 0.72f, 0.28f, 0.09f), Color::rgb(230, 120, 120));
    } else if (name == "padlock") {
        // The shackle ring spans v = 0.14 to 0.64. The body filled next starts at 0.42 and covers
        // the shackle's lower part.
        cv.fill(ring(roundRect(X(0.32f), Y(0.14f), L(0.36f), L(0.5f), L(0.18f)), L(0.05f)), col.darker(0.1f));
        cv.fill(roundRect(X(0.22f), Y(0.42f), L(0.56f), L(0.42f), L(0.06f)), col);
        cv.fill(unite(circle(X(0.5f), Y(0.58f), L(0.06f)), seg(0.5f, 0.6f, 0.5f, 0.72f, 0.03f)), dark);
    } else if (name == "chair") {
        cv.fill(roundRect(X(0.28f), Y(0.14f), L(0.44f), L(0.4f), L(0.06f)), col);
        cv.fill(roundRect(X(0.22f), Y(0.52f), L(0.56f), L(0.12f), L(0.04f)), col.darker(0.15f));
        cv.fill(unite(seg(0.28f, 0.64f, 0.28f, 0.86f, 0.04f), seg(0.72f, 0.64f, 0.72f, 0.86f, 0.04f)),
                col.darker(0.3f));
    } else if (name == "table") {
        cv.fill(ellipse(X(0.5f), Y(0.44f), L(0.4f), L(0.2f)), col);
        cv.fill(ellipse(X(0.5f), Y(0.42f), L(0.34f), L(0.15f)), col.lighter(0.2f));
        cv.fill(unite(seg(0.3f, 0.56f, 0.28f, 0.84f, 0.04f), seg(0.7f, 0.56f, 0.72f, 0.84f, 0.04f)), col.darker(0.3f));
    } else if (name == "flag") {
        cv.fill(seg(0.28f, 0.14f, 0.28f, 0.88f, 0.035f), dark);
        cv.fill(poly({0.3f, 0.16f, 0.8f, 0.26f, 0.62f, 0.36f, 0.8f, 0.48f, 0.3f, 0.5f}), col);
    } else if (name == "trophy" || name == "cup") {
        cv.fill(unite(ring(circle(X(0.28f), Y(0.36f), L(0.1f)), L(0.03f)),
                      ring(circle(X(0.72f), Y(0.36f), L(0.1f)), L(0.03f))),
                col.darker(0.15f));
        // The bowl is the part of a radius-0.27 circle centred at v = 0.24 that lies below v =
        // 0.2. It reaches down to about 0.51, where the stem from 0.5 begins.
        cv.fill(intersect(circle(X(0.5f), Y(0.24f), L(0.27f)), poly({0.0f, 0.2f, 1.0f, 0.2f, 1.0f, 1.0f, 0.0f, 1.0f})),
                vertical(Y(0.2f), col.lighter(0.3f), Y(0.52f), col));
        cv.fill(seg(0.5f, 0.5f, 0.5f, 0.7f, 0.05f), col.darker(0.1f));
        cv.fill(roundRect(X(0.32f), Y(0.7f), L(0.36f), L(0.12f), L(0.03f)), col.darker(0.2f));
    } else if (name == "hourglass") {
        cv.fill(unite(seg(0.26f, 0.16f, 0.74f, 0.16f, 0.045f), seg(0.26f, 0.84f, 0.74f, 0.84f, 0.045f)), dark);
        // The glass pinches to u = 0.47 to 0.53 at v = 0.5. Two sand triangles follow it, one at
        // the bottom and one still in the top bulb.
        cv.fill(poly({0.32f, 0.2f, 0.68f, 0.2f, 0.53f, 0.5f, 0.68f, 0.8f, 0.32f, 0.8f, 0.47f, 0.5f}),
                light.withAlpha(0.9f));
        cv.fill(poly({0.38f, 0.8f, 0.62f, 0.8f, 0.5f, 0.62f}), col);
        cv.fill(poly({0.4f, 0.3f, 0.6f, 0.3f, 0.5f, 0.44f}), col);
    } else if (name == "dice") {
        cv.fill(roundRect(X(0.18f), Y(0.18f), L(0.64f), L(0.64f), L(0.12f)), col);
        // Three pips on the diagonal plus the two remaining corners make the face showing five.
        for (auto p : {std::make_pair(0.34f, 0.34f), std::make_pair(0.5f, 0.5f), std::make_pair(0.66f, 0.66f),
                       std::make_pair(0.66f, 0.34f), std::make_pair(0.34f, 0.66f)})
            cv.fill(circle(X(p.first), Y(p.second), L(0.055f)), dark);
    } else if (name == "leaf") {
        // The leaf is tilted by 0.3 radians through rotatedEllipse, then gets a midrib and a stem
        // in the dark shade.
        cv.fill(rotatedEllipse(X(0.5f), Y(0.46f), L(0.2f), L(0.36f), 0.3f),
                vertical(Y(0.1f), col.lighter(0.2f), Y(0.85f), col.darker(0.2f)));
        cv.fill(seg(0.42f, 0.8f, 0.57f, 0.22f, 0.015f), dark);
        cv.fill(seg(0.42f, 0.8f, 0.38f, 0.95f, 0.02f), dark);
    } else if (name == "cloud") {
        // Three ellipses rise from a rounded bar along v = 0.56 to 0.74, and the bar flattens the
        // base.
        Shape c =
            unite(unite(ellipse(X(0.3f), Y(0.6f), L(0.2f), L(0.14f)), ellipse(X(0.5f), Y(0.48f), L(0.24f), L(0.2f))),
                  unite(ellipse(X(0.72f), Y(0.58f), L(0.2f), L(0.15f)),
                        roundRect(X(0.14f), Y(0.56f), L(0.74f), L(0.18f), L(0.09f))));
        cv.fill(c, vertical(Y(0.3f), col, Y(0.75f), col.darker(0.08f)), 3.0f);
    } else if (name == "star") {
        // Five points with outer radius 0.4 and inner radius 0.18. A thin ring of the same star is
        // filled afterwards as its outline.
        cv.fill(star(X(0.5f), Y(0.53f), L(0.4f), L(0.18f), 5),
                vertical(Y(0.1f), col.lighter(0.3f), Y(0.9f), col.darker(0.1f)));
        cv.fill(ring(star(X(0.5f), Y(0.53f), L(0.4f), L(0.18f), 5), L(0.015f)), col.darker(0.35f));
    } else if (name == "people" || name == "person") {
        // A head at v = 0.34 and a body ellipse cut off at v = 0.8 for a flat base, all sized by
        // k.
        auto figure = [&](float u, float k, Color c) {
            cv.fill(circle(X(u), Y(0.34f), L(0.12f * k)), c);
            cv.fill(intersect(ellipse(X(u), Y(0.8f), L(0.22f * k), L(0.3f * k)),
                              poly({0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.8f, 0.0f, 0.8f})),
                    c);
        };
        // people fills the smaller, darker figure at u = 0.64 first and the larger one at 0.4
        // after it, so the later fill overlaps the earlier.
        if (name == "people") {
            figure(0.64f, 0.85f, col.darker(0.2f));
            figure(0.4f, 1.0f, col);
        } else {
            figure(0.5f, 1.1f, col);
        }
    } else if (name == "chest" || name == "chest_open") {
        const bool open = name == "chest_open";
        cv.fill(roundRect(X(0.14f), Y(0.44f), L(0.72f), L(0.38f), L(0.04f)),
                vertical(Y(0.44f), col, Y(0.82f), col.darker(0.3f)));
        // Open shows gold in the mouth and a raised lid polygon, while closed draws a rounded lid.
        // The bands and the lock plate are filled after, in both cases.
        if (open) {
            cv.fill(ellipse(X(0.5f), Y(0.44f), L(0.34f), L(0.08f)), Color::rgb(255, 215, 80));
            cv.fill(poly({0.16f, 0.42f, 0.84f, 0.42f, 0.8f, 0.16f, 0.2f, 0.16f}), col.darker(0.15f));
        } else {
            cv.fill(roundRect(X(0.14f), Y(0.24f), L(0.72f), L(0.22f), L(0.1f)),
                    vertical(Y(0.24f), col.lighter(0.2f), Y(0.46f), col));
        }
        cv.fill(unite(seg(0.14f, 0.46f, 0.86f, 0.46f, 0.025f), seg(0.5f, 0.3f, 0.5f, 0.82f, 0.05f)),
                Color::rgb(230, 185, 60));
        cv.fill(roundRect(X(0.44f), Y(0.44f), L(0.12f), L(0.14f), L(0.02f)), Color::rgb(250, 215, 90));
    } else if (name == "ingot") {
        cv.fill(poly({0.12f, 0.48f, 0.3f, 0.56f, 0.7f, 0.56f, 0.88f, 0.48f, 0.76f, 0.78f, 0.24f, 0.78f}),
                vertical(Y(0.48f), col.lighter(0.3f), Y(0.78f), col.darker(0.25f)));
        cv.fill(ellipse(X(0.5f), Y(0.5f), L(0.2f), L(0.14f)), vertical(Y(0.36f), col.lighter(0.5f), Y(0.64f), col));
    } else if (name == "flower") {
        for (int k = 0; k < 5; ++k) {
            // Five petals sit 72° apart, starting at -π/2. Because v grows downward, k = 0 puts a
            // petal straight above the centre, at v = 0.28.
            const float a = float(M_PI) * 2 * k / 5 - float(M_PI) / 2;
            cv.fill(circle(X(0.5f + 0.17f * std::cos(a)), Y(0.45f + 0.17f * std::sin(a)), L(0.14f)), col);
        }
        cv.fill(circle(X(0.5f), Y(0.45f), L(0.09f)), Color::rgb(250, 210, 60));
        cv.fill(seg(0.5f, 0.6f, 0.5f, 0.9f, 0.03f), Color::rgb(60, 150, 60));
    } else if (name == "smiley") {
        // Every colour in this branch is fixed, so col has no effect on the smiley.
        cv.fill(circle(X(0.5f), Y(0.5f), L(0.36f)),
                radial(X(0.42f), Y(0.4f), L(0.45f), Color::rgb(255, 230, 90), Color::rgb(240, 170, 30)));
        cv.fill(unite(ellipse(X(0.38f), Y(0.42f), L(0.04f), L(0.07f)), ellipse(X(0.62f), Y(0.42f), L(0.04f), L(0.07f))),
                Color::rgb(90, 50, 20));
        // The mouth is the part of a radius-0.2 ring below v = 0.58, which is its lower arc.
        cv.fill(intersect(ring(circle(X(0.5f), Y(0.5f), L(0.2f)), L(0.03f)),
                          poly({0.0f, 0.58f, 1.0f, 0.58f, 1.0f, 1.0f, 0.0f, 1.0f})),
                Color::rgb(90, 50, 20));
    } else if (name == "tail") {
        // A triangle filling the upper-right half of the square, above the diagonal from (0.1,
        // 0.1) to (0.9, 0.9).
        cv.fill(poly({0.1f, 0.1f, 0.9f, 0.1f, 0.9f, 0.9f}), col);
    } else if (name == "refresh") {
        // The ring loses the wedge from the centre out to the upper-right edge, which leaves a
        // gap. The triangle filled next sits at that gap as the arrow head.
        cv.fill(intersect(ring(circle(X(0.5f), Y(0.5f), L(0.26f)), L(0.06f)),
                          subtract(poly({0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f}),
                                   poly({0.5f, 0.5f, 1.0f, 0.2f, 1.0f, 0.0f, 0.7f, 0.0f}))),
                col);
        cv.fill(poly({0.64f, 0.1f, 0.86f, 0.3f, 0.6f, 0.36f}), col);
    } else if (name == "scroll") {
        // The paper colour is fixed. The rollers and the four lines at v = 0.32, 0.44, 0.56 and
        // 0.68 take col.
        cv.fill(roundRect(X(0.22f), Y(0.2f), L(0.56f), L(0.6f), L(0.04f)), Color::rgb(250, 240, 215));
        cv.fill(unite(roundRect(X(0.16f), Y(0.14f), L(0.68f), L(0.09f), L(0.045f)),
                      roundRect(X(0.16f), Y(0.77f), L(0.68f), L(0.09f), L(0.045f))),
                col);
        for (int k = 0; k < 4; ++k)
            cv.fill(seg(0.3f, 0.32f + k * 0.12f, 0.7f, 0.32f + k * 0.12f, 0.015f), col.withAlpha(0.6f));
    } else if (name == "lectern") {
        cv.fill(circle(X(0.5f), Y(0.22f), L(0.1f)), col);
        cv.fill(intersect(ellipse(X(0.5f), Y(0.56f), L(0.2f), L(0.24f)),
                          poly({0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.56f, 0.0f, 0.56f})),
                col);
        cv.fill(poly({0.2f, 0.5f, 0.8f, 0.5f, 0.7f, 0.86f, 0.3f, 0.86f}), col.darker(0.3f));
    } else if (name == "crossed_stones") {
        // The centres are 0.3 apart (0.24 across, 0.18 down) and each radius is 0.2, so the stones
        // overlap and the white one, filled second, covers part of the black. The colours are
        // fixed, so col is not used.
        cv.fill(circle(X(0.38f), Y(0.42f), L(0.2f)),
                radial(X(0.32f), Y(0.36f), L(0.26f), Color::rgb(110, 110, 110), Color::rgb(10, 10, 10)));
        cv.fill(circle(X(0.62f), Y(0.6f), L(0.2f)),
                radial(X(0.56f), Y(0.54f), L(0.26f), Color::rgb(255, 255, 255), Color::rgb(195, 195, 190)));
    } else if (name == "half_stone") {
        cv.fill(circle(X(0.5f), Y(0.5f), L(0.36f)), Color::rgb(250, 250, 245));
        // Clipping the same disc to u ≤ 0.5 blacks out its left half, and a thin rim then outlines
        // the whole stone.
        cv.fill(intersect(circle(X(0.5f), Y(0.5f), L(0.36f)), poly({0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f})),
                Color::rgb(20, 20, 20));
        cv.fill(ring(circle(X(0.5f), Y(0.5f), L(0.36f)), L(0.015f)), Color::rgb(60, 60, 60));
    } else if (name == "question") {
        // The hook is a ring around (0.5, 0.38) minus the lower-left rectangle from u 0.1 to 0.5
        // and v 0.42 to 0.9, which opens the ring on that side.
        cv.fill(intersect(ring(circle(X(0.5f), Y(0.38f), L(0.16f)), L(0.06f)),
                          subtract(poly({0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f}),
                                   poly({0.1f, 0.42f, 0.5f, 0.42f, 0.5f, 0.9f, 0.1f, 0.9f}))),
                col);
        cv.fill(seg(0.5f, 0.54f, 0.5f, 0.62f, 0.06f), col);
        cv.fill(circle(X(0.5f), Y(0.78f), L(0.06f)), col);
    } else if (name == "chip") {
        cv.fill(circle(X(0.5f), Y(0.5f), L(0.44f)), col);
        // Eight white marks at 45° steps lie between radii 0.34 and 0.43. The inner disc of radius
        // 0.3, filled next, stays inside them and leaves them showing.
        for (int k = 0; k < 8; ++k) {
            const float a = float(M_PI) * k / 4;
            cv.fill(segment(X(0.5f + 0.34f * std::cos(a)), Y(0.5f + 0.34f * std::sin(a)), X(0.5f + 0.43f * std::cos(a)),
                            Y(0.5f + 0.43f * std::sin(a)), L(0.04f)),
                    Color::rgb(255, 255, 255).withAlpha(0.9f));
        }
        cv.fill(circle(X(0.5f), Y(0.5f), L(0.3f)), col.lighter(0.25f));
        cv.fill(ring(circle(X(0.5f), Y(0.5f), L(0.3f)), L(0.015f)), col.darker(0.4f));
    } else if (name == "male") {
        cv.fill(ring(circle(X(0.42f), Y(0.58f), L(0.2f)), L(0.06f)), col);
        // The arrow shaft runs from the ring to (0.78, 0.22), with two head strokes along the top
        // and the right side.
        cv.fill(unite(seg(0.56f, 0.44f, 0.78f, 0.22f, 0.06f),
                      unite(seg(0.78f, 0.22f, 0.58f, 0.22f, 0.06f), seg(0.78f, 0.22f, 0.78f, 0.42f, 0.06f))),
                col);
    } else if (name == "female") {
        cv.fill(ring(circle(X(0.5f), Y(0.38f), L(0.2f)), L(0.06f)), col);
        cv.fill(unite(seg(0.5f, 0.58f, 0.5f, 0.86f, 0.06f), seg(0.36f, 0.73f, 0.64f, 0.73f, 0.06f)), col);
    } else if (name == "building") {
        cv.fill(poly({0.1f, 0.4f, 0.5f, 0.14f, 0.9f, 0.4f}), col.darker(0.2f));
        // A corner radius of 0 gives a plain rectangle for the walls.
        cv.fill(roundRect(X(0.2f), Y(0.4f), L(0.6f), L(0.44f), 0), col);
        cv.fill(roundRect(X(0.42f), Y(0.56f), L(0.16f), L(0.28f), L(0.02f)), dark);
    } else {
        // Unknown name: nothing has been drawn, and the caller gets false.
        return false;
    }
    return true;
}

} // namespace resgen
