#pragma once
// Row parts shared by the match lists: the name and info browns, a label at a
// point of the row, the striped background button and the bitmap numbers.

#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "widgets/WidgetParts.h"

#include <string>

namespace matchrows {

using namespace cocos2d;

inline const Color4B kRowNameBrown(108, 49, 10, 255);
inline const Color4B kRowInfoBrown(141, 93, 44, 255);

inline Label* matchRowLabel(ui::Layout* row, const std::u16string& text, float size, const Color4B& colour,
                            const Vec2& at, const char* name)
{
    Label* label = createWidgetLabel(toUtf8String(text), size);
    label->setTextColor(colour);
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(at);
    label->setName(name);
    row->addChild(label, 1);
    return label;
}

inline ui::Button* matchRowButton(float width, float height, int rowCounter, const std::string& pressed,
                                  const std::string& disabled)
{
    const std::string normal = rowCounter % 2 == 0 ? "scale9_button1.png" : "scale9_button2.png";
    ui::Button* button = createButton(normal, pressed, disabled);
    button->setScale9Enabled(true);
    button->setContentSize(Size(width, height));
    button->setPosition(Vec2(width / 2, height / 2));
    button->setName("Button");
    return button;
}

inline Label* matchNumberLabel(const std::string& text)
{
    Label* label = Label::createWithBMFont("num.fnt", text);
    return label ? label : createWidgetLabel(text, 20);
}

} // namespace matchrows
