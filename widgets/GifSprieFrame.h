#pragma once
// One decoded frame of an animated GIF sprite: how long it shows, its number
// in the file and its cached sprite frame.

#include <cstdint>

namespace cocos2d {
class SpriteFrame;
}

class GifSprieFrame {
public:
    GifSprieFrame(int32_t duration, int32_t index, cocos2d::SpriteFrame* frame);
    GifSprieFrame(const GifSprieFrame&) = delete;
    GifSprieFrame& operator=(const GifSprieFrame&) = delete;
    virtual ~GifSprieFrame();

    int32_t duration = 0;
    int32_t index = -1;
    cocos2d::SpriteFrame* spriteFrame = nullptr; // retained, may be null
};
