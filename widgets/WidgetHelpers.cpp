/*
 * Helpers for widget state and title styling. setWidgetEnabled switches brightness, enabling and
 * touch together. The rim helpers outline a label 2 pixels wide in a light colour.
 * setTitleBeforeListArrow shrinks a drop-down title to keep it clear of the arrow that listArrowOf
 * finds. centeredCapInsets derives nine-slice insets from a frame's size.
 */
#include "widgets/WidgetHelpers.h"

#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIWidget.h"

#include <cmath>

using namespace cocos2d;

namespace {

// Only the button and its direct children are searched, so an arrow nested deeper is not found.
Node* listArrowOf(ui::Button* button)
{
    if (Node* arrow = button->getChildByName(kListArrowName)) return arrow;
    for (Node* child : button->getChildren())
        if (Node* arrow = child->getChildByName(kListArrowName)) return arrow;
    return nullptr;
}

} // namespace

void setWidgetEnabled(ui::Widget* widget, bool enabled)
{
    if (!widget) return;
    widget->setBright(enabled);
    widget->setEnabled(enabled);
    widget->setTouchEnabled(enabled);
}

void rimTitle(Label* title)
{
    if (title) title->enableOutline(Color4B(255, 244, 220, 255), 2);
}

void rimButtonTitle(ui::Button* button)
{
    if (!button) return;
    // Setting the title text again makes the button create its title label when it has none, so
    // there is a label to outline.
    if (!button->getTitleRenderer()) button->setTitleText(button->getTitleText());
    rimTitle(button->getTitleRenderer());
}

void setTitleBeforeListArrow(ui::Button* button, const std::string& title, float fontSize, float gap)
{
    if (!button) return;
    button->setTitleFontSize(fontSize);
    button->setTitleText(title);
    Node* arrow = listArrowOf(button);
    Label* text = button->getTitleRenderer();
    if (!arrow || !text) return;
    // The title stands centred: it may reach as far left of the centre as
    // right of it, up to the gap before the arrow's left edge.
    const Rect box = arrow->getBoundingBox();
    const Vec2 arrowLeft =
        button->convertToNodeSpace(arrow->getParent()->convertToWorldSpace(Vec2(box.getMinX(), box.getMidY())));
    const float room = 2 * (arrowLeft.x - gap - button->getContentSize().width / 2);
    const float width = text->getContentSize().width;
    // Example: the arrow's left edge at x 200 on a 300-wide button with gap 8 gives room 2 * (200
    // - 8 - 150) = 84. A 120-wide title at size 20 then becomes floor(20 * 84 / 120) = 14. When
    // room is zero or less, the size stays as given.
    if (room > 0 && width > room) button->setTitleFontSize(std::floor(fontSize * room / width));
}

Rect centeredCapInsets(const std::string& frameName, float ratio)
{
    // The negated test also rejects NaN.
    if (!(ratio >= 0 && ratio <= 1)) return Rect::ZERO;
    Size size = createFrameSprite(frameName)->getContentSize();
    return Rect((1 - ratio) * size.width / 2, (1 - ratio) * size.height / 2, ratio * size.width, ratio * size.height);
}
