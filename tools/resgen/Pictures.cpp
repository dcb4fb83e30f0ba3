/*
 * Paints full-size backgrounds and animation frames for the resource generator. drawLandscape
 * chooses a scene from the entry's "theme" and builds it in layers: sky or ground, then hills,
 * routes, plots, water and trees. Each later fill covers the earlier ones, so the call order is
 * the stacking order. drawAnimationFrame draws one frame of a named effect at time t. Its formulas
 * are laid out so the motion runs from t=0 to t=1, such as the fireworks fade reaching zero at
 * t=1. The file-local helpers share only the white constant, and the FrameDrawer is used only by
 * the login scene.
 */
#include "tools/resgen/Pictures.h"

#include "features/institute/JourneyPath.h"
#include "tools/resgen/Icons.h"

#include <cmath>

namespace resgen {

namespace {

const Color kPictureWhite = Color::rgb(255, 255, 255);
const float kPi = 3.14159265f;

// Spots given in design units with the origin at the bottom left.
struct Spot {
    float x, y;
};

// Gradient from `top` at y=0 to `bottom` at the canvas height, painted over everything.
void sky(Canvas& c, Color top, Color bottom)
{
    const float H = c.height();
    c.paintAll(vertical(0, top, H, bottom));
}

void ground(Canvas& c, Color base, uint32_t seed, float scale)
{
    const float W = c.width();
    // Noise coordinates are divided by the width on both axes, so `scale` sets roughly how many
    // noise features span the width. The noise darkens the base, and only values above 0.6 add a
    // highlight on top. For example, n = 0.8 gives mix 0.8 toward darker, then 0.2 toward lighter.
    c.paintAll([=](float x, float y) {
        const float n = fbm(x / W * scale, y / W * scale, seed, 5);
        return base.mix(base.darker(0.35f), n).mix(base.lighter(0.2f), std::max(0.0f, n - 0.6f));
    });
}

void hills(Canvas& c, float base, float amp, Color col, uint32_t seed, float freq)
{
    const float W = c.width();
    // The edge lies at y = base - amp·fbm(x). The second noise coordinate is fixed at 0.5, so the
    // ridge varies only with x. The gradient runs from the highest possible ridge (base - amp)
    // down to the canvas bottom.
    c.fill([=](float x, float y) { return base - amp * fbm(x / W * freq, 0.5f, seed, 4) - y; },
           vertical(base - amp, col.lighter(0.15f), c.height(), col.darker(0.1f)), 2.0f);
}

void water(Canvas& c, float x, float y, float rx, float ry)
{
    // A bank ellipse 6 px larger is drawn first, so a rim shows around the pond.
    c.fill(ellipse(x, y, rx + 6, ry + 6), Color::rgb(150, 130, 90), 4.0f);
    c.fill(ellipse(x, y, rx, ry), radial(x, y, std::max(rx, ry), Color::rgb(110, 185, 225), Color::rgb(60, 130, 190)));
    // Three thin highlight rings, each 0.25·ry lower and shorter: 0.4, 0.32 and 0.24 of rx.
    for (int k = 0; k < 3; ++k)
        c.fill(ring(ellipse(x - rx * 0.2f, y - ry * 0.1f + k * ry * 0.25f, rx * (0.4f - 0.08f * k), ry * 0.06f), 0.8f),
               kPictureWhite.withAlpha(0.35f));
}

void tree(Canvas& c, float x, float y, float s)
{
    // (x, y) is the foot of the trunk. The crown sits 0.8·s above it, and the shadow is offset
    // right and down.
    c.fill(ellipse(x + s * 0.2f, y + s * 0.1f, s * 0.6f, s * 0.2f), Color::rgb(0, 0, 0, 50), 4.0f);
    c.fill(segment(x, y, x, y - s * 0.6f, s * 0.08f), Color::rgb(110, 70, 40));
    c.fill(circle(x, y - s * 0.8f, s * 0.45f),
           radial(x - s * 0.15f, y - s, s * 0.6f, Color::rgb(120, 180, 90), Color::rgb(50, 110, 50)));
}

void pathLine(Canvas& c, const std::vector<Spot>& pts, float width, Color col)
{
    // Joins consecutive points. Fewer than two points draw nothing, and `k + 1 < size` keeps an
    // empty list from underflowing.
    for (size_t k = 0; k + 1 < pts.size(); ++k)
        c.fill(segment(pts[k].x, pts[k].y, pts[k + 1].x, pts[k + 1].y, width), col, 2.0f);
}

void plot(Canvas& c, float x, float y, float r)
{
    // Plots are ellipses 0.55 as tall as they are wide, with an outline ring drawn over them.
    c.fill(ellipse(x, y, r, r * 0.55f), Color::rgb(200, 180, 140), 3.0f);
    c.fill(ring(ellipse(x, y, r, r * 0.55f), 1.5f), Color::rgb(150, 120, 80));
}

} // namespace

bool drawLandscape(const Entry& e, Canvas& c, FrameDrawer& drawer, std::string& error)
{
    // Sizes come from the entry. Apart from login, the themes place features at fixed pixel
    // positions that don't scale with it.
    const float W = e.width, H = e.height;
    const std::string theme = e.str("theme");
    // Design y counts up from the bottom, while canvas y counts down. For example, design 40 on a
    // 720-high entry becomes 680.
    auto flip = [&](float designY) { return H - designY; };
    if (theme == "login") {
        sky(c, Color::rgb(120, 180, 230), Color::rgb(250, 236, 210));
        // The sun is drawn before the hills so the hills can cover its lower part.
        c.fill(circle(W * 0.8f, H * 0.2f, 60), Color::rgb(255, 245, 200), 30.0f);
        // Light far hills: the half see-through login form lies over them.
        hills(c, H * 0.55f, H * 0.22f, Color::rgb(182, 200, 218), 5, 3.0f);
        // Each nearer hill band sits lower, is darker, and has a higher noise frequency.
        hills(c, H * 0.68f, H * 0.16f, Color::rgb(150, 192, 150), 9, 4.0f);
        hills(c, H * 0.82f, H * 0.1f, Color::rgb(80, 135, 80), 13, 5.0f);
        // Left of the login form, which is drawn half see-through.
        drawer.drawBoard(c, W * 0.03f, H * 0.5f, H * 0.26f, true);
        // Five trees to the right, staggered up and down by k % 2, with sizes 60, 70 and 80 by k %
        // 3.
        for (int k = 0; k < 5; ++k) tree(c, W * (0.55f + 0.08f * k), H * (0.9f - 0.02f * (k % 2)), 60 + 10 * (k % 3));
    } else if (theme == "plaza") {
        ground(c, Color::rgb(130, 180, 95), 21, 6.0f);
        const std::vector<Spot> buildings = {{565, 610}, {870, 500}, {990, 705}, {145, 540}, {200, 310}, {1000, 280}};
        std::vector<Spot> route;
        // The route runs out from the hub at (640, 420) to each building and back over the same
        // spots, so the single polyline draws branches.
        for (auto s : {Spot{640, 40}, Spot{640, 420}, Spot{565, 560}, Spot{870, 450}, Spot{990, 650}, Spot{870, 450},
                       Spot{640, 420}, Spot{145, 490}, Spot{200, 260}, Spot{640, 240}, Spot{1000, 230}})
            route.push_back({s.x, flip(s.y)});
        pathLine(c, route, 16, Color::rgb(215, 190, 140));
        // Plots go on after the route so they cover the route's ends. Each one sits 40 px below
        // its building's spot.
        for (auto s : buildings) plot(c, s.x, flip(s.y) + 40, 120);
        water(c, 735, flip(155) + 60, 120, 50);
        water(c, 1170, flip(178) + 40, 110, 45);
        water(c, 440, flip(770) + 60, 100, 45);
        // A top row of 14 trees, 91 px apart, alternating between y 110 and 140.
        for (int k = 0; k < 14; ++k) tree(c, 60.0f + k * 91.0f, (k % 2 ? 140.0f : 110.0f), 40 + 10 * (k % 3));
        // A bottom row of 8 trees, 160 px apart, alternating 30 px in height.
        for (int k = 0; k < 8; ++k) tree(c, 40.0f + k * 160.0f, H - 40.0f - 30 * (k % 2), 40);
    } else if (theme == "institute") {
        c.paintAll([=](float x, float y) {
            // Unlike ground(), y is normalised by the height, so the noise stretches with the
            // aspect ratio.
            const float n = fbm(x / W * 4, y / H * 4, 41, 4);
            return Color::rgb(238, 226, 196).mix(Color::rgb(214, 196, 160), n);
        });
        hills(c, H * 0.4f, H * 0.25f, Color::rgb(150, 150, 140).withAlpha(0.5f), 43, 3.0f);
        hills(c, H * 0.55f, H * 0.2f, Color::rgb(110, 115, 105).withAlpha(0.5f), 47, 4.0f);
        // Twelve sites, joined in order by the route, each with a plot 30 px below it.
        const Spot sites[12] = {{231, 130}, {420, 180}, {610, 120}, {820, 160}, {1010, 130}, {1080, 330},
                                {880, 380}, {660, 300}, {450, 360}, {250, 420}, {420, 540},  {651, 365}};
        std::vector<Spot> route;
        for (auto s : sites) route.push_back({s.x, H - s.y});
        pathLine(c, route, 4, Color::rgb(140, 100, 60).withAlpha(0.6f));
        for (auto s : sites) plot(c, s.x, H - s.y + 30, 60);
    } else if (theme == "path") {
        sky(c, Color::rgb(170, 210, 240), Color::rgb(220, 235, 200));
        hills(c, H * 0.45f, H * 0.2f, Color::rgb(150, 190, 150), 51, 6.0f);
        c.fill([=](float x, float y) { return H * 0.55f - y; },
               vertical(H * 0.55f, Color::rgb(120, 170, 90), H, Color::rgb(90, 140, 70)));
        std::vector<Spot> route;
        // 65 samples from x = 40 to W - 40, each taking its y from journeyRoadDepth. For example,
        // k = 32 gives x = W/2.
        for (int k = 0; k <= 64; ++k) {
            const float x = 40 + (W - 80) * k / 64.0f;
            route.push_back({x, institute::journeyRoadDepth(x, W, H)});
        }
        // A wide dark stroke followed by a narrower light one on the same route leaves a border
        // 2.5 px wide on each side.
        pathLine(c, route, 18, Color::rgb(200, 170, 120));
        pathLine(c, route, 13, Color::rgb(230, 205, 150));
        // 20 trees, 103 px apart, alternating between 0.95·H and 0.5·H.
        for (int k = 0; k < 20; ++k) tree(c, 50.0f + k * 103.0f, H * (k % 2 ? 0.95f : 0.5f), 36);
        plot(c, 1910, H - 230, 110);
    } else if (theme == "arena") {
        sky(c, Color::rgb(120, 160, 210), Color::rgb(240, 220, 190));
        // The mountain's base extends 100 px past each side, so its slopes leave the canvas
        // instead of ending in corners.
        c.fill(polygon({-100, H, W * 0.5f, H * 0.05f, W + 100, H}),
               vertical(H * 0.05f, Color::rgb(150, 140, 130), H, Color::rgb(100, 120, 90)));
        // A five-point snow cap whose top vertex matches the peak at (0.5·W, 0.05·H).
        c.fill(polygon({W * 0.42f, H * 0.16f, W * 0.5f, H * 0.05f, W * 0.58f, H * 0.16f, W * 0.52f, H * 0.14f,
                        W * 0.48f, H * 0.18f}),
               kPictureWhite.withAlpha(0.9f));
        // Ten level spots zigzag up from the bottom toward the peak, in route order.
        const Spot lv[10] = {{290, 780}, {420, 700}, {250, 620}, {400, 540}, {230, 460},
                             {420, 390}, {270, 310}, {450, 240}, {520, 160}, {575, 100}};
        std::vector<Spot> route;
        for (auto s : lv) route.push_back({s.x, H - s.y});
        pathLine(c, route, 10, Color::rgb(210, 190, 150));
        for (auto s : lv) plot(c, s.x, H - s.y + 20, 60);
    } else {
        error = e.where + ": unknown landscape theme " + theme;
        return false;
    }
    return true;
}

bool drawAnimationFrame(const std::string& kind, Canvas& c, float t, FrameDrawer& drawer)
{
    // S is the shorter side, so every effect fits inside a centred square.
    const float W = c.width(), H = c.height(), S = std::min(W, H);
    const float cx = W / 2, cy = H / 2;
    if (kind == "fireworks") {
        const Color cols[] = {Color::rgb(255, 210, 60), Color::rgb(255, 90, 60), Color::rgb(255, 240, 180)};
        // The radius grows as √t, quickly at first: t = 0.25 gives 0.23·S.
        const float r = S * 0.46f * std::sqrt(t);
        // Full strength until t = 0.6, then falling linearly to 0 at t = 1. For example, t = 0.8
        // gives 0.5.
        const float fade = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
        for (int k = 0; k < 24; ++k) {
            // Odd sparks are turned 0.1 rad so the ring looks less regular. Every third spark
            // flies the full radius and the others fly 0.75 of it.
            const float a = 2 * kPi * k / 24 + (k % 2) * 0.1f;
            const float rr = r * (k % 3 == 0 ? 1.0f : 0.75f);
            // The t²·0.08·S term pulls the sparks downward at an increasing rate.
            const float x = cx + std::cos(a) * rr, y = cy + std::sin(a) * rr + t * t * S * 0.08f;
            const float tail = S * 0.08f * (1 - t);
            c.fill(segment(x - std::cos(a) * tail, y - std::sin(a) * tail, x, y, S * 0.008f),
                   cols[k % 3].withAlpha(0.6f * fade));
            c.fill(circle(x, y, S * 0.014f), cols[k % 3].withAlpha(fade), 2.0f);
        }
        // A central flash only while t < 0.3. Its radius 0.1·S·(1 - 3t) shrinks to 0 at t = 0.3.
        if (t < 0.3f) c.fill(circle(cx, cy, S * 0.1f * (1 - t * 3)), cols[2], S * 0.05f);
    } else if (kind == "prehit") {
        // A pulsing bright ring with a dark rim, nearly clear inside: it must
        // stand out on an orange button as on the board's wood, and leave
        // what it points at readable.
        const float p = 0.5f + 0.5f * std::sin(t * 2 * kPi);
        // p runs 0..1..0 once per t cycle, so the radius pulses between 0.38·S and 0.43·S.
        const float r = S * (0.38f + 0.05f * p);
        c.fill(circle(cx, cy, r), Color::rgb(255, 236, 120).withAlpha(0.12f + 0.12f * p), 3.0f);
        // The wide dark ring goes on first and the narrower bright one over it, so only the dark
        // edge stays visible as the rim.
        c.fill(ring(circle(cx, cy, r), S * 0.055f), Color::rgb(110, 50, 10).withAlpha(0.9f));
        c.fill(ring(circle(cx, cy, r), S * 0.035f), Color::rgb(255, 240, 120));
    } else if (kind == "stars") {
        for (int k = 0; k < 8; ++k) {
            // The eight stars turn 0.5 rad over the cycle. The 0.37 phase step keeps them from
            // twinkling together.
            const float a = 2 * kPi * k / 8 + t * 0.5f;
            const float ph = std::sin((t + k * 0.37f) * 2 * kPi);
            // Size and alpha grow only during the positive half of each star's sine and stay at
            // their minimum otherwise.
            const float s = S * (0.05f + 0.04f * std::max(0.0f, ph));
            const float r = S * (0.32f + 0.1f * (k % 2));
            c.fill(star(cx + std::cos(a) * r, cy + std::sin(a) * r, s, s * 0.25f, 4),
                   Color::rgb(255, 240, 150).withAlpha(0.3f + 0.7f * std::max(0.0f, ph)));
        }
    } else if (kind == "circle_notice") {
        // The ring grows from 0.15·S to 0.45·S and fades out. The +0.8 keeps it visible as its
        // thickness shrinks toward t = 1.
        const float r = S * (0.15f + 0.3f * t);
        c.fill(ring(circle(cx, cy, r), S * 0.04f * (1 - t) + 0.8f), Color::rgb(255, 215, 80).withAlpha(1 - t));
    } else if (kind == "lantern1" || kind == "lantern2") {
        // The swing is ±0.14 rad. lantern2 is shifted 1.3 rad in phase so two lanterns side by
        // side don't swing in step.
        const float a = std::sin(t * 2 * kPi + (kind == "lantern2" ? 1.3f : 0)) * 0.14f;
        const float len = H * 0.3f;
        // The string hangs from the top centre, 0.3·H long, at angle a.
        const float lx = cx + std::sin(a) * len, ly = std::cos(a) * len;
        c.fill(segment(cx, 0, lx, ly, 1.2f), Color::rgb(90, 60, 30));
        const Color red = kind == "lantern1" ? Color::rgb(215, 45, 35) : Color::rgb(225, 90, 30);
        Shape body = rotatedEllipse(lx + std::sin(a) * H * 0.2f, ly + std::cos(a) * H * 0.2f, W * 0.36f, H * 0.2f, -a);
        // The body's centre lies 0.2·H further along the string's direction, the same point `body`
        // was built around.
        const float bx = lx + std::sin(a) * H * 0.2f, by = ly + std::cos(a) * H * 0.2f;
        c.fill(body, radial(bx - W * 0.1f, by - H * 0.05f, W * 0.5f, red.lighter(0.35f), red.darker(0.2f)));
        // Three ribs: the side ones at 0.6 and the middle one at 0.3 of the body's half-width.
        // intersect clips them to the body.
        for (int k = -1; k <= 1; ++k)
            c.fill(intersect(ring(rotatedEllipse(bx, by, W * 0.36f * (0.3f + 0.3f * std::fabs(float(k))), H * 0.2f, -a),
                                  0.7f),
                             body),
                   red.darker(0.4f));
        // Caps drawn at the top and bottom of the body, followed by a tassel that trails with the
        // swing.
        c.fill(roundRect(bx - W * 0.15f, by - H * 0.22f, W * 0.3f, H * 0.04f, 2), Color::rgb(230, 180, 60));
        c.fill(roundRect(bx - W * 0.15f, by + H * 0.18f, W * 0.3f, H * 0.04f, 2), Color::rgb(230, 180, 60));
        c.fill(segment(bx, by + H * 0.22f, bx + std::sin(a) * H * 0.15f, by + H * 0.37f, 2.0f),
               Color::rgb(230, 60, 40));
    } else if (kind == "fire") {
        for (int layer = 0; layer < 3; ++layer) {
            // Layers shrink (1, 0.72, 0.44) and are painted back to front, so the brighter inner
            // flames cover the outer ones.
            const float k = 1.0f - layer * 0.28f;
            const float sway = std::sin(t * 2 * kPi + layer) * W * 0.06f;
            // Each flame is a circle joined to a triangle. The tip sways with the layer's phase
            // and flickers at twice the cycle rate.
            Shape f = unite(circle(cx, H * 0.72f, W * 0.3f * k),
                            polygon({cx - W * 0.3f * k, H * 0.72f, cx + sway,
                                     H * (0.12f + 0.15f * layer) + std::sin(t * 4 * kPi) * H * 0.04f, cx + W * 0.3f * k,
                                     H * 0.72f}));
            const Color col = layer == 0 ? Color::rgb(230, 70, 20)
                : layer == 1             ? Color::rgb(255, 160, 30)
                                         : Color::rgb(255, 240, 150);
            c.fill(f, col.withAlpha(0.9f), 2.0f);
        }
    } else if (kind == "petals") {
        // Large, deep pink petals with a dark rim: they fall over a light
        // panel and must read there at a glance.
        for (int k = 0; k < 16; ++k) {
            // fmod(k·0.379) spreads the 16 petals between 8% and 92% of the width, and the sine
            // adds a sideways drift.
            const float x = W * (0.08f + 0.84f * std::fmod(k * 0.379f, 1.0f)) + std::sin((t + k) * 2 * kPi) * W * 0.04f;
            // Petals fall with t and wrap to the top through fmod, each starting at its own
            // height.
            const float y = H * (std::fmod(k * 0.23f + t, 1.0f));
            const float turn = t * 6 + k;
            const Color petal = k % 2 ? Color::rgb(235, 90, 150) : Color::rgb(245, 130, 175);
            const float fade = 1.0f - t * 0.6f;
            // A larger darker ellipse goes under a smaller one, which leaves a dark rim. Alpha
            // falls to 0.4 at t = 1.
            c.fill(rotatedEllipse(x, y, S * 0.068f, S * 0.04f, turn), petal.darker(0.35f).withAlpha(fade));
            c.fill(rotatedEllipse(x, y, S * 0.058f, S * 0.03f, turn), petal.withAlpha(fade));
        }
    } else if (kind == "butterfly") {
        // |cos| opens the wings fully at t = 0, 0.5 and 1 and closes them at 0.25 and 0.75. The +1
        // keeps the radius above zero when closed.
        const float flap = std::fabs(std::cos(t * 2 * kPi));
        for (int side = -1; side <= 1; side += 2) {
            c.fill(rotatedEllipse(cx + side * W * 0.22f * flap, cy - H * 0.1f, W * 0.22f * flap + 1, H * 0.22f,
                                  side * 0.5f),
                   Color::rgb(250, 170, 60));
            c.fill(rotatedEllipse(cx + side * W * 0.16f * flap, cy + H * 0.14f, W * 0.15f * flap + 1, H * 0.14f,
                                  -side * 0.4f),
                   Color::rgb(240, 120, 60));
        }
        c.fill(ellipse(cx, cy, W * 0.04f, H * 0.25f), Color::rgb(60, 40, 30));
    } else if (kind == "bird") {
        // The wing tips rise and fall by up to 0.35·H once per cycle.
        const float wing = std::sin(t * 2 * kPi) * H * 0.35f;
        c.fill(unite(segment(cx, cy, cx - W * 0.35f, cy - wing, H * 0.05f),
                     segment(cx, cy, cx + W * 0.35f, cy - wing, H * 0.05f)),
               Color::rgb(60, 60, 70));
        c.fill(ellipse(cx, cy + H * 0.05f, W * 0.12f, H * 0.12f), Color::rgb(60, 60, 70));
    } else if (kind == "waterfall") {
        for (int k = 0; k < 7; ++k) {
            const float x = W * (0.15f + 0.7f * k / 6.0f);
            // Each column's streaks are 0.5·H apart, offset by its own phase. Starting the loop at
            // -0.5·H keeps the top covered as they slide down.
            const float off = std::fmod(t + k * 0.27f, 1.0f) * H * 0.5f;
            for (float y = -H * 0.5f + off; y < H; y += H * 0.5f)
                c.fill(segment(x, y, x, y + H * 0.3f, W * 0.025f), kPictureWhite.withAlpha(0.55f), 2.0f);
        }
    } else if (kind == "waves") {
        for (int k = 0; k < 3; ++k) {
            // Three rings a third of a cycle apart, each growing and fading as its phase goes from
            // 0 to 1.
            const float ph = std::fmod(t + k / 3.0f, 1.0f);
            c.fill(ring(ellipse(cx, cy, W * 0.15f + W * 0.33f * ph, H * 0.1f + H * 0.3f * ph), 1.2f),
                   kPictureWhite.withAlpha(0.7f * (1 - ph)));
        }
    } else {
        // An unknown kind draws nothing and reports false.
        return false;
    }
    (void)drawer;
    return true;
}

} // namespace resgen
