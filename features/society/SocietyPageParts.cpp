/*
 * Builds the small pieces the society pages are laid out from, one call each. label and box create
 * a widget label or a nine-slice frame, set anchor and position, add it to the parent (labels
 * always at z 1, boxes at the caller's z) and return it. termTitle hands a drop-down button's
 * title to the shared helper at a fixed size.
 */
#include "features/society/SocietyPageParts.h"

#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/ui/UIButton.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

namespace {
// Font size given to every exchange-term button title before it is shrunk to end before the list
// arrow.
constexpr float kTermTitleSize = 24;
}

Label* SocietyPageParts::label(Node* parent, const std::string& text, float size, const Color4B& color, const Vec2& at,
                               const Vec2& anchor)
{
    Label* label = createWidgetLabel(text, size);
    label->setTextColor(color);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label, 1);
    return label;
}

ui::Scale9Sprite* SocietyPageParts::box(Node* parent, const char* frame, const Vec2& at, const Size& size,
                                        const Vec2& anchor, int z)
{
    ui::Scale9Sprite* box = createFrameScale9(frame);
    box->setContentSize(size);
    box->setAnchorPoint(anchor);
    box->setPosition(at);
    parent->addChild(box, z);
    return box;
}

void SocietyPageParts::termTitle(ui::Button* button, const std::string& title)
{
    setTitleBeforeListArrow(button, title, kTermTitleSize);
}
