/*
 * Draws one sprite-frame picture as a 3x3 grid, so the corners keep their pixel size while the
 * edges and the centre stretch to the content size. The init functions retain a SpriteFrame and
 * store cap insets, and the content size starts at the frame's size. insets() turns the cap-inset
 * rect into four border widths. draw builds a 4x4 vertex grid from those widths and emits two
 * triangles per non-empty cell in one call. With scale9 off, the grid collapses so only the middle
 * cell, covering the whole node, has area.
 */
#include "engine/2d/Scale9Sprite.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TexCoords.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <cstdio>

namespace cocos2d {
namespace ui {

Scale9Sprite::Scale9Sprite() = default;

Scale9Sprite::~Scale9Sprite()
{
    CC_SAFE_RELEASE(_frame);
}

Scale9Sprite* Scale9Sprite::create()
{
    return createAutoreleased<Scale9Sprite>([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file)
{
    return createAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    return createAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return createAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    return createAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name)
{
    return createAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    return createAutoreleased<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}

bool Scale9Sprite::init()
{
    if (!Node::init()) return false;
    // The anchor is centred, and opacity and colour cascade to children.
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    // A null frame fails before any state changes.
    if (!frame || !init()) return false;
    // The new frame is retained before the old one is released, so passing the current frame again
    // cannot free it.
    CC_SAFE_RETAIN(frame);
    CC_SAFE_RELEASE(_frame);
    _frame = frame;
    _capInsets = capInsets;
    // The content size starts as the frame rect's size.
    Node::setContentSize(getOriginalSize());
    return true;
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        SpriteFrameCache::reportMissingFrame(name);
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return false;
    // A rect without positive width and height means the whole texture.
    Rect r = rect.size.width > 0 && rect.size.height > 0 ? rect : Rect(Vec2::ZERO, texture->getContentSize());
    // If no frame can be made, initWithSpriteFrame gets null and returns false.
    return initWithSpriteFrame(SpriteFrame::createWithTexture(texture, r), capInsets);
}

bool Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    if (!frame) return false;
    CC_SAFE_RETAIN(frame);
    CC_SAFE_RELEASE(_frame);
    _frame = frame;
    _capInsets = capInsets;
    // Only a node without a positive size takes the new frame's size. Otherwise the current
    // content size is kept.
    if (_contentSize.width <= 0 || _contentSize.height <= 0) Node::setContentSize(getOriginalSize());
    return true;
}

void Scale9Sprite::setContentSize(const Size& size)
{
    Node::setContentSize(size);
}

Size Scale9Sprite::getOriginalSize() const
{
    if (!_frame) return Size::ZERO;
    return _frame->getRect().size;
}

void Scale9Sprite::insets(float& left, float& right, float& bottom, float& top) const
{
    Size size = getOriginalSize();
    Rect centre = _capInsets;
    // Empty insets, or insets reaching past the frame, fall back to the centre third. For example,
    // a 90x60 frame gets (30,20,30,20), so left and right are 30 and top and bottom are 20.
    if (centre.size.width <= 0 || centre.size.height <= 0 || centre.getMaxX() > size.width ||
        centre.getMaxY() > size.height) {
        centre = Rect(size.width / 3, size.height / 3, size.width / 3, size.height / 3);
    }
    left = centre.getMinX();
    right = size.width - centre.getMaxX();
    // The inset rect's y counts from the top, so its min Y is the top border. For example, insets
    // (10,5,20,30) on a 40x50 frame give left 10, right 10, top 5 and bottom 15.
    top = centre.getMinY();
    bottom = size.height - centre.getMaxY();
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    if (!renderer || !_frame || !_frame->getTexture()) return;
    Texture2D* texture = _frame->getTexture();
    Rect rect = _frame->getRect();
    bool rotated = _frame->isRotated();
    // A gray request with no grey variant available ends the draw below.
    if (_state == State::GRAY) texture = texture->getGreyPart(rect, rotated);
    if (!texture) return;
    float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    float W = _contentSize.width, H = _contentSize.height;
    if (W <= 0 || H <= 0 || rect.size.width <= 0 || rect.size.height <= 0) return;

    // Picture columns/rows (frame pixels) and where they go (node space).
    float srcX[4], srcY[4], dstX[4], dstY[4];
    if (_scale9Enabled) {
        float left, right, bottom, top;
        insets(left, right, bottom, top);
        // Too small for the corners: shrink them in proportion, no centre.
        float sx = left + right > W ? W / (left + right) : 1.f;
        float sy = bottom + top > H ? H / (bottom + top) : 1.f;
        srcX[0] = 0;
        srcX[1] = left;
        // Source columns run from the frame's left edge. srcY runs upward from the frame's bottom
        // edge, matching dstY.
        srcX[2] = rect.size.width - right;
        srcX[3] = rect.size.width;
        srcY[0] = 0;
        srcY[1] = bottom;
        srcY[2] = rect.size.height - top;
        srcY[3] = rect.size.height;
        dstX[0] = 0;
        dstX[1] = left * sx;
        dstX[2] = W - right * sx;
        dstX[3] = W;
        dstY[0] = 0;
        dstY[1] = bottom * sy;
        dstY[2] = H - top * sy;
        dstY[3] = H;
    } else {
        for (int i = 0; i < 4; ++i) {
            // With scale9 off, indices 0 and 1 are both 0 and indices 2 and 3 are both full size.
            // Only the middle cell has extent, and it maps the whole frame to the whole node.
            float t = i < 2 ? 0.f : 1.f;
            srcX[i] = t * rect.size.width;
            srcY[i] = t * rect.size.height;
            dstX[i] = t * W;
            dstY[i] = t * H;
        }
    }

    Color4B color(_displayedColor, _displayedOpacity);
    V2F_C4B_T2F vertices[16];
    // Vertex (row, col) sits at index row*4+col. Its frame-pixel source point is turned into
    // texture coordinates against the size of the texture actually drawn, which may be the grey
    // one.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            V2F_C4B_T2F& v = vertices[row * 4 + col];
            v.vertices = transform.apply(Vec2(dstX[col], dstY[row]));
            v.colors = color;
            v.texCoords = frameTexCoord(rect, rotated, srcX[col], srcY[row], tw, th);
        }
    }
    // At most 9 cells of 6 indices each.
    int indices[54];
    int n = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Cells with no width or height are skipped, so n counts only the indices written.
            if (dstX[col + 1] <= dstX[col] || dstY[row + 1] <= dstY[row]) continue;
            int bl = row * 4 + col, br = bl + 1, tl = bl + 4, tr = tl + 1;
            // The two triangles (bl, br, tl) and (tl, br, tr) share the br-tl diagonal.
            const int quad[6] = {bl, br, tl, tl, br, tr};
            for (int k = 0; k < 6; ++k) indices[n++] = quad[k];
        }
    }
    // All 16 vertices are always passed, though corners of skipped cells may go unreferenced.
    if (n > 0) renderer->drawTriangles(texture, vertices, 16, indices, n, _blendFunc);
}

std::string Scale9Sprite::getDescription() const
{
    return "<Scale9Sprite | Tag = " + std::to_string(_tag) + ">";
}

} // namespace ui
} // namespace cocos2d
