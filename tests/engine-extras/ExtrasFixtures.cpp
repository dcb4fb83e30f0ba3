#include "tests/engine-extras/ExtrasFixtures.h"

#include "engine/2d/Sprite.h"
#include "engine/renderer/Texture2D.h"

#include <vector>

using namespace cocos2d;

namespace extrastest {

Texture2D* makeTexture(int w, int h, const std::function<Color4B(int x, int y)>& colorAt)
{
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color4B c = colorAt(x, y);
            unsigned char* p = &pixels[(size_t(y) * w + x) * 4];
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

Texture2D* solidTexture(int w, int h, const Color4B& color)
{
    return makeTexture(w, h, [&](int, int) { return color; });
}

Sprite* solidSprite(int w, int h, const Color4B& color, const Vec2& position)
{
    Sprite* sprite = Sprite::createWithTexture(solidTexture(w, h, color));
    sprite->setPosition(position);
    return sprite;
}

} // namespace extrastest
