/*
 * Builds a button from three nine-slice renderers drawn at one z level, so which picture shows
 * depends on visibility alone, with a lazily made title label drawn above them. Each picture load
 * applies the frame with its stored cap insets, records the picture's size and calls
 * adaptRenderers to centre and size every renderer. The normal picture also sets the button's
 * content size while the size follows the picture. Widget's press-state hooks swap visibility,
 * grey state and scale, keeping the sign of any flip.
 */
#include "engine/ui/UIButton.h"

#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/actions/ScaleTo.h"

namespace cocos2d {
namespace ui {

namespace {
// The three pictures share z -2, and the title at -1 draws above them.
const int kNormalRendererZ = -2;
const int kPressedRendererZ = -2;
const int kDisabledRendererZ = -2;
const int kTitleRendererZ = -1;
const float kZoomActionTime = 0.05f;
const char* const kDefaultTitleFont = "zhunyuan.ttf";

} // namespace

Button::Button()
{
    _ignoreSize = true; // the size follows the normal picture until nine-slice is on
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType)
{
    // Allocation uses nothrow, so it can yield null. A failed init is deleted directly because it
    // was never autoreleased.
    auto* button = new (std::nothrow) Button();
    if (button && button->init(normalImage, selectedImage, disableImage, texType)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

bool Button::init()
{
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normalImage, const std::string& selectedImage, const std::string& disableImage,
                  TextureResType texType)
{
    if (!init()) return false;
    // Succeeds even when pictures fail to load; those stay unloaded.
    loadTextures(normalImage, selectedImage, disableImage, texType);
    return true;
}

void Button::initRenderer()
{
    _buttonNormalRenderer = Scale9Sprite::create();
    _buttonClickedRenderer = Scale9Sprite::create();
    _buttonDisabledRenderer = Scale9Sprite::create();
    for (Scale9Sprite* renderer : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisabledRenderer}) {
        // Pictures start plain, and adaptRenderers later applies the button's own _scale9Enabled.
        renderer->setScale9Enabled(false);
    }
    addProtectedChild(_buttonNormalRenderer, kNormalRendererZ);
    addProtectedChild(_buttonClickedRenderer, kPressedRendererZ);
    addProtectedChild(_buttonDisabledRenderer, kDisabledRendererZ);
}

// --- pictures ----------------------------------------------------------------

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType)
{
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const std::string& normal, TextureResType texType)
{
    // A null frame leaves the renderer, its size and its loaded flag untouched.
    SpriteFrame* frame = frameFor(normal, texType);
    if (!frame) return;
    // Insets set before loading are applied here together with the frame.
    _buttonNormalRenderer->setSpriteFrame(frame, _capInsetsNormal);
    _normalTextureSize = _buttonNormalRenderer->getOriginalSize();
    _normalTextureLoaded = true;
    // Only the normal picture resizes the button; pressed and disabled loads just reposition and
    // resize the renderers.
    onSizeChanged();
    updatePressState();
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType)
{
    SpriteFrame* frame = frameFor(selected, texType);
    if (!frame) return;
    _buttonClickedRenderer->setSpriteFrame(frame, _capInsetsPressed);
    _pressedTextureSize = _buttonClickedRenderer->getOriginalSize();
    _pressedTextureLoaded = true;
    adaptRenderers();
    updatePressState();
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType)
{
    SpriteFrame* frame = frameFor(disabled, texType);
    if (!frame) return;
    _buttonDisabledRenderer->setSpriteFrame(frame, _capInsetsDisabled);
    _disabledTextureSize = _buttonDisabledRenderer->getOriginalSize();
    _disabledTextureLoaded = true;
    adaptRenderers();
    updatePressState();
}

void Button::setScale9Enabled(bool enabled)
{
    _scale9Enabled = enabled;
    // Nine-slice pictures take the caller's size; plain ones follow the picture.
    ignoreContentAdaptWithSize(!enabled);
}

void Button::setCapInsets(const Rect& capInsets)
{
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const Rect& capInsets)
{
    _capInsetsNormal = capInsets;
    _buttonNormalRenderer->setCapInsets(capInsets);
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets)
{
    _capInsetsPressed = capInsets;
    _buttonClickedRenderer->setCapInsets(capInsets);
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets)
{
    _capInsetsDisabled = capInsets;
    _buttonDisabledRenderer->setCapInsets(capInsets);
}

Size Button::getVirtualRendererSize() const
{
    // Order of preference: the normal picture's size, then the title's size, then zero.
    if (_normalTextureLoaded) return _normalTextureSize;
    if (_titleRenderer) return _titleRenderer->getContentSize();
    return Size::ZERO;
}

void Button::onSizeChanged()
{
    if (_ignoreSize && _normalTextureLoaded) Node::setContentSize(_normalTextureSize);
    adaptRenderers();
}

void Button::adaptRenderers()
{
    // Every renderer and the title go to the content's centre: 120x40 gives (60, 20).
    const Vec2 centre(_contentSize.width / 2, _contentSize.height / 2);
    const struct {
        Scale9Sprite* renderer;
        Size textureSize;
    } renderers[] = {{_buttonNormalRenderer, _normalTextureSize},
                     {_buttonClickedRenderer, _pressedTextureSize},
                     {_buttonDisabledRenderer, _disabledTextureSize}};
    for (const auto& entry : renderers) {
        entry.renderer->setScale9Enabled(_scale9Enabled);
        entry.renderer->setPosition(centre);
        // Plain pictures keep their size while the button follows the picture; otherwise they fill the button.
        entry.renderer->setContentSize(_ignoreSize && !_scale9Enabled ? entry.textureSize : _contentSize);
    }
    if (_titleRenderer) _titleRenderer->setPosition(centre);
}

// --- press states ----------------------------------------------------------------

// Scales keep the sign of a flip, so a mirrored button stays mirrored while pressed.
void Button::zoomTo(Node* node, float scale)
{
    node->stopAllActions();
    // Flipped on X with scale 1.1, this runs ScaleTo(0.05, -1.1, 1.1).
    node->runAction(ScaleTo::create(kZoomActionTime, _flippedX ? -scale : scale, _flippedY ? -scale : scale));
}

void Button::scaleAtOnce(Node* node, float scale)
{
    node->stopAllActions();
    node->setScale(_flippedX ? -scale : scale, _flippedY ? -scale : scale);
}

void Button::onPressStateChangedToNormal()
{
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisabledRenderer->setVisible(false);
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    // With a pressed picture but the action off, scales are left as they are.
    if (_pressedTextureLoaded) {
        if (!_pressedActionEnabled) return;
        scaleAtOnce(_buttonNormalRenderer, 1);
        scaleAtOnce(_buttonClickedRenderer, 1);
        if (_titleRenderer) {
            // _unifySize makes the title animate back; otherwise it jumps back.
            if (_unifySize) {
                zoomTo(_titleRenderer, 1);
            } else {
                scaleAtOnce(_titleRenderer, 1);
            }
        }
    } else {
        // Without a pressed picture, the normal picture was enlarged while pressed, so it returns
        // to scale 1 at once.
        scaleAtOnce(_buttonNormalRenderer, 1);
        if (_titleRenderer) scaleAtOnce(_titleRenderer, 1);
    }
}

void Button::onPressStateChangedToPressed()
{
    // Clears any grey state left from being disabled.
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    _buttonDisabledRenderer->setVisible(false);
    if (_pressedTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonClickedRenderer->setVisible(true);
        if (!_pressedActionEnabled) return;
        // The pressed picture zooms while the hidden normal one jumps to the same scale, so both
        // match on release. A zoom scale of 0.1 gives 1.1.
        zoomTo(_buttonClickedRenderer, 1 + _zoomScale);
        scaleAtOnce(_buttonNormalRenderer, 1 + _zoomScale);
        if (_titleRenderer) zoomTo(_titleRenderer, 1 + _zoomScale);
    } else {
        _buttonNormalRenderer->setVisible(true);
        _buttonClickedRenderer->setVisible(true);
        // Without a pressed picture, the normal one jumps to 1 + zoom scale; -0.1 shrinks it to
        // 0.9.
        scaleAtOnce(_buttonNormalRenderer, 1 + _zoomScale);
        if (_titleRenderer) scaleAtOnce(_titleRenderer, 1 + _zoomScale);
    }
}

void Button::onPressStateChangedToDisabled()
{
    _buttonClickedRenderer->setVisible(false);
    if (_disabledTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonDisabledRenderer->setVisible(true);
    } else {
        // The normal picture in grey stands in for a missing disabled one.
        _buttonNormalRenderer->setVisible(true);
        _buttonDisabledRenderer->setVisible(false);
        _buttonNormalRenderer->setState(Scale9Sprite::State::GRAY);
    }
    // Resets both picture scales, so a button disabled while pressed does not stay zoomed.
    scaleAtOnce(_buttonNormalRenderer, 1);
    scaleAtOnce(_buttonClickedRenderer, 1);
}

void Button::updateFlippedX()
{
    // Only the sign changes; the magnitude of any current zoom is kept, and a null title is
    // skipped.
    const float sign = _flippedX ? -1.f : 1.f;
    for (Node* node : {static_cast<Node*>(_buttonNormalRenderer), static_cast<Node*>(_buttonClickedRenderer),
                       static_cast<Node*>(_buttonDisabledRenderer), static_cast<Node*>(_titleRenderer)}) {
        if (node) node->setScaleX(sign * std::fabs(node->getScaleX()));
    }
}

void Button::updateFlippedY()
{
    const float sign = _flippedY ? -1.f : 1.f;
    for (Node* node : {static_cast<Node*>(_buttonNormalRenderer), static_cast<Node*>(_buttonClickedRenderer),
                       static_cast<Node*>(_buttonDisabledRenderer), static_cast<Node*>(_titleRenderer)}) {
        if (node) node->setScaleY(sign * std::fabs(node->getScaleY()));
    }
}

// --- title -------------------------------------------------------------------------

void Button::createTitleRenderer()
{
    // The title label is made once, and later calls reuse it.
    if (_titleRenderer) return;
    // An empty font name falls back to the default font file.
    if (_titleFontName.empty()) _titleFontName = kDefaultTitleFont;
    _titleRenderer = Label::createWithSystemFont("", _titleFontName, _titleFontSize, Size::ZERO, TextHAlignment::CENTER,
                                                 TextVAlignment::CENTER);
    if (!_titleRenderer) return;
    _titleRenderer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _titleRenderer->setTextColor(Color4B(_titleColor, 255));
    addProtectedChild(_titleRenderer, kTitleRendererZ);
    // Places the new title at the centre.
    adaptRenderers();
}

void Button::setTitleText(const std::string& text)
{
    createTitleRenderer();
    if (!_titleRenderer) return;
    _titleRenderer->setString(text);
    // Without a normal picture, the text's size becomes the button's size while the size follows
    // content.
    if (_ignoreSize && !_normalTextureLoaded) Node::setContentSize(_titleRenderer->getContentSize());
    adaptRenderers();
}

std::string Button::getTitleText() const
{
    return _titleRenderer ? _titleRenderer->getString() : std::string();
}

void Button::setTitleColor(const Color3B& color)
{
    // Stored first, so a label created in the next call already takes this colour.
    _titleColor = color;
    createTitleRenderer();
    if (_titleRenderer) _titleRenderer->setTextColor(Color4B(color, 255));
}

void Button::setTitleFontSize(float size)
{
    // Stored first, so a newly created label is made at this size.
    _titleFontSize = size;
    createTitleRenderer();
    if (_titleRenderer) _titleRenderer->setSystemFontSize(size);
}

void Button::setTitleFontName(const std::string& fontName)
{
    _titleFontName = fontName;
    createTitleRenderer();
    if (_titleRenderer) _titleRenderer->setSystemFontName(fontName);
}

void Button::setTitleAlignment(TextHAlignment hAlignment)
{
    createTitleRenderer();
    if (_titleRenderer) _titleRenderer->setHorizontalAlignment(hAlignment);
}

std::string Button::getDescription() const
{
    return "<Button | tag = " + std::to_string(_tag) + ">";
}

} // namespace ui
} // namespace cocos2d
