/*
 * Draws one resource picture from an Entry. draw runs drawBase, which dispatches on the recipe
 * name to a background painter. Then draw checks that any icon and every text character can be
 * drawn, drawOverlays adds the icon and up to two text lines, and the picture is mirrored last
 * when asked. Each recipe reads its keys through Entry's num, str, color and has, so a missing key
 * falls back to a fixed default. A failure fills `error` with the entry's `where` prefix and
 * returns false, and drawing stops there. drawStone, drawBoard and glossyShape are shared by
 * several recipes.
 */
#include "tools/resgen/FrameDrawer.h"

#include "common/BracketLayout.h"

#include "tools/resgen/Emoticons.h"
#include "tools/resgen/Icons.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace resgen {

namespace {

const Color kWhite = Color::rgb(255, 255, 255);
const Color kBlack = Color::rgb(0, 0, 0);

Shape box(float x, float y, float w, float h)
{
    // A square-cornered rectangle is a roundRect with zero radius.
    return roundRect(x, y, w, h, 0);
}

} // namespace

// colour 0 is the dark stone, 1 the light stone with a thin edge ring, and anything else a flat
// grey. Every layer, the shadow included, is scaled by alpha, so a faint stone keeps its shading.
void FrameDrawer::drawStone(Canvas& c, float cx, float cy, float r, int colour, float alpha)
{
    // The shadow falls down and to the right, blurred over 0.22r.
    c.shadow(circle(cx, cy, r), r * 0.06f, r * 0.12f, r * 0.22f, kBlack.withAlpha(0.45f * alpha));
    if (colour == 0) {
        c.fill(circle(cx, cy, r),
               radial(cx - r * 0.35f, cy - r * 0.4f, r * 1.45f, Color::rgb(120, 120, 124).withAlpha(alpha),
                      Color::rgb(8, 8, 10).withAlpha(alpha)));
        // A soft tilted highlight at the upper left, blurred over a quarter of the radius.
        c.fill(rotatedEllipse(cx - r * 0.32f, cy - r * 0.42f, r * 0.32f, r * 0.17f, -0.6f),
               kWhite.withAlpha(0.28f * alpha), r * 0.25f);
    } else if (colour == 1) {
        c.fill(circle(cx, cy, r),
               radial(cx - r * 0.3f, cy - r * 0.35f, r * 1.5f, Color::rgb(255, 255, 255).withAlpha(alpha),
                      Color::rgb(196, 194, 186).withAlpha(alpha)));
        c.fill(ring(circle(cx, cy, r - 0.5f), 0.6f), Color::rgb(150, 146, 138).withAlpha(0.6f * alpha));
        c.fill(rotatedEllipse(cx - r * 0.3f, cy - r * 0.4f, r * 0.3f, r * 0.16f, -0.6f), kWhite.withAlpha(0.8f * alpha),
               r * 0.25f);
    } else {
        c.fill(circle(cx, cy, r),
               radial(cx - r * 0.3f, cy - r * 0.35f, r * 1.5f, Color::rgb(200, 200, 200).withAlpha(alpha),
                      Color::rgb(110, 110, 110).withAlpha(alpha)));
    }
}

// Draws a size×size board at (x0, y0), optionally with eight sample stones. The grid has 15 lines
// spaced size/16 apart, one pitch in from each edge. Line half-widths scale with size/720, and the
// outermost lines are twice as thick.
void FrameDrawer::drawBoard(Canvas& c, float x0, float y0, float size, bool stones)
{
    const float edge = size * 0.008f;
    Shape outer = roundRect(x0, y0, size, size, size * 0.012f);
    c.fill(outer, [=](float x, float y) {
        // Noise that varies far faster along y than along x gives streaks. A sine across x, warped
        // by that noise, gives the broader bands that mix the two wood tones.
        const float grain = fbm(x / size * 3.0f, y / size * 40.0f, 17, 4);
        const float ring = 0.5f + 0.5f * std::sin((x / size * 9.0f + grain * 7.0f) * 3.14159f);
        const Color light = Color::rgb(236, 196, 132), darkc = Color::rgb(205, 152, 88);
        return light.mix(darkc, 0.25f + 0.5f * ring * grain);
    });
    // bevelled rim
    c.fill(ring(roundRect(x0 + edge, y0 + edge, size - 2 * edge, size - 2 * edge, size * 0.01f), edge * 0.6f),
           Color::rgb(255, 230, 180).withAlpha(0.45f));
    // A dark line straddling the board's outer edge.
    c.fill(ring(outer, edge * 0.7f), Color::rgb(120, 70, 30).withAlpha(0.8f));
    const float pitch = size / 16.0f;
    const Color line = Color::rgb(58, 34, 14).withAlpha(0.9f);
    for (int i = 1; i <= 15; ++i) {
        const float w = (i == 1 || i == 15) ? size / 720.0f * 1.5f : size / 720.0f * 0.75f;
        c.fill(segment(x0 + pitch, y0 + i * pitch, x0 + 15 * pitch, y0 + i * pitch, w), line);
        c.fill(segment(x0 + i * pitch, y0 + pitch, x0 + i * pitch, y0 + 15 * pitch, w), line);
    }
    // Star points at grid coordinates (3,3), (3,11), (7,7), (11,3) and (11,11), each shifted by
    // one pitch for the margin.
    for (auto p : {std::make_pair(3, 3), std::make_pair(3, 11), std::make_pair(7, 7), std::make_pair(11, 3),
                   std::make_pair(11, 11)})
        c.fill(circle(x0 + (p.first + 1) * pitch, y0 + (p.second + 1) * pitch, size / 720.0f * 4.5f), line);
    if (stones) {
        // Each move is {column, row, colour}, placed on the same grid, with stone radius 0.47 of a
        // pitch.
        const int moves[][3] = {{7, 7, 0}, {8, 6, 1}, {8, 8, 0},  {6, 6, 1},
                                {9, 9, 0}, {6, 8, 1}, {6, 10, 0}, {9, 7, 1}};
        for (auto& m : moves) drawStone(c, x0 + (m[0] + 1) * pitch, y0 + (m[1] + 1) * pitch, pitch * 0.47f, m[2]);
    }
}

