#pragma once
// Whether a label's glyphs stay on the face of the plate they are written on:
// read with the label hidden, the plate's pixels under the glyphs change only
// gently from the glyphs' middle outwards; a sharp step (a border line, the
// plate's edge, a picture on it) within a few pixels of the glyphs means they
// run into it.

#include "tests/support/ScreenAssertions.h"

#include "engine/2d/Label.h"
#include "engine/2d/Node.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qptest {

namespace platefacedetail {
inline int distance(const cocos2d::Color4B& a, const cocos2d::Color4B& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
inline cocos2d::Color4B median(std::vector<cocos2d::Color4B> v)
{
    auto channel = [&v](unsigned char cocos2d::Color4B::*c) {
        std::vector<unsigned char> values;
        for (const auto& p : v) values.push_back(p.*c);
        std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    return cocos2d::Color4B(channel(&cocos2d::Color4B::r), channel(&cocos2d::Color4B::g), channel(&cocos2d::Color4B::b),
                            255);
}
} // namespace platefacedetail

inline ::testing::AssertionResult onPlateFace(const EngineHarness& engine, cocos2d::Label* label, cocos2d::Node* plate)
{
    using platefacedetail::distance;
    using platefacedetail::median;
    constexpr int kStep = 90;
    PixelBox ink = drawnBox(engine, label);
    if (ink.empty()) return ::testing::AssertionFailure() << "the label draws nothing";
    // Glyphs under something drawn over them leave no ink: where a one-line
    // text is laid out counts too (less the side bearings).
    if (label->getDimensions().width <= 0) {
        const PixelBox laidOut = windowBox(engine, label);
        ink.x0 = std::min(ink.x0, laidOut.x0 + 3);
        ink.x1 = std::max(ink.x1, laidOut.x1 - 3);
    }
    const PixelBox area = windowBox(engine, plate);
    if (area.empty()) return ::testing::AssertionFailure() << "the plate is off the window";
    const bool wasVisible = label->isVisible();
    label->setVisible(false);
    redraw(engine);
    const std::vector<cocos2d::Color4B> under = pixelsIn(engine, area);
    label->setVisible(wasVisible);
    redraw(engine);
    auto at = [&](int x, int y) { return under[size_t((y - area.y0) * area.width() + (x - area.x0))]; };

    // The plate's median colour of each row across the glyphs, and of each
    // column along them.
    const int bx0 = std::max(ink.x0, area.x0), bx1 = std::min(ink.x1, area.x1);
    const int by0 = std::max(ink.y0, area.y0), by1 = std::min(ink.y1, area.y1);
    if (bx0 >= bx1 || by0 >= by1) return ::testing::AssertionFailure() << "the glyphs are off the plate";
    std::vector<cocos2d::Color4B> rows, columns;
    for (int y = area.y0; y < area.y1; ++y) {
        std::vector<cocos2d::Color4B> v;
        for (int x = bx0; x < bx1; ++x) v.push_back(at(x, y));
        rows.push_back(median(v));
    }
    for (int x = area.x0; x < area.x1; ++x) {
        std::vector<cocos2d::Color4B> v;
        for (int y = by0; y < by1; ++y) v.push_back(at(x, y));
        columns.push_back(median(v));
    }
    // From the middle outwards, the first sharp step on each side.
    auto edges = [&](const std::vector<cocos2d::Color4B>& line, int origin, int from, int to, int& low, int& high) {
        const int mid = (from + to) / 2 - origin;
        low = origin - 1;
        high = origin + int(line.size());
        for (int i = mid - 1; i >= 0; --i)
            if (distance(line[size_t(i)], line[size_t(i + 1)]) > kStep) {
                low = origin + i;
                break;
            }
        for (int i = mid + 1; i < int(line.size()); ++i)
            if (distance(line[size_t(i)], line[size_t(i - 1)]) > kStep) {
                high = origin + i;
                break;
            }
    };
    int top, bottom, left, right;
    edges(rows, area.y0, ink.y0, ink.y1, top, bottom);
    edges(columns, area.x0, ink.x0, ink.x1, left, right);
    // Glyphs touching an edge read as running into it.
    constexpr int kGap = 4;
    if (ink.y0 - kGap < top || ink.y1 + kGap > bottom || ink.x0 - kGap < left || ink.x1 + kGap > right)
        return ::testing::AssertionFailure() << "glyphs at x " << ink.x0 << ".." << ink.x1 << ", y " << ink.y0 << ".."
                                             << ink.y1 << " run over the face's edges at x " << left << " / " << right
                                             << ", y " << top << " / " << bottom << " (window pixels)";
    return ::testing::AssertionSuccess() << "glyphs at x " << ink.x0 << ".." << ink.x1 << ", y " << ink.y0 << ".."
                                         << ink.y1 << " inside the face's edges at x " << left << " / " << right
                                         << ", y " << top << " / " << bottom;
}

} // namespace qptest
