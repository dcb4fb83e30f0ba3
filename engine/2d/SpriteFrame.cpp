/*
 * Builds autoreleased sprite frames from a texture rectangle plus optional trim data (rotation,
 * offset, untrimmed size). Each frame holds one retained reference to its texture; setTexture
 * swaps it and the destructor drops it.
 */
#include "engine/2d/SpriteFrame.h"

#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace cocos2d {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    // The short form describes an untrimmed frame: zero offset, and an original size equal to the
    // rect's size, so a 32x16 rect gets an original size of 32x16.
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize)
{
    // With nothrow, a failed allocation gives null, and the delete below then does nothing, so
    // both failure paths end in the same return.
    auto* frame = new (std::nothrow) SpriteFrame();
    if (frame && frame->initWithTexture(texture, rect, rotated, offset, originalSize)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize)
{
    setTexture(texture);
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    // Retaining the new texture before releasing the old one keeps the count above zero even if
    // both pointed to the same texture; the early return skips that work.
    if (texture == _texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const
{
    // The copy points at the same texture and retains it again; the texture itself is not
    // duplicated.
    return createWithTexture(_texture, _rect, _rotated, _offset, _originalSize);
}

SpriteFrame::~SpriteFrame()
{
    CC_SAFE_RELEASE(_texture);
}

} // namespace cocos2d
