/*
 * Wraps one Label as a protected child and keeps the widget's content size and the label's wrap
 * box in step through refreshLayout. While _ignoreSize is true the widget takes the label's
 * measured size; otherwise the content size becomes the box the label wraps in. Setters that can
 * change the text's measured size call refreshLayout, while colour and shadow changes do not.
 * setFontName first tries the name as a font file and falls back to a system font.
 */
#include "engine/ui/UIText.h"

#include "engine/platform/FileUtils.h"

namespace cocos2d {
namespace ui {

namespace {
// Negative z puts the label in the protected pass that draws before this widget's children.
constexpr int kLabelRendererZ = -1;
} // namespace

Text* Text::create(const std::string& textContent, const std::string& fontName, float fontSize)
{
    Text* text = create();
    if (!text) return nullptr;
    // Set before setFontName, which reads _fontSize to build the first font setup.
    text->_fontSize = fontSize;
    text->setFontName(fontName);
    text->setString(textContent);
    return text;
}

Text::Text()
{
    _ignoreSize = true; // the size follows the text until a text area is asked for
}

bool Text::init()
{
    if (!Widget::init()) return false;
    // The label exists now (created by initRenderer), so the widget takes the empty label's size.
    refreshLayout();
    return true;
}

void Text::initRenderer()
{
    _labelRenderer = Label::create();
    addProtectedChild(_labelRenderer, kLabelRendererZ);
}

void Text::setString(const std::string& text)
{
    // Unchanged text skips the relayout.
    if (text == _labelRenderer->getString()) return;
    _labelRenderer->setString(text);
    refreshLayout();
}

const std::string& Text::getString() const
{
    return _labelRenderer->getString();
}

ssize_t Text::getStringLength() const
{
    return _labelRenderer->getStringLength();
}

void Text::setFontSize(float size)
{
    _fontSize = size;
    // Reapplies the current name so the TTF or system-font path picks up the new size.
    setFontName(_fontName);
}

void Text::setFontName(const std::string& name)
{
    _fontName = name;
    // A file that exists but fails setTTFConfig falls through to the system font below.
    if (FileUtils::getInstance()->isFileExist(name)) {
        TTFConfig config = _labelRenderer->getTTFConfig();
        config.fontFilePath = name;
        config.fontSize = _fontSize;
        if (_labelRenderer->setTTFConfig(config)) {
            refreshLayout();
            return;
        }
    }
    _labelRenderer->setSystemFontName(name);
    _labelRenderer->setSystemFontSize(_fontSize);
    refreshLayout();
}

void Text::setTextAreaSize(const Size& size)
{
    _labelRenderer->setDimensions(size.width, size.height);
    // When the widget follows the text, only the label gets the box, and refreshLayout then
    // resizes the widget from the label.
    if (!_ignoreSize) Node::setContentSize(size);
    refreshLayout();
}

const Size& Text::getTextAreaSize() const
{
    return _labelRenderer->getDimensions();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment)
{
    _labelRenderer->setHorizontalAlignment(alignment);
    refreshLayout();
}

TextHAlignment Text::getTextHorizontalAlignment() const
{
    return _labelRenderer->getHorizontalAlignment();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment)
{
    _labelRenderer->setVerticalAlignment(alignment);
    refreshLayout();
}

TextVAlignment Text::getTextVerticalAlignment() const
{
    return _labelRenderer->getVerticalAlignment();
}

void Text::setTextColor(const Color4B& color)
{
    // Colour does not change the size, so no relayout is needed.
    _labelRenderer->setTextColor(color);
}

const Color4B& Text::getTextColor() const
{
    return _labelRenderer->getTextColor();
}

void Text::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius)
{
    _labelRenderer->enableShadow(shadowColor, offset, blurRadius);
}

void Text::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    _labelRenderer->enableOutline(outlineColor, outlineSize);
    // An outline can change the label's measured size, so the layout is refreshed.
    refreshLayout();
}

void Text::disableEffect()
{
    _labelRenderer->disableEffect();
    refreshLayout();
}

Size Text::getVirtualRendererSize() const
{
    return _labelRenderer->getContentSize();
}

void Text::ignoreContentAdaptWithSize(bool ignore)
{
    // Only the change from following the text to a fixed size applies; the current size becomes
    // the box so the text does not jump.
    if (!ignore && _ignoreSize) {
        // Leaving "follow the text": the current size becomes the text area.
        _ignoreSize = false;
        _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
    }
    Widget::ignoreContentAdaptWithSize(ignore);
}

void Text::onSizeChanged()
{
    refreshLayout();
}

void Text::refreshLayout()
{
    // The label is null until initRenderer runs; _refreshing stops re-entry while a refresh is
    // under way.
    if (!_labelRenderer || _refreshing) return;
    _refreshing = true;
    if (_ignoreSize) {
        // Node::setContentSize skips the onSizeChanged hook, which would call back into this
        // method.
        Node::setContentSize(_labelRenderer->getContentSize());
    } else {
        _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
    }
    _labelRenderer->setPosition(_contentSize.width / 2, _contentSize.height / 2);
    _refreshing = false;
}

std::string Text::getDescription() const
{
    return "Text";
}

} // namespace ui
} // namespace cocos2d
