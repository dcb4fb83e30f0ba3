#pragma once
// A rectangle of a texture, with the trim information of sprite sheets:
// offset = centre of the trimmed rectangle minus centre of the original
// picture (y up), originalSize = the untrimmed size. A rotated frame lies in
// the texture turned 90 degrees clockwise; rect keeps the upright size.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <string>

namespace cocos2d {

class Texture2D;

class SpriteFrame : public Ref {
public:
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);
    // Texture from the texture cache.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    const Rect& getRectInPixels() const { return _rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Vec2& getOffsetInPixels() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    const Size& getOriginalSizeInPixels() const { return _originalSize; }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);

    SpriteFrame* clone() const;

    ~SpriteFrame() override;

private:
    SpriteFrame() = default;

    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

} // namespace cocos2d
