/*
 * A toggle widget built from five sprites placed at the box's centre: normal background, pressed
 * background, cross, disabled background and disabled cross. Each texture loader goes through
 * loadInto, which sets a frame, marks that picture loaded, re-lays out the box and refreshes the
 * press state. The three state handlers choose visible sprites from the selection and the loaded
 * flags, and fall back to the normal pictures when an optional one is missing. A release toggles
 * the selection and then reports it to the single callback.
 */
#include "engine/ui/UICheckBox.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"

namespace cocos2d {
namespace ui {

CheckBox::CheckBox()
{
    // With this set, onSizeChanged copies the background sprite's size into the widget once a
    // background is loaded.
    _ignoreSize = true; // the size follows the background picture
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& backGroundSelected,
                           const std::string& cross, const std::string& backGroundDisabled,
                           const std::string& frontCrossDisabled, TextureResType texType)
{
    // Calls the plain create; when that yields null, no pictures are loaded and null is returned.
    CheckBox* box = create();
    if (box) box->loadTextures(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType);
    return box;
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& cross, TextureResType texType)
{
    return create(backGround, "", cross, "", "", texType);
}

bool CheckBox::init()
{
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    // Goes through updatePressState, so the sprites' visibility matches an unselected box from the
    // start.
    setSelected(false);
    return true;
}

void CheckBox::initRenderer()
{
    _backGroundBoxRenderer = Sprite::create();
    _backGroundSelectedBoxRenderer = Sprite::create();
    _frontCrossRenderer = Sprite::create();
    _backGroundBoxDisabledRenderer = Sprite::create();
    _frontCrossDisabledRenderer = Sprite::create();
    // All five share z-order -2 and overlap at the centre, so visibility alone decides which of
    // them shows.
    addProtectedChild(_backGroundBoxRenderer, -2);
    addProtectedChild(_backGroundSelectedBoxRenderer, -2);
    addProtectedChild(_frontCrossRenderer, -2);
    addProtectedChild(_backGroundBoxDisabledRenderer, -2);
    addProtectedChild(_frontCrossDisabledRenderer, -2);
}

void CheckBox::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType texType)
{
    loadTextureBackGround(backGround, texType);
    loadTextureBackGroundSelected(backGroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backGroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

void CheckBox::loadInto(Sprite* renderer, bool& loaded, const std::string& name, TextureResType texType)
{
    // When no frame is found for the name, the sprite, its loaded flag and the layout stay as they
    // were.
    SpriteFrame* frame = frameFor(name, texType);
    if (!frame) return;
    renderer->setSpriteFrame(frame);
    loaded = true;
    // Lay out before refreshing visibility, because a new background may change the content size
    // and so the centre every sprite is placed at.
    onSizeChanged();
    updatePressState();
}

void CheckBox::loadTextureBackGround(const std::string& name, TextureResType texType)
{
    loadInto(_backGroundBoxRenderer, _backGroundLoaded, name, texType);
}

void CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType texType)
{
    loadInto(_backGroundSelectedBoxRenderer, _backGroundSelectedLoaded, name, texType);
}

void CheckBox::loadTextureFrontCross(const std::string& name, TextureResType texType)
{
    loadInto(_frontCrossRenderer, _frontCrossLoaded, name, texType);
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType texType)
{
    loadInto(_backGroundBoxDisabledRenderer, _backGroundDisabledLoaded, name, texType);
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType texType)
{
    loadInto(_frontCrossDisabledRenderer, _frontCrossDisabledLoaded, name, texType);
}

void CheckBox::onSizeChanged()
{
    // Example: a loaded 40x30 background makes the content 40x30, so every sprite is centred at
    // (20, 15); without a background, or with _ignoreSize false, the current content size is kept.
    if (_ignoreSize && _backGroundLoaded) Node::setContentSize(_backGroundBoxRenderer->getContentSize());
    const Vec2 centre(_contentSize.width / 2, _contentSize.height / 2);
    for (Sprite* renderer : {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
                             _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer}) {
        renderer->setPosition(centre);
    }
}

void CheckBox::setSelected(bool selected)
{
    _isSelected = selected;
    updatePressState();
}

void CheckBox::scaleRenderers(float scale)
{
    // The disabled sprites are not scaled; they show only in the disabled state, which uses scale
    // 1.
    for (Sprite* renderer : {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer}) {
        renderer->setScale(scale);
    }
}

void CheckBox::onPressStateChangedToNormal()
{
    _backGroundBoxRenderer->setVisible(true);
    _backGroundSelectedBoxRenderer->setVisible(false);
    _backGroundBoxDisabledRenderer->setVisible(false);
    _frontCrossRenderer->setVisible(_isSelected);
    _frontCrossDisabledRenderer->setVisible(false);
    scaleRenderers(1);
}

void CheckBox::onPressStateChangedToPressed()
{
    // Without a pressed picture the normal background stays shown and is zoomed instead.
    _backGroundBoxRenderer->setVisible(!_backGroundSelectedLoaded);
    _backGroundSelectedBoxRenderer->setVisible(_backGroundSelectedLoaded);
    _backGroundBoxDisabledRenderer->setVisible(false);
    _frontCrossRenderer->setVisible(_isSelected);
    _frontCrossDisabledRenderer->setVisible(false);
    // With the default zoom of 0.1, the background and cross draw at 1.1 times their size.
    scaleRenderers(1 + _zoomScale);
}

void CheckBox::onPressStateChangedToDisabled()
{
    _backGroundBoxRenderer->setVisible(!_backGroundDisabledLoaded);
    _backGroundSelectedBoxRenderer->setVisible(false);
    _backGroundBoxDisabledRenderer->setVisible(_backGroundDisabledLoaded);
    // Example: a selected box with no disabled-cross picture keeps showing the normal cross over
    // the disabled background.
    _frontCrossRenderer->setVisible(_isSelected && !_frontCrossDisabledLoaded);
    _frontCrossDisabledRenderer->setVisible(_isSelected && _frontCrossDisabledLoaded);
    scaleRenderers(1);
}

void CheckBox::releaseUpEvent()
{
    Widget::releaseUpEvent();
    // Holds a reference so the box outlives the callback even if the callback removes it from its
    // parent.
    retain();
    setSelected(!_isSelected);
    // The event reports the state after toggling, so a box that was unselected sends SELECTED.
    if (_checkBoxCallback) _checkBoxCallback(this, _isSelected ? EventType::SELECTED : EventType::UNSELECTED);
    release();
}

std::string CheckBox::getDescription() const
{
    return "<CheckBox | tag = " + std::to_string(_tag) + ">";
}

} // namespace ui
} // namespace cocos2d
