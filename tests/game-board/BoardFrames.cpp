/*
 * Paints the board's artwork in memory and registers each picture in the sprite frame cache under
 * a fixed image name, so board scenes can load those names without image files. Each frame's
 * pixels come from a Painter, a function from pixel position to colour, which qptest::makeTexture
 * turns into a texture. Small helpers build the painters for filled discs, rimmed discs, rings and
 * solid boxes. registerBoardFrames has to run before any code looks these names up in the cache.
 */
#include "BoardFrames.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/Texture2D.h"
#include "tests/support/PaintedTexture.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace cocos2d;

namespace boardtest {
namespace {

using Painter = std::function<Color4B(int x, int y)>;

void addFrame(const std::string& name, int w, int h, const Painter& paint)
{
    Texture2D* texture = qptest::makeTexture(w, h, paint);
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect(0, 0, float(w), float(h))), name);
}

// Distance from the pixel to the image centre at (side - 1) / 2, which is 27.5 for a 56-pixel
// stone.
float distance(int x, int y, int side)
{
    const float c = float(side - 1) / 2;
    return std::hypot(float(x) - c, float(y) - c);
}

Painter disc(int side, Color4B fill)
{
    // Radius side / 2 - 1, for example 27 for 56, keeps the disc one pixel inside the image edge.
    return [=](int x, int y) { return distance(x, y, side) <= float(side) / 2 - 1 ? fill : Color4B(0, 0, 0, 0); };
}

// A stone with a red rim: the last move.
Painter rimmed(int side, Color4B fill)
{
    return [=](int x, int y) {
        const float d = distance(x, y, side);
        const float r = float(side) / 2 - 1;
        if (d > r) return Color4B(0, 0, 0, 0);
        // The outer 5 pixels of the disc take kLastMoveDot and the inside keeps the stone colour.
        return d >= r - 5 ? kLastMoveDot : fill;
    };
}

Painter ring(int side, Color4B colour, float width)
{
    return [=](int x, int y) {
        const float d = distance(x, y, side);
        // Keeps only a band of the given width inside the disc edge: for 80 and 6, distances 33 to
        // 39.
        return d <= float(side) / 2 - 1 && d >= float(side) / 2 - 1 - width ? colour : Color4B(0, 0, 0, 0);
    };
}

Painter box(Color4B fill)
{
    return [=](int, int) { return fill; };
}

} // namespace

void registerBoardFrames()
{
    addFrame("chessboard.png", 720, 720, [](int x, int y) {
        // Lines fall on multiples of 45 within 44..676, so 45 to 675 gives 15 lines each way.
        const bool inside = x >= 44 && x <= 676 && y >= 44 && y <= 676;
        const bool line = (x % 45 == 0 || y % 45 == 0) && inside;
        bool star = false;
        for (int sx : {180, 360, 540})
            for (int sy : {180, 360, 540})
                star = star || ((sx == 360) == (sy == 360) && std::hypot(float(x - sx), float(y - sy)) < 5);
        return line || star ? Color4B(90, 60, 30, 255) : kWood;
    });
    addFrame("black_stone.png", 56, 56, disc(56, kBlackStone));
    addFrame("white_stone.png", 56, 56, disc(56, kWhiteStone));
    addFrame("black_stone_last.png", 56, 56, rimmed(56, kBlackStone));
    addFrame("white_stone_last.png", 56, 56, rimmed(56, kWhiteStone));
    addFrame("alteration_stone.png", 56, 56, disc(56, Color4B(60, 110, 200, 255)));
    addFrame("click_effect.png", 40, 40, ring(40, Color4B(255, 255, 200, 200), 3));
    addFrame("five_line_ring.png", 80, 80, ring(80, Color4B(255, 40, 40, 255), 6));
    addFrame("forbidden_point.png", 36, 36, [](int x, int y) {
        // Two bands about 5 pixels wide along the diagonals; x + y - 35 picks the anti-diagonal of
        // the 36-pixel square.
        const bool cross = std::abs(x - y) < 3 || std::abs(x + y - 35) < 3;
        return cross ? Color4B(220, 0, 0, 255) : Color4B(0, 0, 0, 0);
    });
    for (int n = 1; n <= 4; ++n) {
        char name[32];
        // Gives prehit_01.png to prehit_04.png, with alpha rising 110, 140, 170, 200.
        std::snprintf(name, sizeof name, "prehit_%02d.png", n);
        addFrame(name, 48, 48, disc(48, Color4B(40, 40, 40, uint8_t(80 + 30 * n))));
    }
    addFrame("board_hit_ok.png", 80, 44, box(Color4B(40, 160, 60, 255)));
    addFrame("board_hit_cancel.png", 80, 44, box(Color4B(170, 50, 40, 255)));
    auto banner = [](Color4B fill) {
        return [=](int x, int y) {
            // A 4-pixel gold border around the 420 by 110 banner, with the fill inside it.
            const bool border = x < 4 || y < 4 || x >= 416 || y >= 106;
            return border ? Color4B(250, 210, 90, 255) : fill;
        };
    };
    addFrame("game_start_bg.png", 420, 110, banner(Color4B(160, 40, 30, 220)));
    addFrame("game_start_bg_teach.png", 420, 110, banner(Color4B(40, 80, 160, 220)));
    addFrame("game_start_black_stone.png", 60, 60, disc(60, kBlackStone));
    addFrame("game_start_white_stone.png", 60, 60, disc(60, kWhiteStone));
}

} // namespace boardtest
