#pragma once
// A sprite that shows an animated GIF: frames become cached textures named by
// frameName, and the per-frame update advances the animation.

#include "engine/2d/Sprite.h"

#include <cstdint>
#include <string>

class Bitmap;

class GifBase : public cocos2d::Sprite {
public:
    virtual void updateGif(uint32_t ms) = 0;
    virtual cocos2d::Texture2D* createTexture(Bitmap* canvas, int32_t index, bool useCache);
    virtual std::string frameName(int32_t index) const { return _gifName; }

    // Steps above one second (a stalled frame) are ignored.
    void update(float delta) override;

protected:
    std::string _gifName;
};