// top and bottom set only the gradient extent, not the shape. The layers are: drop shadow, border
// gradient over the whole shape, inner shape inset by bw with its own gradient, top gloss, and an
// inner dark ring. A pressed shape gets a smaller shadow, a darker fill with the gradient reversed
// to look sunk, no gloss and the dark ring.
void FrameDrawer::glossyShape(Canvas& c, const Shape& shape, float top, float bottom, Color fill, Color border,
                              float bw, bool pressed, bool gloss)
{
    const float h = bottom - top;
    Color f = pressed ? fill.darker(0.18f) : fill;
    c.shadow(shape, 0, pressed ? h * 0.02f : h * 0.05f, std::max(2.0f, h * 0.06f), kBlack.withAlpha(0.35f));
    c.fill(shape, vertical(top, border.lighter(0.15f), bottom, border.darker(0.2f)));
    Shape inner = offset(shape, -bw);
    c.fill(inner,
           vertical(top, pressed ? f.darker(0.1f) : f.lighter(0.22f), bottom,
                    pressed ? f.lighter(0.05f) : f.darker(0.18f)));
    if (gloss && !pressed) {
        // Keeps only the part of the inner shape above 48% of the height, where the white gloss
        // fades out.
        Shape upper = intersect(inner, [=](float, float y) { return y - (top + h * 0.48f); });
        c.fill(upper, vertical(top, kWhite.withAlpha(0.5f), top + h * 0.48f, kWhite.withAlpha(0.06f)));
    }
    if (pressed) c.fill(ring(inner, 1.2f), kBlack.withAlpha(0.25f));
}

void FrameDrawer::panel(const Entry& e, Canvas& c)
{
    const float W = e.width, H = e.height;
    const std::string style = e.str("style", "plain");
    const Color fill = e.color("fill", "parchment");
    const Color border = e.color("border", "wood");
    // The defaults follow the size. For W=200 and H=100: bw=5, radius=20 and margin=2, so the
    // outline is a 196×96 rectangle at (2, 2).
    const float bw = e.num("bw", std::max(2.0f, std::min(W, H) * 0.05f));
    const float r = e.num("radius", std::min(W, H) * 0.2f);
    const float m = e.num("margin", style == "glass" ? 0.0f : 2.0f);
    Shape outer = roundRect(m, m, W - 2 * m, H - 2 * m, r);
    // The margin doubles as the shadow blur, so a zero-margin panel gets no shadow.
    if (m > 0) c.shadow(outer, 0, 1, m, kBlack.withAlpha(0.3f));
    if (style == "glass") {
        c.fill(outer, fill);
        if (e.has("border")) c.fill(ring(offset(outer, -0.75f), 0.75f), border);
    } else {
        Shape inner = offset(outer, -bw);
        const bool hollow = e.num("hollow") > 0;
        // With `hollow` the border gradient covers only the band, not the centre. That matters
        // when the fill colour is translucent, since the centre is filled afterwards either way.
        c.fill(hollow ? subtract(outer, inner) : outer, vertical(m, border.lighter(0.2f), H - m, border.darker(0.25f)));
        c.fill(inner, fill);
        // a soft inner shade along the rim keeps the centre flat
        c.fill(ring(offset(inner, -bw * 0.25f), bw * 0.25f), fill.darker(0.08f), 2.0f);
        if (e.has("inner")) c.fill(ring(offset(inner, -bw * 0.8f), 0.8f), e.color("inner", "title").withAlpha(0.6f));
    }
    if (e.num("ornament") > 0) {
        // Four 4-point stars sit in the corners just inside the border. Their size comes from the
        // corner radius, capped at a third of the shorter side.
        const float k = std::min(r, std::min(W, H) / 3.0f) * 0.55f;
        const Color orn = e.color("ornamentcolor", "gold");
        for (int i = 0; i < 4; ++i) {
            const float cx = (i % 2 == 0) ? m + bw + k * 0.7f : W - m - bw - k * 0.7f;
            const float cy = (i < 2) ? m + bw + k * 0.7f : H - m - bw - k * 0.7f;
            c.fill(star(cx, cy, k * 0.55f, k * 0.2f, 4), orn);
        }
    }
}

