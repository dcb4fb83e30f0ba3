#pragma once
// Small pictures made in code for the extras tests.

#include "engine/base/Types.h"

#include <functional>

namespace cocos2d {
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace extrastest {

// Autoreleased w x h texture; colorAt(x, y) with y from the top row.
cocos2d::Texture2D* makeTexture(int w, int h, const std::function<cocos2d::Color4B(int x, int y)>& colorAt);
cocos2d::Texture2D* solidTexture(int w, int h, const cocos2d::Color4B& color);
cocos2d::Sprite* solidSprite(int w, int h, const cocos2d::Color4B& color, const cocos2d::Vec2& position);

} // namespace extrastest
