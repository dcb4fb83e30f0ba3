/*
 * Tries the TTF file first, then a system font of that name, then an empty default label.
 */
#include "widgets/WidgetParts.h"

#include "engine/2d/Label.h"

using namespace cocos2d;

Label* createWidgetLabel(const std::string& utf8, float fontSize)
{
    if (Label* label = Label::createWithTTF(utf8, kWidgetFont, fontSize)) return label;
    if (Label* label = Label::createWithSystemFont(utf8, kWidgetFont, fontSize)) return label;
    return Label::create();
}
