/*
 * Creates autoreleased image items and tells GIF names apart from sprite-frame names.
 */
#include "widgets/RichItemImage.h"

#include <cctype>
#include <new>

namespace cocos2d {
namespace ui {

RichItemImage* RichItemImage::create(const Color3B& color, const std::string& image, float scale)
{
    auto* item = new (std::nothrow) RichItemImage(color, image, scale);
    if (item) item->autorelease();
    return item;
}

bool RichItemImage::isGif() const
{
    // The check ignores case: "a.GIF" counts as a GIF, and a name under four characters never
    // does.
    if (_image.size() < 4) return false;
    std::string tail = _image.substr(_image.size() - 4);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".gif";
}

} // namespace ui
} // namespace cocos2d
