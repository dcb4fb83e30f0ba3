#pragma once
// Sprite frames made on the spot for tests and registered in the frame cache
// under a name, so PLIST lookups find them without any art on disk.

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/Texture2D.h"

#include <string>
#include <vector>

namespace qptest {

// Registers w x h RGBA8888 pixels as a frame under name.
inline void addFrameFromPixels(const std::string& name, const unsigned char* pixels, int w, int h)
{
    auto* texture = new cocos2d::Texture2D();
    texture->initWithData(pixels, w, h);
    texture->autorelease();
    cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(
        cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, float(w), float(h))), name);
}

// A w x h frame of one colour.
inline void addSolidFrame(const std::string& name, int w, int h, const cocos2d::Color4B& color)
{
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = color.r;
        pixels[i + 1] = color.g;
        pixels[i + 2] = color.b;
        pixels[i + 3] = color.a;
    }
    addFrameFromPixels(name, pixels.data(), w, h);
}

// A w x h frame of one colour with a darker one-pixel rim, so its edges show.
inline void addFrame(const std::string& name, int w, int h, const cocos2d::Color4B& color)
{
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            unsigned char* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = rim ? color.r / 2 : color.r;
            p[1] = rim ? color.g / 2 : color.g;
            p[2] = rim ? color.b / 2 : color.b;
            p[3] = color.a;
        }
    }
    addFrameFromPixels(name, pixels.data(), w, h);
}

} // namespace qptest