void FrameDrawer::avatar(const Entry& e, Canvas& c)
{
    const float W = e.width, H = e.height, S = std::min(W, H);
    const float cx = W / 2, cy = H / 2, R = S * 0.48f;
    // gender "none" draws a grey silhouette and returns early; "girl" and any other value draw the
    // coloured portrait.
    const std::string gender = e.str("gender", "boy");
    const int v = int(e.num("variant"));
    Shape disc = circle(cx, cy, R);
    // Clipping to the disc keeps the body, neck and long hair inside the round frame.
    auto clip = [&](const Shape& s) { return intersect(s, disc); };
    if (gender == "none") {
        c.fill(disc, vertical(cy - R, Color::rgb(210, 210, 210), cy + R, Color::rgb(160, 160, 160)));
        const Color sil = Color::rgb(120, 120, 120);
        c.fill(clip(circle(cx, cy - R * 0.12f, R * 0.34f)), sil);
        c.fill(clip(ellipse(cx, cy + R * 0.95f, R * 0.72f, R * 0.6f)), sil);
        c.fill(ring(disc, 1.0f), Color::rgb(110, 110, 110));
        return;
    }
    const Color bgs[] = {Color::rgb(125, 185, 225), Color::rgb(150, 205, 140), Color::rgb(245, 200, 120),
                         Color::rgb(195, 160, 225), Color::rgb(240, 160, 160), Color::rgb(130, 200, 200)};
    const Color skins[] = {Color::rgb(255, 224, 189), Color::rgb(246, 210, 170), Color::rgb(234, 192, 150)};
    const Color hairs[] = {Color::rgb(40, 30, 25),  Color::rgb(90, 55, 30), Color::rgb(30, 30, 40),
                           Color::rgb(120, 70, 35), Color::rgb(60, 40, 30), Color::rgb(20, 20, 20)};
    const Color clothes[] = {Color::rgb(200, 70, 60),  Color::rgb(60, 110, 190), Color::rgb(70, 150, 90),
                             Color::rgb(230, 150, 40), Color::rgb(150, 80, 170), Color::rgb(90, 90, 100)};
    const bool girl = gender == "girl";
    // Colours come from the tables by variant, with gender offsets. For v=1 a boy gets bgs[1],
    // hairs[5] and clothes[1], and a girl gets bgs[4], hairs[0] and clothes[3].
    const Color bg = bgs[(v + (girl ? 3 : 0)) % 6];
    const Color skin = skins[v % 3];
    const Color hair = hairs[(v * 5 + (girl ? 1 : 0)) % 6];
    const Color cloth = clothes[(v * 7 + (girl ? 2 : 0)) % 6];
    c.fill(disc, radial(cx, cy - R * 0.3f, R * 1.3f, bg.lighter(0.3f), bg.darker(0.1f)));
    const float hy = cy - R * 0.08f, hr = R * 0.38f;
    // The girl's long hair goes behind the body and head, so it is drawn first.
    if (girl) c.fill(clip(roundRect(cx - hr * 1.22f, hy - hr * 1.1f, hr * 2.44f, hr * 2.9f, hr)), hair);
    c.fill(clip(ellipse(cx, cy + R * 1.02f, R * 0.78f, R * 0.58f)),
           vertical(cy + R * 0.45f, cloth.lighter(0.15f), cy + R, cloth.darker(0.2f)));
    c.fill(clip(roundRect(cx - hr * 0.3f, hy + hr * 0.7f, hr * 0.6f, hr * 0.6f, hr * 0.1f)), skin.darker(0.08f));
    c.fill(circle(cx, hy, hr), skin);
    c.fill(unite(circle(cx - hr, hy + hr * 0.05f, hr * 0.17f), circle(cx + hr, hy + hr * 0.05f, hr * 0.17f)),
           skin.darker(0.05f));
    // hair on top
    Shape cap = intersect(circle(cx, hy - hr * 0.08f, hr * 1.08f),
                          [=](float x, float y) { return y - (hy - hr * (0.15f + 0.1f * (v % 3))); });
    // Odd variants add a tilted tuft to the cap.
    if (v % 2 == 1) cap = unite(cap, rotatedEllipse(cx + hr * 0.4f, hy - hr * 0.55f, hr * 0.55f, hr * 0.3f, 0.5f));
    c.fill(cap, hair);
    if (girl) {
        c.fill(circle(cx + hr * 0.9f, hy - hr * 0.75f, hr * 0.22f), Color::rgb(240, 90, 120));
        c.fill(unite(circle(cx - hr * 0.55f, hy + hr * 0.35f, hr * 0.14f),
                     circle(cx + hr * 0.55f, hy + hr * 0.35f, hr * 0.14f)),
               Color::rgb(250, 140, 140).withAlpha(0.5f), 3.0f);
    }
    const Color eye = Color::rgb(45, 30, 25);
    // Variants with v % 3 == 2 get closed eyes, the lower half of a ring. The others get ovals
    // with highlights both shifted the same way, so the light looks consistent.
    if (v % 3 == 2) {
        c.fill(unite(intersect(ring(circle(cx - hr * 0.35f, hy + hr * 0.08f, hr * 0.13f), hr * 0.035f),
                               [=](float x, float y) { return (hy + hr * 0.08f) - y; }),
                     intersect(ring(circle(cx + hr * 0.35f, hy + hr * 0.08f, hr * 0.13f), hr * 0.035f),
                               [=](float x, float y) { return (hy + hr * 0.08f) - y; })),
               eye);
    } else {
        c.fill(unite(ellipse(cx - hr * 0.35f, hy + hr * 0.05f, hr * 0.08f, hr * 0.12f),
                     ellipse(cx + hr * 0.35f, hy + hr * 0.05f, hr * 0.08f, hr * 0.12f)),
               eye);
        c.fill(unite(circle(cx - hr * 0.32f, hy, hr * 0.03f), circle(cx + hr * 0.38f, hy, hr * 0.03f)), kWhite);
    }
    // The mouth is the lower part of a ring, below hy + 0.42hr.
    c.fill(intersect(ring(circle(cx, hy + hr * 0.3f, hr * 0.28f), hr * 0.04f),
                     [=](float x, float y) { return (hy + hr * 0.42f) - y; }),
           Color::rgb(170, 70, 60));
    // Only a boy with variant 4 gets glasses: two rings joined by a bridge.
    if (v == 4 && !girl)
        c.fill(unite(ring(circle(cx - hr * 0.35f, hy + hr * 0.05f, hr * 0.22f), hr * 0.04f),
                     unite(ring(circle(cx + hr * 0.35f, hy + hr * 0.05f, hr * 0.22f), hr * 0.04f),
                           segment(cx - hr * 0.13f, hy, cx + hr * 0.13f, hy, hr * 0.03f))),
               Color::rgb(40, 40, 40));
    c.fill(ring(disc, 1.0f), bg.darker(0.35f));
}

void FrameDrawer::emblem(const Entry& e, Canvas& c)
{
    const float W = e.width, H = e.height, S = std::min(W, H);
    const float cx = W / 2, cy = H / 2;
    const std::string shape = e.str("shape", "circle");
    const Color fill = e.color("fill", "red"), border = e.color("border", "gold");
    // Every outline fits within r = 0.45 of the shorter side. Unknown names fall back to a circle.
    Shape s;
    const float r = S * 0.45f;
    if (shape == "shield") {
        s = polygon({cx - r * 0.85f, cy - r * 0.9f, cx + r * 0.85f, cy - r * 0.9f, cx + r * 0.85f, cy - r * 0.1f,
                     cx + r * 0.6f, cy + r * 0.5f, cx, cy + r, cx - r * 0.6f, cy + r * 0.5f, cx - r * 0.85f,
                     cy - r * 0.1f});
        // The shield and the diamond are pulled in by 1% of the size.
        s = offset(s, -S * 0.01f);
    } else if (shape == "hex") {
        std::vector<float> p;
        for (int k = 0; k < 6; ++k) {
            p.push_back(cx + r * std::cos(float(M_PI) / 3 * k + float(M_PI) / 6));
            p.push_back(cy + r * std::sin(float(M_PI) / 3 * k + float(M_PI) / 6));
        }
        s = polygon(p);
    } else if (shape == "diamond") {
        s = offset(polygon({cx, cy - r, cx + r, cy, cx, cy + r, cx - r, cy}), -S * 0.01f);
    } else if (shape == "square") {
        s = roundRect(cx - r * 0.9f, cy - r * 0.9f, r * 1.8f, r * 1.8f, r * 0.3f);
    } else if (shape == "flower") {
        s = circle(cx, cy, r * 0.78f);
        for (int k = 0; k < 8; ++k)
            s = unite(s,
                      circle(cx + r * 0.7f * std::cos(float(M_PI) / 4 * k),
                             cy + r * 0.7f * std::sin(float(M_PI) / 4 * k), r * 0.3f));
    } else if (shape == "plaque") {
        // The plaque ignores r and fills the picture inset by two pixels.
        s = roundRect(2, 2, W - 4, H - 4, std::min(W, H) * 0.3f);
    } else if (shape == "tower") {
        s = unite(polygon({cx - r * 0.5f, cy + r, cx + r * 0.5f, cy + r, cx + r * 0.36f, cy - r * 0.35f, cx - r * 0.36f,
                           cy - r * 0.35f}),
                  polygon({cx - r * 0.62f, cy - r * 0.3f, cx + r * 0.62f, cy - r * 0.3f, cx, cy - r}));
    } else {
        s = circle(cx, cy, r);
    }
    // Layers: shadow, border gradient, inner fill inset by max(2, 5% of S) and lit from the upper
    // left, a thin light ring, then gloss above cy − 0.15r unless gloss is 0.
    c.shadow(s, 0, S * 0.03f, S * 0.05f, kBlack.withAlpha(0.35f));
    c.fill(s, vertical(cy - r, border.lighter(0.3f), cy + r, border.darker(0.25f)));
    Shape in = offset(s, -std::max(2.0f, S * 0.05f));
    c.fill(in, radial(cx - r * 0.3f, cy - r * 0.4f, r * 1.6f, fill.lighter(0.25f), fill.darker(0.25f)));
    c.fill(ring(offset(in, -S * 0.03f), std::max(0.6f, S * 0.006f)), border.lighter(0.2f).withAlpha(0.7f));
    if (e.num("gloss", 1) > 0)
        c.fill(intersect(in, [=](float, float y) { return y - (cy - r * 0.15f); }),
               vertical(cy - r, kWhite.withAlpha(0.3f), cy - r * 0.15f, kWhite.withAlpha(0.02f)));
}

