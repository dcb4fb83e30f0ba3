/*
 * Builds a number picker on PopupLayer. create checks the range, stores it and adds an OK button,
 * with a cancel button unless noCancel is set. buildControls adds a prompt-and-value label, a
 * slider and minus and plus buttons, all hidden until the base layout shows every child. The
 * public value is the state the controls share: slider moves set it from the percent, the buttons
 * step it and reset the slider, and each change rewrites the label.
 */
#include "widgets/PopupNumberEdit.h"

#include "common/DesignSpace.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISlider.h"
#include "widgets/PopupMessage.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {
constexpr int kNumberEditZ = 90;
}

PopupNumberEdit* PopupNumberEdit::create(const std::u16string& prompt, uint32_t min, uint32_t max, uint32_t value,
                                         bool noCancel, uint32_t step)
{
    // Checked before allocation: min must be below max and value inside the range, so min 5 with
    // max 5 gives nullptr.
    if (!(min < max && min <= value && value <= max)) return nullptr;
    auto* popup = new PopupNumberEdit();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    popup->_prompt = prompt;
    popup->_min = min;
    popup->_max = max;
    popup->value = value;
    popup->_noCancel = noCancel;
    // A step of 0 would never move the value, so it becomes 1.
    popup->_step = step ? step : 1;
    popup->setupDialog("scale9_panel_bg2.png", Size(800, 400));
    popup->setupContentBackground("scale9_bg3.png", Size(720, 180));
    // Added before OK so the layout pairs them, with cancel at 520 and OK at 760; without cancel,
    // OK sits at 640.
    if (!noCancel) popup->addButton(PopupMessage::kNoNormal, PopupMessage::kNoSelected, kResultCancel);
    popup->addButton(PopupMessage::kYesNormal, PopupMessage::kYesSelected, kResultOk);
    popup->buildControls();
    return popup;
}

void PopupNumberEdit::buildControls()
{
    _valueLabel = createWidgetLabel("", 26);
    _valueLabel->setTextColor(Color4B(108, 49, 10, 255));
    _valueLabel->setPosition(Vec2(640, designCenterY + 120));
    // Hidden, like the other controls, so they appear with the dialog after the scale-in.
    _valueLabel->setVisible(false);
    addChild(_valueLabel, kNumberEditZ);
    // Needs _valueLabel, so it comes after the label is created.
    showValue();

    _slider = Slider::create();
    _slider->loadBarTexture("slider_track.png", Widget::TextureResType::PLIST);
    _slider->loadSlidBallTextures("slider_ball.png", "", "", Widget::TextureResType::PLIST);
    _slider->loadProgressBarTexture("slider_progress.png", Widget::TextureResType::PLIST);
    _slider->setPosition(Vec2(640, designCenterY));
    _slider->setPercent(percentForValue());
    _slider->addEventListener([this](Ref* sender, Slider::EventType type) { onSlider(sender, int(type)); });
    _slider->setVisible(false);
    addChild(_slider, kNumberEditZ);

    _decreaseButton = Button::create("button_decrease.png", "", "", Widget::TextureResType::PLIST);
    _decreaseButton->setPosition(Vec2(640 - 310, designCenterY));
    _decreaseButton->addTouchEventListener(
        [this](Ref* sender, Widget::TouchEventType type) { onStepButton(sender, type); });
    _decreaseButton->setVisible(false);
    addChild(_decreaseButton, kNumberEditZ);

    _increaseButton = Button::create("button_increase.png", "", "", Widget::TextureResType::PLIST);
    _increaseButton->setPosition(Vec2(640 + 310, designCenterY));
    _increaseButton->addTouchEventListener(
        [this](Ref* sender, Widget::TouchEventType type) { onStepButton(sender, type); });
    _increaseButton->setVisible(false);
    addChild(_increaseButton, kNumberEditZ);
}

int PopupNumberEdit::percentForValue() const
{
    // Truncates: min 10, max 110 and value 35 give 25. create guarantees min < max, so the divisor
    // is never zero.
    return int(double(value - _min) * 100.0 / double(_max - _min));
}

uint32_t PopupNumberEdit::valueForPercent(int percent) const
{
    // 64-bit product: ranges above 2^32 / 100 would wrap in 32 bits.
    uint64_t scaled = uint64_t(uint32_t(percent)) * uint64_t(_max - _min);
    // Worked: percent 25 over a range of 100 with min 10 gives 35; fractions truncate toward min.
    return uint32_t(double(scaled) / 100.0 + double(_min));
}

// Moves only by a whole step: with max 100, value 95 and step 10 the value stays at 95, so it
// never passes max.
void PopupNumberEdit::stepUp()
{
    // Written without max - step, which would wrap for a step above max.
    if (_max - value >= _step) value += _step;
}

// Likewise downward: value 8 with min 5 and step 10 stays at 8.
void PopupNumberEdit::stepDown()
{
    if (value - _min >= _step) value -= _step;
}

void PopupNumberEdit::onSlider(Ref*, int eventType)
{
    // Only percent changes move the value.
    if (eventType != int(Slider::EventType::ON_PERCENTAGE_CHANGED)) return;
    value = valueForPercent(_slider->getPercent());
    showValue();
}

void PopupNumberEdit::onStepButton(Ref* sender, Widget::TouchEventType type)
{
    // Acts on release only, so each tap is one step.
    if (type != Widget::TouchEventType::ENDED) return;
    if (sender == _increaseButton) {
        stepUp();
    } else if (sender == _decreaseButton) {
        stepDown();
    }
    // Set again even when the step was refused, keeping the slider on the value.
    _slider->setPercent(percentForValue());
    showValue();
}

void PopupNumberEdit::showValue()
{
    // The prompt followed by the value in decimal.
    _valueLabel->setString(toUtf8String(_prompt + int64ToWideString(int64_t(value))));
}
