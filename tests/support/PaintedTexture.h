#pragma once
// Textures painted in code, pixel by pixel, for tests that need pictures.

#include "engine/base/Types.h"

#include <functional>

namespace cocos2d {
class Texture2D;
}

namespace qptest {

// Autoreleased w x h texture; colorAt(x, y) with y from the top row.
cocos2d::Texture2D* makeTexture(int w, int h, const std::function<cocos2d::Color4B(int x, int y)>& colorAt);

} // namespace qptest
