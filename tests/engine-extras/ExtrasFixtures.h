#pragma once
// Small pictures made in code for the extras tests.

#include "engine/base/Types.h"
#include "tests/support/PaintedTexture.h"

#include <functional>

namespace cocos2d {
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace extrastest {

using qptest::makeTexture;
cocos2d::Texture2D* solidTexture(int w, int h, const cocos2d::Color4B& color);
cocos2d::Sprite* solidSprite(int w, int h, const cocos2d::Color4B& color, const cocos2d::Vec2& position);

} // namespace extrastest
