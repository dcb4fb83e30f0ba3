/*
 * Builds one-colour test pictures: solidTexture paints every texel the same colour through
 * makeTexture, and solidSprite wraps such a texture in a sprite placed at a given position.
 */
#include "tests/engine-extras/ExtrasFixtures.h"

#include "engine/2d/Sprite.h"
#include "engine/renderer/Texture2D.h"

#include <vector>

using namespace cocos2d;

namespace extrastest {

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
