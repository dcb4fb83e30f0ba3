#pragma once
// Which way a white arrow on a round coloured button points as the window
// shows it: "right", "left", "up" or "down" ("" when no arrow is told apart).
// Only the inside of the disc is read, not what shows past its rim. An
// arrow's ink gathers in the half of its head, the head being wide and the
// shaft thin, so the heavier half of the ink's own box along the axis where
// the halves differ most is where it points.

#include "tests/support/ScreenAssertions.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qptest {

inline std::string arrowDirection(const EngineHarness& engine, const cocos2d::Node* node)
{
    const PixelBox box = windowBox(engine, node);
    const std::vector<cocos2d::Color4B> pixels = pixelsIn(engine, box);
    const int width = box.width();
    const double middleX = width / 2.0, middleY = box.height() / 2.0;
    const double reach = 0.42 * std::min(width, box.height());
    // Whiteness: the button's colours, its gloss included, stay below it.
    auto ink = [&](int x, int y) {
        const double dx = x + 0.5 - middleX, dy = y + 0.5 - middleY;
        if (dx * dx + dy * dy > reach * reach) return 0;
        const cocos2d::Color4B& c = pixels[size_t(y * width + x)];
        return std::max(0, int(std::min({c.r, c.g, c.b})) - 200);
    };
    int x0 = width, y0 = box.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < width; ++x)
            if (ink(x, y) > 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return "";
    // Window rows run downwards.
    const double cx = (x0 + x1 + 1) / 2.0, cy = (y0 + y1 + 1) / 2.0;
    double left = 0, right = 0, up = 0, down = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double w = ink(x, y);
            (x + 0.5 < cx ? left : right) += w;
            (y + 0.5 < cy ? up : down) += w;
        }
    auto ratio = [](double a, double b) { return std::max(a, b) / std::max(1.0, std::min(a, b)); };
    const double across = ratio(left, right), along = ratio(up, down);
    if (std::max(across, along) < 1.3) return "";
    if (across >= along) return right > left ? "right" : "left";
    return down > up ? "down" : "up";
}

} // namespace qptest
