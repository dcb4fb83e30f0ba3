#include "widgets/WidgetHelpers.h"

#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIWidget.h"

using namespace cocos2d;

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
    if (!button->getTitleRenderer()) button->setTitleText(button->getTitleText());
    rimTitle(button->getTitleRenderer());
}

Rect centeredCapInsets(const std::string& frameName, float ratio)
{
    if (!(ratio >= 0 && ratio <= 1)) return Rect::ZERO;
    Size size = createFrameSprite(frameName)->getContentSize();
    return Rect((1 - ratio) * size.width / 2, (1 - ratio) * size.height / 2, ratio * size.width, ratio * size.height);
}
