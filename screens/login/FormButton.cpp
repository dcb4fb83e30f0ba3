/*
 * Builds a button from one plist frame, with no pressed or disabled frame. A non-empty title gets
 * the widget font at size 30, white, a 2-pixel kOutlineColor outline and the caller's extra
 * kerning.
 */
#include "screens/login/FormButton.h"

#include "engine/2d/Label.h"
#include "engine/ui/UIButton.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {
const Color4B kOutlineColor(108, 49, 10, 255);
} // namespace

Button* createFormButton(const std::string& frame, const Vec2& at, const std::string& title, float kerning)
{
    auto* button = Button::create(frame, "", "", Widget::TextureResType::PLIST);
    // A negative zoom scale makes the pressed action shrink the button by a tenth instead of
    // enlarging it.
    button->setZoomScale(-0.1f);
    button->setPressedActionEnabled(true);
    button->setPosition(at);
    if (!title.empty()) {
        button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(30);
        button->setTitleColor(Color3B::WHITE);
        button->setTitleText(title);
        if (Label* label = button->getTitleRenderer()) {
            label->enableOutline(kOutlineColor, 2);
            label->setAdditionalKerning(kerning);
        }
    }
    return button;
}
