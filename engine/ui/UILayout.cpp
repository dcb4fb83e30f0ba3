/*
 * Builds a container widget whose optional background colour and picture are protected children,
 * created on demand and resized whenever the layout's size changes. Any change in size marks the
 * layout stale. visit runs the stale layout before the layout draws, and when clipping is on it
 * brackets the whole draw with a clip rectangle pushed to the renderer. The clip rectangle is the
 * axis-aligned box around the content rectangle after transformation.
 */
#include "engine/ui/UILayout.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/renderer/Renderer.h"

#include <algorithm>

namespace cocos2d {
namespace ui {

namespace {
// The colour is drawn at a lower z than the picture, so it shows beneath it.
const int kBackGroundColorZ = -2;
const int kBackGroundImageZ = -1;

// Axis-aligned box around a transformed content rectangle.
Rect worldBox(const AffineTransform& world, const Size& size)
{
    // Example: content of 100×50 rotated by 90 degrees gives a box of 50×100, because all four
    // corners are taken into the bounds.
    const Vec2 corners[4] = {world.apply(Vec2(0, 0)), world.apply(Vec2(size.width, 0)),
                             world.apply(Vec2(0, size.height)), world.apply(Vec2(size.width, size.height))};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}
} // namespace

bool Layout::init()
{
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    ignoreContentAdaptWithSize(false);
    return true;
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type)
{
    SpriteFrame* frame = frameFor(name, type);
    if (!frame) return;
    // The sprite is created once and then reused; later calls only swap its frame.
    if (!_backGroundImage) {
        _backGroundImage = Scale9Sprite::create();
        _backGroundImage->setScale9Enabled(_backGroundScale9Enabled);
        addProtectedChild(_backGroundImage, kBackGroundImageZ);
    }
    _backGroundImage->setSpriteFrame(frame, _backGroundCapInsets);
    // onSizeChanged centres and sizes the new picture, and it also marks the layout stale.
    onSizeChanged();
}

void Layout::removeBackGroundImage()
{
    if (!_backGroundImage) return;
    removeProtectedChild(_backGroundImage, true);
    _backGroundImage = nullptr;
}

void Layout::setBackGroundImageScale9Enabled(bool enabled)
{
    _backGroundScale9Enabled = enabled;
    if (_backGroundImage) _backGroundImage->setScale9Enabled(enabled);
    onSizeChanged();
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets)
{
    _backGroundCapInsets = capInsets;
    if (_backGroundImage) _backGroundImage->setCapInsets(capInsets);
}

void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    requestDoLayout();
    if (_colorRenderer) _colorRenderer->setContentSize(_contentSize);
    if (!_backGroundImage) return;
    _backGroundImage->setPosition(_contentSize.width / 2, _contentSize.height / 2);
    // A plain picture keeps its own size, centred; a nine-slice fills the layout.
    _backGroundImage->setContentSize(_backGroundScale9Enabled ? _contentSize : _backGroundImage->getOriginalSize());
}

void Layout::forceDoLayout()
{
    doLayout();
    // The flag is cleared here as well, in case an override of doLayout does not clear it.
    _doLayoutDirty = false;
}

Rect Layout::getClippingRect() const
{
    AffineTransform world = getNodeToWorldTransform();
    return worldBox(world, _contentSize);
}

void Layout::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    // The pending layout runs before anything is drawn, so the children are drawn at their new
    // positions.
    if (_doLayoutDirty) forceDoLayout();
    if (!_clippingEnabled || !renderer) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The box is built from the transform passed down by the parent, not from
    // getNodeToWorldTransform as in getClippingRect.
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    renderer->pushClipRect(worldBox(world, _contentSize));
    Widget::visit(renderer, parentTransform, parentFlags);
    // Popping the clip after the children keeps the siblings drawn later unclipped.
    renderer->popClipRect();
}

void Layout::setBackGroundColorType(BackGroundColorType type)
{
    _colorType = type;
    // Choosing SOLID again keeps the existing layer, and NONE removes it. A new layer takes the
    // stored colour and opacity, so settings made while there was no layer still apply.
    if (type == BackGroundColorType::SOLID && !_colorRenderer) {
        _colorRenderer = LayerColor::create(Color4B(_backGroundColor, 255), _contentSize.width, _contentSize.height);
        _colorRenderer->setOpacity(_backGroundColorOpacity);
        addProtectedChild(_colorRenderer, kBackGroundColorZ);
    } else if (type == BackGroundColorType::NONE && _colorRenderer) {
        removeProtectedChild(_colorRenderer, true);
        _colorRenderer = nullptr;
    }
}

void Layout::setBackGroundColor(const Color3B& color)
{
    _backGroundColor = color;
    if (_colorRenderer) _colorRenderer->setColor(color);
}

void Layout::setBackGroundColorOpacity(uint8_t opacity)
{
    _backGroundColorOpacity = opacity;
    if (_colorRenderer) _colorRenderer->setOpacity(opacity);
}

std::string Layout::getDescription() const
{
    return "<Layout | tag = " + std::to_string(_tag) + ">";
}

} // namespace ui
} // namespace cocos2d
