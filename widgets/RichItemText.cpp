/*
 * Creates autoreleased text items holding a colour, UTF-8 text, a font size and a link tag; the
 * underline, outline and measurement keep their defaults.
 */
#include "widgets/RichItemText.h"

#include <new>

namespace cocos2d {
namespace ui {

RichItemText::RichItemText(const Color3B& color, const std::string& text, float fontSize, int32_t linkTag)
    : RichItem(TEXT, color, 255), _text(text), _linkTag(linkTag), _fontSize(fontSize)
{
}

RichItemText* RichItemText::create(const Color3B& color, const std::string& text, float fontSize, int32_t linkTag)
{
    auto* item = new (std::nothrow) RichItemText(color, text, fontSize, linkTag);
    if (item) item->autorelease();
    return item;
}

} // namespace ui
} // namespace cocos2d