void FrameDrawer::building(const Entry& e, Canvas& c)
{
    const float W = e.width, H = e.height;
    const Color roof = e.color("roof", "#3d5a80"), wall = e.color("wall", "#f2e6cf");
    // Drawn back to front: ground shadow, base step, lower wall, four pillars, door, lower roof,
    // upper wall, upper roof, ridge and sign board. All proportions are fractions of W and H.
    c.fill(ellipse(W / 2, H * 0.93f, W * 0.46f, H * 0.06f), kBlack.withAlpha(0.25f), 6.0f);
    c.fill(roundRect(W * 0.12f, H * 0.84f, W * 0.76f, H * 0.1f, 3), Color::rgb(170, 160, 150));
    c.fill(box(W * 0.18f, H * 0.45f, W * 0.64f, H * 0.4f), vertical(H * 0.45f, wall, H * 0.85f, wall.darker(0.15f)));
    for (int k = 0; k < 4; ++k) {
        // Pillars start at 0.2, 0.4, 0.6 and 0.8 of the width.
        const float px = W * (0.2f + 0.2f * k);
        c.fill(box(px, H * 0.45f, W * 0.035f, H * 0.4f), Color::rgb(170, 50, 40));
    }
    c.fill(roundRect(W * 0.42f, H * 0.62f, W * 0.16f, H * 0.23f, W * 0.02f), Color::rgb(110, 40, 30));
    // upper roof and eaves
    c.fill(polygon({W * 0.02f, H * 0.48f, W * 0.14f, H * 0.36f, W * 0.86f, H * 0.36f, W * 0.98f, H * 0.48f, W * 0.86f,
                    H * 0.44f, W * 0.14f, H * 0.44f}),
           vertical(H * 0.36f, roof.lighter(0.15f), H * 0.48f, roof.darker(0.2f)));
    c.fill(box(W * 0.28f, H * 0.24f, W * 0.44f, H * 0.13f), vertical(H * 0.24f, wall, H * 0.37f, wall.darker(0.15f)));
    c.fill(polygon({W * 0.12f, H * 0.28f, W * 0.26f, H * 0.12f, W * 0.74f, H * 0.12f, W * 0.88f, H * 0.28f, W * 0.74f,
                    H * 0.24f, W * 0.26f, H * 0.24f}),
           vertical(H * 0.12f, roof.lighter(0.2f), H * 0.28f, roof.darker(0.2f)));
    c.fill(segment(W * 0.3f, H * 0.1f, W * 0.7f, H * 0.1f, H * 0.012f), roof.darker(0.35f));
    // sign board
    c.fill(roundRect(W * 0.32f, H * 0.48f, W * 0.36f, H * 0.13f, 3), Color::rgb(60, 35, 20));
    c.fill(roundRect(W * 0.335f, H * 0.49f, W * 0.33f, H * 0.11f, 2), Color::rgb(235, 190, 80));
}

void FrameDrawer::scene(const Entry& e, Canvas& c)
{
    const float W = e.width, H = e.height;
    const Color top = e.color("top", "#8ec5ec"), bottom = e.color("bottom", "#e8f4fb");
    const float r = e.num("radius", std::min(W, H) * 0.06f);
    // The sky fills a rounded frame inset by one pixel; the hills and the border follow that
    // frame.
    Shape frame = roundRect(1, 1, W - 2, H - 2, r);
    c.fill(frame, vertical(0, top, H, bottom));
    const Color hills = e.color("hills", "#7fb27a");
    const uint32_t seed = uint32_t(e.num("seed", 3));
    for (int layer = 0; layer < 2; ++layer) {
        // Each layer fills below a noisy horizon at base − 18% of H times fbm along x. Layer 0
        // sits at 62% of H and is lighter, layer 1 sits at 74%. With H=100, layer 0's horizon lies
        // between y=44 and y=62.
        const float base = H * (0.62f + 0.12f * layer);
        const Color col = layer == 0 ? hills.lighter(0.35f) : hills;
        c.fill(intersect(frame,
                         [=](float x, float y) {
                             return base - H * 0.18f * fbm(x / W * 3.0f, layer * 5.0f, seed + layer, 3) - y;
                         }),
               col);
    }
    // The sun appears whenever the key exists, even with an empty value.
    if (e.has("sun")) c.fill(circle(W * 0.78f, H * 0.25f, std::min(W, H) * 0.09f), e.color("sun", "#fff2b0"), 3.0f);
    if (e.num("board") > 0) {
        const float s = std::min(W, H) * 0.5f;
        // The board is half the shorter side, centred horizontally, starting at 42% of the height,
        // with sample stones.
        drawBoard(c, W / 2 - s / 2, H * 0.42f, s, true);
    }
    if (e.has("border")) c.fill(ring(frame, std::max(1.5f, std::min(W, H) * 0.012f)), e.color("border", "wood"));
}

