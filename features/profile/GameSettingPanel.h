#pragma once
// The settings popup: a panel built on its first show, closed by its close
// button or a touch outside it. Saving tells the owner through onSaved, so
// a screen that shows board settings can apply them.

#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"
#include "widgets/DelayInitLayer.h"

#include <functional>
#include <new>

namespace cocos2d::ui {
class Button;
}

class GameSettingPanel : public DelayInitLayer {
public:
    static constexpr float kWidth = 600;
    static constexpr float kHeight = 400;

    CREATE_FUNC(GameSettingPanel)
    bool init() override;

    void onButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);
    // Keeps the settings and tells the owner.
    void save();

    std::function<void()> onSaved;

    cocos2d::ui::Button* getCloseButton() const { return _closeButton; }
    cocos2d::ui::Button* getSaveButton() const { return _saveButton; }

protected:
    void initUI() override;

private:
    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::ui::Button* _saveButton = nullptr;
};
