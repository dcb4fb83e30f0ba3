/*
 * Extends ui::Button so that a press zooms the button's renderers, its title and all its children,
 * and release restores them. grow and restore stop running actions first, so rapid presses never
 * stack scale animations. addContent groups extra nodes under one centred child, which therefore
 * zooms with the rest.
 */
#include "widgets/ButtonEx.h"

#include "common/ResourceManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/actions/Actions.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {
constexpr float kZoomTime = 0.05f;
}

ButtonEx* ButtonEx::create(const std::string& normalImage, const std::string& selectedImage,
                           const std::string& disableImage, TextureResType texType)
{
    auto* button = new ButtonEx();
    if (!button->init(normalImage, selectedImage, disableImage, texType)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

ButtonEx* createButtonEx(const std::string& normalFrame, const std::string& pressedFrame,
                         const std::string& disabledFrame)
{
    // An empty name stays empty, so that state gets no texture, and other names go through
    // ResourceManager.
    auto name = [](const std::string& frame) { return frame.empty() ? frame : ResourceManager::getFrameName(frame); };
    return ButtonEx::create(name(normalFrame), name(pressedFrame), name(disabledFrame), Widget::TextureResType::PLIST);
}

void ButtonEx::addContent(Node* node)
{
    if (!_contentNode) {
        _contentNode = Node::create();
        _contentNode->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The centre comes from the button's size at the first call, so later size changes leave
        // content where it was.
        _contentNode->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
        addChild(_contentNode);
    }
    _contentNode->addChild(node);
}

void ButtonEx::grow(Node* node)
{
    node->stopAllActions();
    // A negative zoom shrinks the node: zoom scale -0.02 animates to 0.98 over 0.05 s.
    node->runAction(ScaleTo::create(kZoomTime, 1 + _zoomScale, 1 + _zoomScale));
}

void ButtonEx::restore(Node* node)
{
    node->stopAllActions();
    // With _unifySize the release is animated; otherwise the scale snaps straight back to 1.
    if (_unifySize) {
        node->runAction(ScaleTo::create(kZoomTime, 1, 1));
    } else {
        node->setScaleX(1);
        node->setScaleY(1);
    }
}

void ButtonEx::onPressStateChangedToPressed()
{
    const float zoomed = 1 + _zoomScale;
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    if (_pressedTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisabledRenderer->setVisible(false);
        // With a pressed texture and press actions off, the function returns before the children
        // are grown.
        if (!_pressedActionEnabled) return;
        _buttonNormalRenderer->stopAllActions();
        _buttonClickedRenderer->stopAllActions();
        grow(_buttonClickedRenderer);
        _buttonNormalRenderer->setScale(zoomed, zoomed);
        if (_titleRenderer) grow(_titleRenderer);
    } else {
        // Without a pressed texture, the normal image stays visible and is scaled at once instead.
        _buttonNormalRenderer->setVisible(true);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisabledRenderer->setVisible(false);
        _buttonNormalRenderer->stopAllActions();
        _buttonNormalRenderer->setScale(zoomed, zoomed);
        if (_titleRenderer) {
            _titleRenderer->stopAllActions();
            _titleRenderer->setScale(zoomed);
        }
    }
    // Every child in getChildren, the content node included, zooms with the button.
    for (Node* child : getChildren()) grow(child);
}

void ButtonEx::onPressStateChangedToNormal()
{
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisabledRenderer->setVisible(false);
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    if (_pressedTextureLoaded) {
        // Mirrors the pressed case: with press actions off, the children are not restored either.
        if (!_pressedActionEnabled) return;
        _buttonNormalRenderer->stopAllActions();
        _buttonClickedRenderer->stopAllActions();
        _buttonNormalRenderer->setScale(1);
        _buttonClickedRenderer->setScale(1);
        if (_titleRenderer) restore(_titleRenderer);
    } else {
        _buttonNormalRenderer->stopAllActions();
        _buttonNormalRenderer->setScale(1);
        if (_titleRenderer) {
            _titleRenderer->stopAllActions();
            _titleRenderer->setScale(1);
        }
    }
    for (Node* child : getChildren()) restore(child);
}
