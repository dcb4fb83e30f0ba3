/*
 * Fills an RGBA byte buffer from the caller's colour function, row 0 first, then builds a new
 * Texture2D from it and autoreleases it.
 */
#include "tests/support/PaintedTexture.h"

#include "engine/renderer/Texture2D.h"

#include <vector>

using namespace cocos2d;

namespace qptest {

Texture2D* makeTexture(int w, int h, const std::function<Color4B(int x, int y)>& colorAt)
{
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Color4B c = colorAt(x, y);
            // Pixel (x, y) starts at byte (y * w + x) * 4. For example, with w = 3, pixel (1, 2)
            // starts at byte 28.
            unsigned char* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    auto* texture = new Texture2D();
    texture->initWithData(pixels.data(), w, h);
    texture->autorelease();
    return texture;
}

} // namespace qptest
