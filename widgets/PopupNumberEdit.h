#pragma once
// The number entry, 800 x 400: a prompt with the value, a slider over
// min .. max and step buttons. OK reports 1 (read `value` in the callback),
// cancel 2 unless the dialog has no cancel button.

#include "widgets/PopupLayer.h"

#include "engine/ui/UIWidget.h"

#include <string>

namespace cocos2d {
namespace ui {
class Button;
class Slider;
} // namespace ui
} // namespace cocos2d

class PopupNumberEdit : public PopupLayer {
public:
    // Null unless min < max and min <= value <= max. A step of 0 counts as 1.
    static PopupNumberEdit* create(const std::u16string& prompt, uint32_t min, uint32_t max, uint32_t value,
                                   bool noCancel, uint32_t step);

    uint32_t value = 0;

    uint32_t getMin() const { return _min; }
    uint32_t getMax() const { return _max; }
    uint32_t getStep() const { return _step; }
    cocos2d::ui::Slider* getSlider() const { return _slider; }
    cocos2d::ui::Button* getIncreaseButton() const { return _increaseButton; }
    cocos2d::Label* getValueLabel() const { return _valueLabel; }

    // The slider's percent for the current value.
    int percentForValue() const;
    // The value for a slider percent 0..100.
    uint32_t valueForPercent(int percent) const;
    // One step up or down, staying inside min .. max.
    void stepUp();
    void stepDown();

protected:
    void buildControls();
    void onSlider(cocos2d::Ref* sender, int eventType);
    void onStepButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);
    void showValue();

private:
    cocos2d::ui::Slider* _slider = nullptr;
    cocos2d::ui::Button* _increaseButton = nullptr;
    cocos2d::ui::Button* _decreaseButton = nullptr;
    cocos2d::Label* _valueLabel = nullptr;
    uint32_t _min = 0, _max = 0, _step = 1;
    bool _noCancel = false;
    std::u16string _prompt;
};
