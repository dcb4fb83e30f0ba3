/*
 * Creates an autoreleased line-break item, black at zero opacity, carrying no content.
 */
#include "widgets/RichItemNewLine.h"

#include <new>

namespace cocos2d {
namespace ui {

RichItemNewLine* RichItemNewLine::create()
{
    auto* item = new (std::nothrow) RichItemNewLine();
    if (item) item->autorelease();
    return item;
}

} // namespace ui
} // namespace cocos2d
