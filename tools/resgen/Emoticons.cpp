/*
 * Builds the emoticon set from shape primitives. emoticonSpec derives every feature of a face from
 * its id alone, and drawEmoticon rasterises one frame of that spec. writeGif encodes same-sized
 * canvases as a looping GIF with a fixed colour cube and one transparent index.
 * expressionTableText lists each id with its typed code. drawEmoticon's frame index runs over
 * spec.frames, and spec.delay is in the units writeGif passes to each frame's control block.
 */
#include "tools/resgen/Emoticons.h"

#include "tools/resgen/Icons.h"

#include <gif_lib.h>

#include <cmath>
#include <cstdio>

namespace resgen {

EmoticonSpec emoticonSpec(int id)
{
    EmoticonSpec s;
    s.id = id;
    // Ids from kSmallEmoticons (40) up are the 64-pixel set, and k counts them from 0 again. For
    // example, id 13 gives eyes 5, mouth (1 + 39) % 8 = 0, no prop, 3 frames, delay 20 and
    // faces[1].
    const bool big = id >= kSmallEmoticons;
    const int k = big ? id - kSmallEmoticons : id;
    s.eyes = k % 8;
    s.mouth = (k / 8 + k * 3) % 8;
    // Big faces cycle through props 0..9. Small faces get prop 4 only when k % 5 == 4 and
    // otherwise -1, which falls to the empty default case.
    s.prop = big ? (k % 10) : (k % 5 == 4 ? 4 : -1);
    // Gives 2, 3 or 4 frames.
    s.frames = 2 + (id * 7) % 3;
    s.delay = 15 + (id % 3) * 5;
    s.size = big ? 64 : 40;
    const Color faces[] = {Color::rgb(255, 214, 64), Color::rgb(255, 200, 60), Color::rgb(250, 120, 90),
                           Color::rgb(150, 210, 120), Color::rgb(140, 190, 245)};
    // mostly yellow; angry red, queasy green, cold blue now and then
    s.face = faces[(k % 13 == 5) ? 2 : (k % 17 == 9) ? 3 : (k % 19 == 11) ? 4 : (k % 2)];
    // The face colour comes from the first matching modulus test; otherwise the two yellows
    // alternate by parity.
    return s;
}

std::string emoticonCode(int id)
{
    char buf[8];
    // 'e' plus at least two digits: every id from 0 to 99 gives three characters.
    std::snprintf(buf, sizeof buf, "e%02d", id);
    return buf;
}

void drawEmoticon(Canvas& c, float cx, float cy, float size, const EmoticonSpec& s, int frame)
{
    // t is the phase in [0,1) across the animation, and ph and the bobbing props derive from it.
    const float t = s.frames > 1 ? float(frame) / s.frames : 0.0f;
    // Only ids divisible by four bounce, by up to 4% of size, upwards first.
    const float bounce = (s.id % 4 == 0) ? -std::sin(t * 2 * float(M_PI)) * size * 0.04f : 0.0f;
    cy += bounce;
    // R = 0.42*size leaves a margin for the rim, the shadow and nearby props.
    const float R = size * 0.42f;
    const Color ink = Color::rgb(80, 40, 15);
    const Color white = Color::rgb(255, 255, 255);
    // Layers in order: soft shadow shifted down, face lit from the upper left, rim ring. Eyes,
    // mouth and prop follow, so each later layer covers the earlier ones.
    c.fill(circle(cx, cy + R * 0.06f, R), ink.withAlpha(0.25f), 2.0f);
    c.fill(circle(cx, cy, R),
           radial(cx - R * 0.35f, cy - R * 0.4f, R * 1.6f, s.face.lighter(0.35f), s.face.darker(0.25f)));
    c.fill(ring(circle(cx, cy, R - 0.5f), std::max(0.6f, R * 0.04f)), s.face.darker(0.45f));
    const float ex = R * 0.36f, ey = cy - R * 0.12f;
    // On the last frame of a 3- or 4-frame animation the eyes become the closed line (style 2).
    // Faces whose eyes are already style 2 are left out.
    const bool blink = s.frames >= 3 && frame == s.frames - 1 && s.eyes != 2;
    const float lw = std::max(0.8f, R * 0.07f);
    // The ring of a circle centred below the point, clipped to the part above y + 0.2r, gives an
    // arch. downArc mirrors it into a cup.
    auto upArc = [&](float x, float y, float r) {
        return intersect(ring(circle(x, y + r * 0.5f, r), lw * 0.6f),
                         [=](float, float py) { return py - (y + r * 0.2f); });
    };
    auto downArc = [&](float x, float y, float r) {
        return intersect(ring(circle(x, y - r * 0.5f, r), lw * 0.6f),
                         [=](float, float py) { return (y - r * 0.2f) - py; });
    };
    for (int side = -1; side <= 1; side += 2) {
        const float x = cx + side * ex;
        int eyes = s.eyes;
        if (blink) eyes = 2;
        // 0 ovals, 1 arches, 2 closed line, 3 oval left with arch right, 4 white eye with pupil, 5
        // oval under a slanted stroke mirrored by side, 6 a heart that pulses 12%, anything else a
        // cross.
        switch (eyes) {
        case 0: c.fill(ellipse(x, ey, R * 0.09f, R * 0.14f), ink); break;
        case 1: c.fill(upArc(x, ey, R * 0.14f), ink); break;
        case 2: c.fill(segment(x - R * 0.13f, ey, x + R * 0.13f, ey, lw * 0.6f), ink); break;
        case 3:
            if (side < 0)
                c.fill(ellipse(x, ey, R * 0.09f, R * 0.14f), ink);
            else
                c.fill(upArc(x, ey, R * 0.14f), ink);
            break;
        case 4:
            c.fill(circle(x, ey, R * 0.17f), white);
            c.fill(circle(x, ey, R * 0.09f), ink);
            break;
        case 5:
            c.fill(ellipse(x, ey + R * 0.04f, R * 0.08f, R * 0.1f), ink);
            c.fill(segment(x - side * R * 0.18f, ey - R * 0.26f, x + side * R * 0.12f, ey - R * 0.12f, lw * 0.6f), ink);
            break;
        case 6: {
            const float hs = R * 0.36f * (1.0f + 0.12f * std::sin(t * 2 * float(M_PI)));
            drawIcon(c, "heart", x - hs / 2, ey - hs / 2, hs, Color::rgb(230, 40, 60));
            break;
        }
        default:
            c.fill(unite(segment(x - R * 0.1f, ey - R * 0.1f, x + R * 0.1f, ey + R * 0.1f, lw * 0.5f),
                         segment(x + R * 0.1f, ey - R * 0.1f, x - R * 0.1f, ey + R * 0.1f, lw * 0.5f)),
                   ink);
        }
    }
    const float my = cy + R * 0.38f;
    // Odd frames use the open variants of mouths 1, 3, 5 and 6.
    const bool open = frame % 2 == 1;
    switch (s.mouth) {
    case 0: c.fill(downArc(cx, my - R * 0.2f, R * 0.3f), ink); break;
    case 1:
        // A disc clipped to below my − 0.1R gives a lower half. It grows on open frames, and the
        // tongue stays within the closed-size disc.
        c.fill(intersect(circle(cx, my - R * 0.12f, R * (open ? 0.36f : 0.3f)),
                         [=](float, float y) { return (my - R * 0.1f) - y; }),
               Color::rgb(150, 40, 30));
        c.fill(intersect(circle(cx, my + R * 0.22f, R * 0.14f), circle(cx, my - R * 0.12f, R * 0.3f)),
               Color::rgb(240, 110, 110));
        break;
    case 2: c.fill(upArc(cx, my + R * 0.05f, R * 0.24f), ink); break;
    case 3:
        c.fill(ellipse(cx, my, R * (open ? 0.13f : 0.1f), R * (open ? 0.17f : 0.12f)), Color::rgb(120, 30, 25));
        break;
    case 4: c.fill(segment(cx - R * 0.2f, my, cx + R * 0.2f, my, lw * 0.6f), ink); break;
    case 5:
        c.fill(downArc(cx, my - R * 0.2f, R * 0.28f), ink);
        c.fill(ellipse(cx + R * 0.08f, my + R * (open ? 0.14f : 0.1f), R * 0.1f, R * 0.12f), Color::rgb(240, 100, 120));
        break;
    case 6: {
        std::vector<float> p;
        // Seven points alternating up and down, joined by six strokes. The amplitude grows 1.4
        // times on open frames.
        for (int k = 0; k <= 6; ++k) {
            p.push_back(cx - R * 0.3f + R * 0.1f * k);
            p.push_back(my + ((k % 2) ? -1.0f : 1.0f) * R * 0.06f * (open ? 1.4f : 1.0f));
        }
        for (int k = 0; k < 6; ++k) c.fill(segment(p[k * 2], p[k * 2 + 1], p[k * 2 + 2], p[k * 2 + 3], lw * 0.5f), ink);
        break;
    }
    default:
        // A white bar with an outline and a centre line.
        c.fill(roundRect(cx - R * 0.32f, my - R * 0.12f, R * 0.64f, R * 0.24f, R * 0.08f), white);
        c.fill(ring(roundRect(cx - R * 0.32f, my - R * 0.12f, R * 0.64f, R * 0.24f, R * 0.08f), lw * 0.4f), ink);
        c.fill(segment(cx - R * 0.3f, my, cx + R * 0.3f, my, lw * 0.3f), ink);
    }
    const float ph = std::sin(t * 2 * float(M_PI));
    // Props: 0 heart, 1 two falling drops from the eyes (half a cycle apart), 2 one drop, 3 star,
    // 4 soft cheek blush, 5 three rising Z strokes, 6 four diagonal strokes, 7 question icon, 8 a
    // bar over a dot, 9 flower. -1 draws nothing.
    switch (s.prop) {
    case 0:
        drawIcon(c, "heart", cx + R * 0.45f, cy - R * 1.1f - ph * R * 0.1f, R * 0.6f, Color::rgb(235, 50, 70));
        break;
    case 1:
        c.fill(ellipse(cx - ex, ey + R * 0.3f + t * R * 0.5f, R * 0.07f, R * 0.12f), Color::rgb(90, 170, 240));
        c.fill(ellipse(cx + ex, ey + R * 0.3f + std::fmod(t + 0.5f, 1.0f) * R * 0.5f, R * 0.07f, R * 0.12f),
               Color::rgb(90, 170, 240));
        break;
    case 2:
        c.fill(ellipse(cx + R * 0.7f, cy - R * 0.55f + t * R * 0.3f, R * 0.1f, R * 0.16f), Color::rgb(120, 190, 245));
        break;
    case 3:
        drawIcon(c, "star", cx - R * 1.05f, cy - R * 1.1f, R * (0.5f + 0.15f * ph), Color::rgb(255, 220, 60));
        break;
    case 4:
        c.fill(unite(ellipse(cx - R * 0.58f, cy + R * 0.18f, R * 0.16f, R * 0.09f),
                     ellipse(cx + R * 0.58f, cy + R * 0.18f, R * 0.16f, R * 0.09f)),
               Color::rgb(250, 110, 110).withAlpha(0.6f + 0.2f * ph), 2.0f);
        break;
    case 5:
        for (int k = 0; k < 3; ++k) {
            const float zx = cx + R * (0.55f + 0.22f * k), zy = cy - R * (0.6f + 0.3f * k) - t * R * 0.2f,
                        zs = R * (0.12f + 0.04f * k);
            c.fill(unite(unite(segment(zx - zs, zy - zs, zx + zs, zy - zs, lw * 0.4f),
                               segment(zx + zs, zy - zs, zx - zs, zy + zs, lw * 0.4f)),
                         segment(zx - zs, zy + zs, zx + zs, zy + zs, lw * 0.4f)),
                   Color::rgb(70, 90, 170));
        }
        break;
    case 6: {
        const float ax = cx + R * 0.62f, ay = cy - R * 0.68f, as = R * (0.2f + 0.05f * ph);
        for (int k = 0; k < 4; ++k) {
            // The four strokes point along the diagonals at 45°, 135°, 225° and 315°, each from
            // 0.4 to 1.0 of `as`.
            const float a = float(M_PI) / 2 * k + float(M_PI) / 4;
            c.fill(segment(ax + std::cos(a) * as * 0.4f, ay + std::sin(a) * as * 0.4f, ax + std::cos(a) * as,
                           ay + std::sin(a) * as, lw * 0.5f),
                   Color::rgb(220, 40, 40));
        }
        break;
    }
    case 7:
        drawIcon(c, "question", cx + R * 0.5f, cy - R * 1.25f - ph * R * 0.08f, R * 0.7f, Color::rgb(60, 110, 200));
        break;
    case 8:
        c.fill(
            unite(segment(cx + R * 0.85f, cy - R * 1.05f, cx + R * 0.85f, cy - R * 0.62f - ph * R * 0.05f, lw * 0.6f),
                  circle(cx + R * 0.85f, cy - R * 0.45f, lw * 0.7f)),
            Color::rgb(220, 50, 40));
        break;
    case 9:
        drawIcon(c, "flower", cx - R * 1.1f, cy - R * 1.15f + ph * R * 0.06f, R * 0.7f, Color::rgb(240, 110, 160));
        break;
    default: break;
    }
}

bool writeGif(const std::string& path, const std::vector<Canvas>& frames, int delay, std::string& error)
{
    // An empty list fails without setting `error`. Every frame must share the first frame's size,
    // since rows are read with that width.
    if (frames.empty()) return false;
    const int w = frames[0].width(), h = frames[0].height();
    // Colour cube 6 x 7 x 6 (252 entries); index 255 is transparent.
    GifColorType colors[256] = {};
    // Entry index is (r*7 + g)*6 + b, 252 entries. Red and blue take steps of 51 and green takes
    // steps of 255/6. Indices 252..255 stay zeroed, and 255 serves as the transparent index.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b) {
                GifColorType& c = colors[(r * 7 + g) * 6 + b];
                c.Red = GifByteType(r * 51);
                c.Green = GifByteType(g * 255 / 6);
                c.Blue = GifByteType(b * 51);
            }
    ColorMapObject* map = GifMakeMapObject(256, colors);
    int err = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
    if (!gif) {
        GifFreeMapObject(map);
        error = "cannot write " + path;
        return false;
    }
    // GIF89a is needed for the application and graphics-control extensions written below.
    EGifSetGifVersion(gif, true);
    // Colour resolution 8 bits, with background index 255, the transparent entry.
    bool ok = EGifPutScreenDesc(gif, w, h, 8, 255, map) == GIF_OK;
    GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    GifByteType loop[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK;
    ok = ok && EGifPutExtensionBlock(gif, 11, netscape) == GIF_OK;
    ok = ok && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK;
    // A NETSCAPE2.0 application block with loop count 0 makes viewers repeat the animation
    // forever.
    ok = ok && EGifPutExtensionTrailer(gif) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    for (const Canvas& f : frames) {
        GraphicsControlBlock gcb{};
        // Disposal to background clears each frame before the next, so the transparent areas don't
        // show the previous frame.
        gcb.DisposalMode = DISPOSE_BACKGROUND;
        gcb.UserInputFlag = false;
        gcb.DelayTime = delay;
        gcb.TransparentColor = 255;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
        // Full-frame image at (0, 0), not interlaced, using the global colour map.
        ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
        const auto px = f.rgba();
        for (int y = 0; ok && y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = &px[(size_t(y) * w + x) * 4];
                // GIF transparency is all or nothing. Below alpha 110 a pixel is dropped, and
                // above it a soft edge becomes fully opaque.
                if (p[3] < 110) {
                    line[size_t(x)] = 255;
                    continue;
                }
                // Each channel is rounded to the nearest cube step. For example, (200, 100, 50)
                // gives r=4, g=2, b=1 and index (4*7 + 2)*6 + 1 = 181.
                const int r = (p[0] * 5 + 127) / 255, g = (p[1] * 6 + 127) / 255, b = (p[2] * 5 + 127) / 255;
                line[size_t(x)] = GifPixelType((r * 7 + g) * 6 + b);
            }
            // A failed line stops the remaining rows, and the `ok &&` guards skip the later
            // frames.
            ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
        }
    }
    // The file is closed even after a failure, and a failed close also counts as failure.
    if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    if (!ok) error = "cannot write " + path;
    return ok;
}

std::string expressionTableText()
{
    std::string out;
    char buf[32];
    for (int id = 0; id < kEmoticonCount; ++id) {
        std::snprintf(buf, sizeof buf, "NB%03d=", id);
        // One CRLF-terminated line per id, for example "NB013=e13".
        out += buf + emoticonCode(id) + "\r\n";
    }
    return out;
}

} // namespace resgen
