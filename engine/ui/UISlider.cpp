/*
 * Builds a horizontal slider from a bar, a progress bar and a ball node that holds three state
 * sprites, all kept as protected children of the widget. Each picture load goes through
 * Widget::frameFor and then reruns layout or look selection, so the visuals stay current whatever
 * order the loads come in. setPercent clamps the value and calls updateVisuals, which puts the
 * ball at that fraction of the content width and either stretches the progress picture
 * (nine-slice) or crops it. Touch began and moved map the touch point to a percent with percentAt
 * and report ON_PERCENTAGE_CHANGED each time. The press-state hooks choose which ball sprite
 * shows, falling back to the normal one when no pressed or disabled picture was loaded.
 */
#include "engine/ui/UISlider.h"

#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Touch.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {
namespace ui {

Slider::Slider()
{
    _ignoreSize = true; // the size follows the bar picture until nine-slice is on
}

Slider::~Slider()
{
    // Balances the retain in loadProgressBarTexture; the renderers themselves are held as
    // protected children.
    CC_SAFE_RELEASE(_progressFrame);
}

Slider* Slider::create(const std::string& barTexture, const std::string& normalBallTexture, TextureResType texType)
{
    // create() runs init, which runs initRenderer, so the renderers exist before the loads below.
    // Null means init failed.
    Slider* slider = create();
    if (!slider) return nullptr;
    slider->loadBarTexture(barTexture, texType);
    slider->loadSlidBallTextureNormal(normalBallTexture, texType);
    return slider;
}

bool Slider::init()
{
    // Widget::init calls the virtual initRenderer on the finished object, so it builds this
    // class's renderers; touch is then switched on, which registers the listener.
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Slider::initRenderer()
{
    // Bar and progress share z -2 and the ball has -1. Equal z keeps insertion order, so the
    // progress draws over the bar and the ball over both.
    _barRenderer = Scale9Sprite::create();
    _barRenderer->setScale9Enabled(false);
    _progressBarRenderer = Scale9Sprite::create();
    _progressBarRenderer->setScale9Enabled(false);
    // With a middle-left anchor at (0, h/2), a longer progress grows rightwards from the bar's
    // left edge.
    _progressBarRenderer->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    addProtectedChild(_barRenderer, -2);
    addProtectedChild(_progressBarRenderer, -2);

    _slidBallRenderer = Node::create();
    // The sprites are ordinary children of the ball node, so cascading here carries the slider's
    // colour and opacity on to them.
    _slidBallRenderer->setCascadeOpacityEnabled(true);
    _slidBallRenderer->setCascadeColorEnabled(true);
    _slidBallNormalRenderer = Sprite::create();
    _slidBallPressedRenderer = Sprite::create();
    _slidBallDisabledRenderer = Sprite::create();
    _slidBallRenderer->addChild(_slidBallNormalRenderer);
    _slidBallRenderer->addChild(_slidBallPressedRenderer);
    _slidBallRenderer->addChild(_slidBallDisabledRenderer);
    addProtectedChild(_slidBallRenderer, -1);
}

// --- pictures ------------------------------------------------------------------------

void Slider::loadBarTexture(const std::string& name, TextureResType texType)
{
    SpriteFrame* frame = frameFor(name, texType);
    // A missing picture or an empty name leaves the bar as it was and _barLoaded unset.
    if (!frame) return;
    _barRenderer->setSpriteFrame(frame);
    _barLoaded = true;
    // Lets the widget adopt the bar's original size when its size follows the picture.
    onSizeChanged();
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType texType)
{
    SpriteFrame* frame = frameFor(name, texType);
    if (!frame) return;
    // Retain comes before release, so loading the same frame again cannot free it in between.
    CC_SAFE_RETAIN(frame);
    CC_SAFE_RELEASE(_progressFrame);
    _progressFrame = frame;
    _progressBarRenderer->setSpriteFrame(frame);
    updateVisuals();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType texType)
{
    // The empty default names make frameFor return null, so those loads return early and their
    // flags stay false.
    loadSlidBallTextureNormal(normal, texType);
    loadSlidBallTexturePressed(pressed, texType);
    loadSlidBallTextureDisabled(disabled, texType);
}

void Slider::loadSlidBallTextureNormal(const std::string& name, TextureResType texType)
{
    // Unlike the pressed and disabled loads, this refreshes the look even when no frame was found.
    if (SpriteFrame* frame = frameFor(name, texType)) _slidBallNormalRenderer->setSpriteFrame(frame);
    updatePressState();
}

void Slider::loadSlidBallTexturePressed(const std::string& name, TextureResType texType)
{
    SpriteFrame* frame = frameFor(name, texType);
    if (!frame) return;
    _slidBallPressedRenderer->setSpriteFrame(frame);
    // Lets onPressStateChangedToPressed show this sprite instead of falling back to the normal
    // one.
    _ballPressedLoaded = true;
    updatePressState();
}

void Slider::loadSlidBallTextureDisabled(const std::string& name, TextureResType texType)
{
    SpriteFrame* frame = frameFor(name, texType);
    if (!frame) return;
    _slidBallDisabledRenderer->setSpriteFrame(frame);
    _ballDisabledLoaded = true;
    updatePressState();
}

void Slider::setScale9Enabled(bool enabled)
{
    _scale9Enabled = enabled;
    _barRenderer->setScale9Enabled(enabled);
    _progressBarRenderer->setScale9Enabled(enabled);
    // With nine-slice on, the size is no longer taken from the bar picture; turning it off snaps
    // the size back to the picture through onSizeChanged.
    ignoreContentAdaptWithSize(!enabled);
}

void Slider::setCapInsets(const Rect& capInsets)
{
    _barRenderer->setCapInsets(capInsets);
    _progressBarRenderer->setCapInsets(capInsets);
}

void Slider::onSizeChanged()
{
    // Node::setContentSize skips Widget's onSizeChanged hook, so this method does not call itself
    // again.
    if (_ignoreSize && _barLoaded) Node::setContentSize(_barRenderer->getOriginalSize());
    _barRenderer->setPosition(_contentSize.width / 2, _contentSize.height / 2);
    _barRenderer->setContentSize(_ignoreSize ? _barRenderer->getOriginalSize() : _contentSize);
    updateVisuals();
}

// --- percent -------------------------------------------------------------------------------

void Slider::setPercent(int percent)
{
    // For example, 150 becomes 100 and -5 becomes 0.
    _percent = std::clamp(percent, 0, 100);
    updateVisuals();
}

void Slider::updateVisuals()
{
    // For example, percent 25 and width 200 put the ball at x 50.
    const float fraction = _percent / 100.f;
    const float width = _contentSize.width;
    _slidBallRenderer->setPosition(width * fraction, _contentSize.height / 2);
    _progressBarRenderer->setPosition(0, _contentSize.height / 2);
    // Without a progress picture, only the ball moves.
    if (!_progressFrame) return;
    if (_scale9Enabled) {
        // Restores the whole frame, since an earlier pass without nine-slice may have left a
        // cropped frame on the renderer.
        _progressBarRenderer->setSpriteFrame(_progressFrame, _progressBarRenderer->getCapInsets());
        _progressBarRenderer->setScaleX(1);
        _progressBarRenderer->setContentSize(Size(width * fraction, _contentSize.height));
    } else {
        // A plain picture fills by showing its left part.
        SpriteFrame* part = croppedFrame(_progressFrame, fraction);
        // Example: a picture 100 wide at 25% is cropped to 25 wide; on a bar 200 wide, scaleX is
        // 2, so 50 units show, which ends at the ball.
        Size whole = _progressFrame->getRect().size;
        _progressBarRenderer->setSpriteFrame(part);
        _progressBarRenderer->setContentSize(Size(whole.width * fraction, whole.height));
        // The picture spans the bar's width even when the bar was sized differently.
        _progressBarRenderer->setScaleX(whole.width > 0 ? width / whole.width : 1);
    }
    // At 0 the progress width is zero, so it is hidden.
    _progressBarRenderer->setVisible(_percent > 0);
}

int Slider::percentAt(const Vec2& worldPoint) const
{
    // A zero width would divide by zero, so the current percent is kept.
    if (_contentSize.width <= 0) return _percent;
    Vec2 local = convertToNodeSpace(worldPoint);
    // Example: width 200 and local x 51 give 0.255, which becomes 25.5 and rounds to 26. Points
    // left or right of the bar clamp to 0 or 100.
    return int(std::lround(std::clamp(local.x / _contentSize.width, 0.f, 1.f) * 100));
}

void Slider::percentChangedEvent()
{
    if (!_sliderCallback) return;
    // Keeps the slider alive if the callback removes it.
    retain();
    _sliderCallback(this, EventType::ON_PERCENTAGE_CHANGED);
    release();
}

// --- touch -------------------------------------------------------------------------------------

bool Slider::hitTest(const Vec2& worldPoint, const void* camera, Vec3* hitPoint) const
{
    // The base test covers the content rectangle and fills hitPoint; the ball is checked only when
    // that test misses.
    if (Widget::hitTest(worldPoint, camera, hitPoint)) return true;
    // The ball may stand out of the bar.
    Vec2 local = _slidBallRenderer->convertToNodeSpace(worldPoint);
    const Size& ball = _slidBallNormalRenderer->getContentSize();
    // A rectangle the size of the normal ball sprite, centred on the ball node's origin.
    return Rect(-ball.width / 2, -ball.height / 2, ball.width, ball.height).containsPoint(local);
}

bool Slider::onTouchBegan(Touch* touch, Event* event)
{
    // The base checks visibility, enabled state and hit, records _touchBeganPosition and reports
    // BEGAN. On false, no move events arrive for this touch.
    if (!Widget::onTouchBegan(touch, event)) return false;
    setPercent(percentAt(_touchBeganPosition));
    percentChangedEvent();
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event)
{
    // The percent follows the finger even outside the bar, clamped to 0..100, and the event fires
    // on every move, even when the value is unchanged.
    Widget::onTouchMoved(touch, event);
    setPercent(percentAt(touch->getLocation()));
    percentChangedEvent();
}

// --- looks -------------------------------------------------------------------------------------

void Slider::onPressStateChangedToNormal()
{
    _slidBallNormalRenderer->setVisible(true);
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer->setVisible(false);
}

void Slider::onPressStateChangedToPressed()
{
    // Falls back to the normal sprite when no pressed picture was loaded.
    _slidBallNormalRenderer->setVisible(!_ballPressedLoaded);
    _slidBallPressedRenderer->setVisible(_ballPressedLoaded);
    _slidBallDisabledRenderer->setVisible(false);
}

void Slider::onPressStateChangedToDisabled()
{
    // Falls back to the normal sprite when no disabled picture was loaded.
    _slidBallNormalRenderer->setVisible(!_ballDisabledLoaded);
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer->setVisible(_ballDisabledLoaded);
}

std::string Slider::getDescription() const
{
    return "<Slider | tag = " + std::to_string(_tag) + ">";
}

} // namespace ui
} // namespace cocos2d
