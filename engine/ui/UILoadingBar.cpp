/*
 * Shows progress by giving one Scale9Sprite child the frame that croppedFrame makes from the whole
 * picture for the current fraction. loadTexture keeps that picture retained in _frame. setPercent,
 * setDirection and size changes all end in updateBar, which rebuilds the crop, pins it to the left
 * or right edge and scales it from the picture's size to the widget's. Until a texture loads
 * nothing is set on the renderer, because updateBar returns early while _frame is null.
 */
#include "engine/ui/UILoadingBar.h"

#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/SpriteFrame.h"

#include <algorithm>

namespace cocos2d {
namespace ui {

LoadingBar::LoadingBar()
{
    // With _ignoreSize set, onSizeChanged takes the widget's content size from the picture.
    _ignoreSize = true;
}

LoadingBar::~LoadingBar()
{
    CC_SAFE_RELEASE(_frame);
}

LoadingBar* LoadingBar::create(const std::string& textureName, float percentage)
{
    return create(textureName, TextureResType::LOCAL, percentage);
}

LoadingBar* LoadingBar::create(const std::string& textureName, TextureResType texType, float percentage)
{
    LoadingBar* bar = create();
    if (!bar) return nullptr;
    bar->loadTexture(textureName, texType);
    bar->setPercent(percentage);
    return bar;
}

void LoadingBar::initRenderer()
{
    _barRenderer = Scale9Sprite::create();
    _barRenderer->setScale9Enabled(false);
    addProtectedChild(_barRenderer, -1);
}

void LoadingBar::loadTexture(const std::string& textureName, TextureResType texType)
{
    SpriteFrame* frame = frameFor(textureName, texType);
    if (!frame) return;
    // Retaining the new frame before releasing the old one keeps a reload of the same frame from
    // freeing it in between.
    CC_SAFE_RETAIN(frame);
    CC_SAFE_RELEASE(_frame);
    _frame = frame;
    onSizeChanged();
}

void LoadingBar::setDirection(Direction direction)
{
    _direction = direction;
    updateBar();
}

void LoadingBar::setPercent(float percent)
{
    _percent = std::clamp(percent, 0.f, 100.f);
    updateBar();
}

void LoadingBar::onSizeChanged()
{
    if (_ignoreSize && _frame) Node::setContentSize(_frame->getRect().size);
    updateBar();
}

void LoadingBar::updateBar()
{
    if (!_frame) return;
    // Example: percent 25 on a 200x20 picture gives fraction 0.25 and a 50x20 renderer; in a
    // 400x40 widget the scale is 2 on both axes, so it draws 100 wide.
    const float fraction = _percent / 100;
    const Size whole = _frame->getRect().size;
    const bool fromRight = _direction == Direction::RIGHT;
    _barRenderer->setSpriteFrame(croppedFrame(_frame, fraction, fromRight));
    _barRenderer->setAnchorPoint(fromRight ? Vec2::ANCHOR_MIDDLE_RIGHT : Vec2::ANCHOR_MIDDLE_LEFT);
    _barRenderer->setContentSize(Size(whole.width * fraction, whole.height));
    _barRenderer->setPosition(fromRight ? _contentSize.width : 0, _contentSize.height / 2);
    // A bar sized apart from its picture stretches the picture over its size.
    _barRenderer->setScale(whole.width > 0 ? _contentSize.width / whole.width : 1,
                           whole.height > 0 ? _contentSize.height / whole.height : 1);
    // At 0 percent the renderer's width would be zero, so it is hidden instead.
    _barRenderer->setVisible(_percent > 0);
}

std::string LoadingBar::getDescription() const
{
    return "<LoadingBar | tag = " + std::to_string(_tag) + ">";
}

} // namespace ui
} // namespace cocos2d
