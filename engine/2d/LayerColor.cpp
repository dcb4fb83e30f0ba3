/*
 * Creates, sizes and draws single-colour layers as one quad over the node's content rectangle.
 * Every create and init path ends in the three-argument initWithColor, which sets colour, opacity
 * and size. draw then reads the displayed colour and opacity, so a cascading parent's tint and
 * fade show in the quad.
 */
#include "engine/2d/LayerColor.h"

#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"

#include <new>

namespace cocos2d {

LayerColor* LayerColor::create(const Color4B& color)
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    // On a failed init the object is deleted directly instead of released; when allocation failed,
    // layer is null and the delete does nothing.
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init()
{
    // The default layer is transparent black at window size, because the one-argument
    // initWithColor fills in the window size.
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color)
{
    Size size = Director::getInstance()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    if (!Layer::init()) return false;
    // Real and displayed values are both set, so the colour shows before any cascade update
    // recomputes the displayed ones.
    _displayedColor = _realColor = Color3B(color.r, color.g, color.b);
    _displayedOpacity = _realOpacity = color.a;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width)
{
    setContentSize(Size(width, _contentSize.height));
}

void LayerColor::changeHeight(float height)
{
    setContentSize(Size(_contentSize.width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height)
{
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    // Fully transparent layers (touch catchers) cost nothing.
    if (!renderer || _displayedOpacity == 0) return;
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    const float w = _contentSize.width, h = _contentSize.height;
    V2F_C4B_T2F quad[4];
    // The corners are in content space; the given transform places them, so the quad covers the
    // content rectangle wherever the node and its ancestors put it.
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(w, 0), Vec2(0, h), Vec2(w, h)};
    for (int i = 0; i < 4; ++i) {
        quad[i].vertices = transform.apply(corners[i]);
        quad[i].colors = color;
    }
    renderer->drawQuad(nullptr, quad, _blendFunc);
}

std::string LayerColor::getDescription() const
{
    return "<LayerColor | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
