#pragma once
// Whether a node shows a picture rather than a plain box of one colour: a
// good share of its pixels (a title, a rim, shading) stand apart from its
// main colour.

#include "tests/support/ScreenAssertions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

namespace qptest {

inline ::testing::AssertionResult showsAPicture(const EngineHarness& engine, cocos2d::Node* node)
{
    const std::vector<cocos2d::Color4B> pixels = pixelsIn(engine, windowBox(engine, node));
    if (pixels.empty()) return ::testing::AssertionFailure() << "nothing drawn";
    std::map<uint32_t, int> counts;
    for (const cocos2d::Color4B& c : pixels) ++counts[uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b];
    const auto main = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    const int r = int(main->first >> 16), g = int(main->first >> 8 & 255), b = int(main->first & 255);
    size_t apart = 0;
    for (const cocos2d::Color4B& c : pixels)
        if (std::abs(c.r - r) + std::abs(c.g - g) + std::abs(c.b - b) > 90) ++apart;
    if (apart * 10 < pixels.size())
        return ::testing::AssertionFailure()
            << "a plain box: " << apart << " of " << pixels.size() << " pixels differ from its colour";
    return ::testing::AssertionSuccess();
}

} // namespace qptest