bool FrameDrawer::drawBase(const Entry& e, Canvas& c, std::string& error)
{
    const float W = e.width, H = e.height, S = std::min(W, H);
    const std::string& r = e.recipe;
    // `pressed` is read once here and used only by the disc, pill and tab recipes.
    const bool pressed = e.num("pressed") > 0;
    if (r == "blank" || r == "icon") {
        // "blank" and "icon" leave the canvas untouched, so the overlays land on transparency.
        return true;
    } else if (r == "board") {
        // A stoneless board, as large as the shorter side, at the top-left corner.
        drawBoard(c, 0, 0, S, false);
    } else if (r == "wood") {
        const Color f = e.color("fill", "#5a3a22");
        // Wood covers every pixel, with alpha taken from the fill colour.
        c.paintAll([=](float x, float y) {
            const float g = fbm(x / W * 2.0f, y / H * 18.0f, 29, 3);
            return f.mix(f.darker(0.3f), g * 0.6f);
        });
    } else if (r == "stone") {
        const std::string col = e.str("color", "black");
        // scale is the radius as a fraction of S. The centre sits 2% of S higher so the shadow
        // below stays inside.
        const float rad = S * e.num("scale", 0.45f);
        const float alpha = e.num("alpha", 1.0f);
        if (e.has("ring")) c.fill(ring(circle(W / 2, H / 2, rad + S * 0.03f), S * 0.025f), e.color("ring", "gold"));
        // The colour names map to the drawStone codes: black 0, white 1, any other name 2.
        drawStone(c, W / 2, H / 2 - S * 0.02f, rad, col == "black" ? 0 : col == "white" ? 1 : 2, alpha);
        if (e.has("dot")) c.fill(circle(W / 2, H / 2 - S * 0.02f, rad * 0.22f), e.color("dot", "red"));
        // A mark along the rim leaves the centre to the move number.
        if (e.has("rim"))
            c.fill(ring(circle(W / 2, H / 2 - S * 0.02f, rad * 0.8f), rad * 0.08f), e.color("rim", "red"));
    } else if (r == "disc") {
        const float rad = S * 0.45f;
        glossyShape(c, circle(W / 2, H / 2 - S * 0.02f, rad), H / 2 - rad, H / 2 + rad, e.color("fill", "brown"),
                    e.color("border", "#5a3416"), std::max(1.5f, S * 0.05f), pressed, e.num("gloss", 1) > 0);
    } else if (r == "pill") {
        // The margin defaults to max(2, 6% of H), and the radius defaults to half the inner
        // height, which gives a full stadium. The shape starts at 0.7 of the margin, leaving more
        // room below for the shadow.
        const float m = e.num("margin", std::max(2.0f, H * 0.06f));
        const float rad = e.num("radius", (H - 2 * m) / 2);
        glossyShape(c, roundRect(m, m * 0.7f, W - 2 * m, H - 2 * m, rad), m, H - m, e.color("fill", "orange"),
                    e.color("border", "#6a3a12"), e.num("bw", std::max(1.5f, H * 0.05f)), pressed,
                    e.num("gloss", 1) > 0);
    } else if (r == "tab") {
        const std::string orient = e.str("orient", "up");
        const Color f = e.color("fill", "#d8b480"), b = e.color("border", "tab");
        if (orient == "side") {
            // The side tab is a tall rounded rectangle with a small circle cut out near its top.
            Shape s = subtract(roundRect(3, 3, W - 6, H - 6, W * 0.25f), circle(W / 2, H * 0.1f, W * 0.07f));
            glossyShape(c, s, 3, H - 3, f, b, 2.5f, pressed, true);
        } else {
            // The rounded rectangle extends 40% below the picture and is cut at H − 1. Only the
            // top corners are rounded, and the bottom edge stays flat.
            Shape s = intersect(roundRect(2, 2, W - 4, H + H * 0.4f, H * 0.35f), box(0, 0, W, H - 1));
            glossyShape(c, s, 2, H, f, b, 2.0f, pressed, true);
        }
    } else if (r == "panel") {
        panel(e, c);
    } else if (r == "ribbon") {
        const Color f = e.color("fill", "red"), b = e.color("border", "gold");
        const Color tailc = f.darker(0.3f);
        // The body stands in the middle of the picture, high enough for a
        // title centred on the picture to stay inside its inner line.
        c.fill(polygon({0, H * 0.35f, W * 0.16f, H * 0.35f, W * 0.16f, H * 0.98f, 0, H * 0.98f, W * 0.06f, H * 0.665f}),
               tailc);
        c.fill(polygon({W, H * 0.35f, W * 0.84f, H * 0.35f, W * 0.84f, H * 0.98f, W, H * 0.98f, W * 0.94f, H * 0.665f}),
               tailc);
        c.fill(polygon({W * 0.1f, H * 0.91f, W * 0.16f, H * 0.98f, W * 0.16f, H * 0.91f}), tailc.darker(0.4f));
        c.fill(polygon({W * 0.9f, H * 0.91f, W * 0.84f, H * 0.98f, W * 0.84f, H * 0.91f}), tailc.darker(0.4f));
        Shape body = roundRect(W * 0.1f, H * 0.07f, W * 0.8f, H * 0.84f, H * 0.08f);
        c.shadow(body, 0, 2, 4, kBlack.withAlpha(0.3f));
        c.fill(body, vertical(H * 0.07f, f.lighter(0.2f), H * 0.91f, f.darker(0.15f)));
        c.fill(ring(offset(body, -H * 0.06f), std::max(0.8f, H * 0.012f)), b);
    } else if (r == "stamp") {
        const Color ink = e.color("color", "ink");
        // shape "rect" gives a rounded rectangle, and any other value a circle of 0.44 S.
        Shape s = e.str("shape", "circle") == "rect" ? roundRect(W * 0.06f, H * 0.1f, W * 0.88f, H * 0.8f, H * 0.12f)
                                                     : circle(W / 2, H / 2, S * 0.44f);
        c.fill(ring(s, std::max(1.0f, S * 0.035f)), ink);
        c.fill(ring(offset(s, -S * 0.09f), std::max(0.6f, S * 0.012f)), ink.withAlpha(0.8f));
        c.fill(offset(s, -S * 0.09f), ink.withAlpha(0.08f));
    } else if (r == "ring") {
        const Color col = e.color("color", "wood");
        const float w = e.num("width", S * 0.07f);
        const bool laurel = e.num("laurel") > 0;
        // Leaves room for the band's half-width w, 1.5 pixels and an optional laurel. With S=100
        // and w=7, rad is 41.5 without a laurel and 32.5 with one, and the leaves then sit at
        // radius 44.
        const float rad = S * 0.5f - w - 1.5f - (laurel ? S * 0.09f : 0.0f);
        if (laurel) {
            const Color leaf = e.color("leaf", "gold");
            const float lr = rad + w + S * 0.045f;
            for (int side = -1; side <= 1; side += 2)
                for (int k = 0; k < 8; ++k) {
                    // from the bottom up each side, leaves along the circle
                    const float a = float(M_PI) * (0.5f + 0.1f * (k + 0.5f));
                    const float lx = W / 2 + side * std::cos(a) * lr, ly = H / 2 + std::sin(a) * lr;
                    // The direction of the circle at this angle, so each leaf lies along the
                    // wreath. Odd leaves are slightly darker.
                    const float tangent = std::atan2(std::cos(a), -std::sin(a) * side);
                    c.fill(rotatedEllipse(lx, ly, S * 0.055f, S * 0.024f, tangent), leaf.darker(0.15f * (k % 2)));
                }
        }
        c.shadow(ring(circle(W / 2, H / 2, rad), w), 0, 1.5f, 3.0f, kBlack.withAlpha(0.35f));
        c.fill(ring(circle(W / 2, H / 2, rad), w),
               vertical(H / 2 - rad, col.lighter(0.45f), H / 2 + rad, col.darker(0.25f)));
        c.fill(ring(circle(W / 2, H / 2, rad - w * 0.4f), std::max(0.5f, w * 0.12f)),
               col.lighter(0.6f).withAlpha(0.6f));
        if (e.has("gem")) {
            const Color g = e.color("gem", "red");
            // A diamond gem on the bottom of the ring, lit from its upper left.
            c.fill(polygon({W / 2, H / 2 + rad - w * 1.6f, W / 2 + w * 1.3f, H / 2 + rad, W / 2, H / 2 + rad + w * 1.6f,
                            W / 2 - w * 1.3f, H / 2 + rad}),
                   radial(W / 2 - w * 0.4f, H / 2 + rad - w * 0.5f, w * 2.0f, g.lighter(0.5f), g.darker(0.2f)));
        }
    } else if (r == "glow") {
        const Color col = e.color("color", "white");
        c.paintAll([=](float x, float y) {
            const float d = std::hypot((x - W / 2) / (W / 2), (y - H / 2) / (H / 2));
            // Alpha falls off quadratically, reaching zero at the picture's edge midpoints,
            // normalised by half W and half H. The corners stay fully transparent.
            const float a = std::max(0.0f, 1.0f - d);
            return col.withAlpha(a * a);
        });
    } else if (r == "rays") {
        const Color col = e.color("color", "#fff5c0");
        const int n = int(e.num("count", 12));
        c.paintAll([=](float x, float y) {
            const float dx = x - W / 2, dy = y - H / 2;
            const float d = std::hypot(dx, dy) / (S / 2);
            const float a = std::atan2(dy, dx);
            // Raising cos(n·a) to the fourth power narrows n lobes into rays; with n=12 they are
            // 30° apart. The 0.15 floor keeps a faint glow between the rays, and the fall-off is
            // the square of the distance over S/2.
            const float ray = std::pow(0.5f + 0.5f * std::cos(n * a), 4.0f);
            const float fall = std::max(0.0f, 1.0f - d);
            return col.withAlpha(std::min(1.0f, (ray * 0.9f + 0.15f) * fall * fall * 1.2f));
        });
    } else if (r == "line") {
        const Color col = e.color("color", "title");
        if (e.str("orient", "h") == "h") {
            // Horizontal: a band half the height thick with a lighter strip along its top.
            c.fill(box(0, H / 2 - H * 0.25f, W, H * 0.5f), col);
            c.fill(box(0, H / 2 - H * 0.25f, W, std::max(1.0f, H * 0.2f)), col.lighter(0.4f));
        } else {
            // Vertical: a band half the width thick with a horizontal gradient, plus optional end
            // knobs centred 0.6W from each end.
            c.fill(box(W / 2 - W * 0.25f, 0, W * 0.5f, H), horizontal(0, col.lighter(0.3f), W, col.darker(0.2f)));
            if (e.num("knobs") > 0) {
                c.fill(circle(W / 2, W * 0.6f, W * 0.45f), col.darker(0.1f));
                c.fill(circle(W / 2, H - W * 0.6f, W * 0.45f), col.darker(0.1f));
            }
        }
    } else if (r == "rope") {
        // `tabs=31:151,164:284` are the spans the tabs hang over: the rope
        // stops at a ring at each of their ends instead of crossing the titles.
        const Color col = e.color("color", "#b08040");
        std::vector<std::pair<float, float>> spans;
        std::istringstream list(e.str("tabs", ""));
        for (std::string span; std::getline(list, span, ',');) {
            const size_t colon = span.find(':');
            // Fields without a colon are skipped.
            if (colon != std::string::npos)
                spans.emplace_back(std::stof(span.substr(0, colon)), std::stof(span.substr(colon + 1)));
        }
        // A row is hidden strictly inside a span shortened by W/2 at each end, so the rope runs up
        // to the rings. With tabs=31:151 and W=20, rows 41 to 141 are hidden, and the rings sit at
        // 41 and 141.
        auto hidden = [&](float y) {
            for (const auto& span : spans)
                if (y > span.first + W * 0.5f && y < span.second - W * 0.5f) return true;
            return false;
        };
        // The strand is drawn as one-pixel strips so hidden rows can be skipped one by one.
        for (float y = 0; y < H; y += 1)
            if (!hidden(y)) c.fill(box(W * 0.3f, y, W * 0.4f, 1), col);
        // Diagonal twists every W/2. A twist is skipped when either end falls in a hidden stretch.
        for (float y = 0; y < H; y += W * 0.5f)
            if (!hidden(y) && !hidden(y + W * 0.35f))
                c.fill(segment(W * 0.3f, y, W * 0.7f, y + W * 0.35f, W * 0.06f), col.darker(0.3f));
        for (const auto& span : spans)
            for (float y : {span.first + W * 0.5f, span.second - W * 0.5f})
                c.fill(ring(circle(W / 2, y, W * 0.32f), W * 0.09f), col.darker(0.35f));
    } else if (r == "avatar") {
        avatar(e, c);
    } else if (r == "emblem") {
        emblem(e, c);
    } else if (r == "stars") {
        // At least one star. Each sits in an equal cell across the width with radius 0.47 of the
        // smaller of cell and height.
        const int n = std::max(1, int(e.num("count", 1)));
        const float step = W / n;
        const Color g = e.color("color", "gold");
        for (int k = 0; k < n; ++k) {
            const float cx = step * (k + 0.5f), cy = H / 2;
            const float rad = std::min(step, H) * 0.47f;
            c.shadow(star(cx, cy + 1, rad, rad * 0.45f, 5), 0, 1, 2, kBlack.withAlpha(0.3f));
            c.fill(star(cx, cy + 1, rad, rad * 0.45f, 5),
                   vertical(cy - rad, g.lighter(0.45f), cy + rad, g.darker(0.2f)));
            c.fill(ring(star(cx, cy + 1, rad, rad * 0.45f, 5), std::max(0.5f, rad * 0.05f)), g.darker(0.45f));
        }
    } else if (r == "medal") {
        const Color f = e.color("fill", "gold");
        // Two bands cross into a V above the disc; the right band is darker. The disc hangs at 64%
        // of the height.
        c.fill(polygon({W * 0.3f, 0, W * 0.48f, 0, W * 0.56f, H * 0.42f, W * 0.4f, H * 0.46f}), e.color("band", "red"));
        c.fill(polygon({W * 0.7f, 0, W * 0.52f, 0, W * 0.44f, H * 0.42f, W * 0.6f, H * 0.46f}),
               e.color("band", "red").darker(0.2f));
        const float rad = S * 0.3f;
        Shape d = circle(W / 2, H * 0.64f, rad);
        c.shadow(d, 0, 2, 3, kBlack.withAlpha(0.35f));
        c.fill(d, vertical(H * 0.64f - rad, f.lighter(0.35f), H * 0.64f + rad, f.darker(0.3f)));
        c.fill(ring(circle(W / 2, H * 0.64f, rad * 0.78f), rad * 0.05f), f.darker(0.35f));
    } else if (r == "card") {
        const Color f = e.color("fill", "parchment"), b = e.color("border", "wood");
        Shape s = roundRect(3, 3, W - 6, H - 6, S * 0.07f);
        c.shadow(s, 0, 2, 5, kBlack.withAlpha(0.35f));
        c.fill(s, vertical(0, b.lighter(0.25f), H, b.darker(0.2f)));
        Shape in = roundRect(3 + S * 0.05f, 3 + S * 0.05f, W - 6 - S * 0.1f, H - 6 - S * 0.1f, S * 0.05f);
        if (e.str("pattern") == "back") {
            // The back pattern is a cross-hatch: two-pixel lines every 24 pixels along both
            // diagonals, in a darker shade of the fill.
            c.fill(in, [=](float x, float y) {
                const float u =
                    std::fmod(std::fabs(x + y), 24.0f) < 2.0f || std::fmod(std::fabs(x - y + 1000.0f), 24.0f) < 2.0f
                    ? 1.0f
                    : 0.0f;
                return f.mix(f.darker(0.25f), u);
            });
        } else {
            c.fill(in, radial(W / 2, H * 0.4f, S, f.lighter(0.3f), f.darker(0.05f)));
        }
        c.fill(ring(offset(in, -S * 0.03f), 1.0f), b.withAlpha(0.7f));
        // Four small 4-point stars in the card's corners, in the border colour.
        for (int i = 0; i < 4; ++i) {
            const float cx = (i % 2 == 0) ? 3 + S * 0.12f : W - 3 - S * 0.12f,
                        cy = (i < 2) ? 3 + S * 0.12f : H - 3 - S * 0.12f;
            c.fill(star(cx, cy, S * 0.04f, S * 0.015f, 4), b);
        }
    } else if (r == "building") {
        building(e, c);
    } else if (r == "scene") {
        scene(e, c);
    } else if (r == "figure") {
        const Color robe = e.color("fill", "#4a6fa5");
        // A standing figure built from plain shapes: robe, collar, head, hair cap, a small round
        // knot above, a white triangle below the face, eyes, and a raised arm holding a thin brown
        // rod.
        c.fill(polygon({W * 0.25f, H * 0.98f, W * 0.34f, H * 0.42f, W * 0.66f, H * 0.42f, W * 0.75f, H * 0.98f}),
               vertical(H * 0.4f, robe.lighter(0.2f), H, robe.darker(0.2f)));
        c.fill(polygon({W * 0.42f, H * 0.42f, W * 0.58f, H * 0.42f, W * 0.5f, H * 0.6f}), Color::rgb(245, 240, 230));
        c.fill(circle(W * 0.5f, H * 0.3f, W * 0.13f), Color::rgb(250, 220, 185));
        c.fill(intersect(circle(W * 0.5f, H * 0.28f, W * 0.14f), [=](float, float y) { return y - H * 0.26f; }),
               Color::rgb(60, 60, 60));
        c.fill(roundRect(W * 0.46f, H * 0.1f, W * 0.08f, W * 0.08f, W * 0.04f), Color::rgb(60, 60, 60));
        c.fill(polygon({W * 0.44f, H * 0.36f, W * 0.56f, H * 0.36f, W * 0.5f, H * 0.48f}), Color::rgb(235, 235, 235));
        c.fill(unite(circle(W * 0.45f, H * 0.3f, W * 0.012f), circle(W * 0.55f, H * 0.3f, W * 0.012f)),
               Color::rgb(40, 30, 20));
        c.fill(segment(W * 0.62f, H * 0.5f, W * 0.82f, H * 0.32f, W * 0.025f), Color::rgb(250, 220, 185));
        c.fill(segment(W * 0.82f, H * 0.32f, W * 0.9f, H * 0.14f, W * 0.008f), Color::rgb(120, 80, 40));
    } else if (r == "bracket") {
        // The panel's own line table, moved from page to picture pixels: the
        // picture is centred on the view centre, and its rows run downwards.
        const int slots = int(e.num("slots", 8));
        if (slots != 8 && slots != 4) {
            error = e.where + ": a bracket shows 8 or 4 slots";
            return false;
        }
        const Color col = e.color("color", "title");
        c.fill(roundRect(2, 2, W - 4, H - 4, 18), Color::rgb(250, 240, 215).withAlpha(0.5f));
        // Page coordinates map to picture pixels as x − left and top − y. That places kViewCentre
        // in the middle of the picture and turns page y upwards into rows downwards.
        const float left = BracketLayout::kViewCentre.x - W / 2, top = BracketLayout::kViewCentre.y + H / 2;
        // One shape for all lines: edges filled once, not darkened where lines meet.
        auto print = [&](const auto& lines) {
            Shape bracket;
            for (int line : lines) {
                const BracketLayout::Polyline p = BracketLayout::linePoints(line);
                // Each line is drawn as two strokes through its points 0, 1 and 2.
                for (size_t i = 0; i < 2; ++i) {
                    Shape piece = segment(p[i].x - left, top - p[i].y, p[i + 1].x - left, top - p[i + 1].y, 1.5f);
                    // The first piece starts the union, and every later piece is united into it.
                    bracket = bracket ? unite(bracket, piece) : piece;
                }
            }
            c.fill(bracket, col);
        };
        if (slots == 8)
            print(BracketLayout::kGroupViewLines);
        else
            print(BracketLayout::kFinalViewLines);
    } else if (r == "expression_sheet") {
        const int set = int(e.num("set", 1));
        // An 8×5 grid of frame-0 faces, each 80% of a cell. Set 1 covers ids 0..39 and set 2
        // covers 40..79.
        const float cell = W / 8.0f;
        for (int k = 0; k < 40; ++k) {
            const int id = (set - 1) * 40 + k;
            const float cx = cell * (k % 8 + 0.5f), cy = (H / 5.0f) * (k / 8 + 0.5f);
            drawEmoticon(c, cx, cy, cell * 0.8f, emoticonSpec(id), 0);
        }
    } else {
        error = e.where + ": unknown recipe " + r;
        return false;
    }
    (void)pressed;
    return true;
}

void FrameDrawer::drawOverlays(const Entry& e, Canvas& c, bool pressed)
{
    const float W = e.width, H = e.height, S = std::min(W, H);
    // A pressed picture moves its icon and texts down by max(1, 3% of H).
    const float dy = pressed ? std::max(1.0f, H * 0.03f) : 0.0f;
    if (e.has("icon")) {
        // iconsize wins. Otherwise the size is S times iconscale, whose default is 1 for the icon
        // recipe and 0.62 for the rest.
        const float size = e.num("iconsize", S * e.num("iconscale", e.recipe == "icon" ? 1.0f : 0.62f));
        const float cx = W * e.num("iconx", 0.5f), cy = H * e.num("icony", 0.5f) + dy;
        const Color col = e.color("iconcolor", "white");
        // The shadow is drawn on a separate canvas and composited once, so overlapping parts of
        // the icon don't darken it twice. It is always drawn for non-icon recipes, and for the
        // icon recipe only with iconshadow.
        if (e.has("iconshadow") || e.recipe != "icon") {
            Canvas sh(c.width(), c.height());
            drawIcon(sh, e.str("icon"), cx - size / 2, cy - size / 2 + std::max(1.0f, size * 0.03f), size,
                     Color::rgb(0, 0, 0, 90));
            c.draw(sh, 0, 0, 1.0f, 1.0f);
        }
        drawIcon(c, e.str("icon"), cx - size / 2, cy - size / 2, size, col);
    }
    // "text" and a second line "text2", each with its own size, colours and place.
    for (const std::string p : {"text", "text2"}) {
        if (!e.has(p)) continue;
        // Keys take the prefix "text" or "text2". The outline, bold and vertical keys for the
        // first line are unprefixed ("outline", "bold", "vertical"), while the second line uses
        // "text2outline" and so on.
        TextStyle st;
        // The size defaults to 42% of the height. A color2 key turns the fill into a vertical
        // gradient from 30% to 70% of the height.
        st.size = int(e.num(p + "size", H * 0.42f));
        const Color tc = e.color(p + "color", "white");
        if (e.has(p + "color2"))
            st.fill = vertical(H * 0.3f, tc, H * 0.7f, e.color(p + "color2", "white"));
        else
            st.fill = solid(tc);
        const std::string ol = p == "text" ? "outline" : "text2outline";
        if (e.has(ol)) {
            st.outline = e.color(ol, "body");
            // The outline width defaults to a twelfth of the text size, at least 1.
            st.outlineWidth = int(e.num(ol + "w", std::max(1.0f, st.size / 12.0f)));
        }
        // A shadow is on by default only when the line has an outline.
        if (e.num(p + "shadow", e.has(ol) ? 1 : 0) > 0) st.shadow = Color::rgb(0, 0, 0, 110);
        st.bold = e.num(p == "text" ? "bold" : "text2bold") > 0;
        // The x and y keys are fractions of the picture. Horizontal text gets a width of maxw
        // times W, 0.86 by default; vertical text has no such limit.
        const float cx = W * e.num(p + "x", 0.5f), cy = H * e.num(p + "y", 0.5f) + dy;
        if (e.num(p == "text" ? "vertical" : "text2vertical") > 0)
            _text.drawVertical(c, e.str(p), cx, cy, st);
        else
            _text.draw(c, e.str(p), cx, cy, st, W * e.num(p == "text" ? "maxw" : "text2maxw", 0.86f));
    }
}

bool FrameDrawer::draw(const Entry& e, Canvas& c, std::string& error)
{
    // The checks below run after the base is drawn, so on failure the canvas already holds the
    // background.
    if (!drawBase(e, c, error)) return false;
    if (e.has("icon")) {
        Canvas probe(4, 4);
        // A 4×4 scratch canvas only tests whether drawIcon knows the name.
        if (!drawIcon(probe, e.str("icon"), 0, 0, 4, kWhite)) {
            error = e.where + ": unknown icon " + e.str("icon");
            return false;
        }
    }
    // Every non-space character of both lines must have a glyph. The code point is printed in
    // decimal after "U+"; "é" reports U+233.
    for (const char* key : {"text", "text2"})
        for (char32_t ch : utf8Decode(e.str(key)))
            if (ch != U' ' && !_text.hasGlyph(ch)) {
                error = e.where + ": the font has no glyph for U+" + std::to_string(uint32_t(ch)) + " in " + e.str(key);
                return false;
            }
    drawOverlays(e, c, e.num("pressed") > 0);
    // Mirroring comes last, so the icon and the texts are flipped along with the background.
    if (e.num("mirror") > 0) c.mirrorX();
    return true;
}

} // namespace resgen
