#pragma once
// The settings popup "游戏设置": six options written to the user-default
// store the moment a box is touched and pushed to the screens that cache
// them, the window size for the next start on a page of its own, switching
// account and the game notice. One instance lives on the login scene, one in
// the plaza; the owner tells it where it is through the hooks below.

#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"
#include "features/profile/GameSettingModel.h"
#include "widgets/DelayInitLayer.h"

#include <functional>
#include <new>
#include <string>

class PopupLayer;
namespace cocos2d {
class Node;
namespace ui {
class Button;
class CheckBox;
} // namespace ui
} // namespace cocos2d

class GameSettingPanel : public DelayInitLayer {
public:
    static constexpr float kWidth = 800;
    static constexpr float kHeight = 500;
    static constexpr int kCloseTag = 8;
    static constexpr int kSwitchAccountSeconds = 30;

    CREATE_FUNC(GameSettingPanel)
    bool init() override;
    void show(bool visible) override;

    void onButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);
    // An option box (settings::Option) touched into its new state.
    void onCheckBox(int option, bool selected);
    // Window-size box 0..5 touched, whatever the event.
    void onSizeBox(int box);
    void confirmSwitchAccount(int result);

    // The login scene: its offline screen re-reads the board options.
    std::function<void()> onSaved;
    // The plaza: the panel is in the game scene, and what it pushes to there.
    bool inGameScene = false;
    std::function<settings::PushTargets()> pushTargets;
    std::function<bool()> roomVisible;
    std::function<bool()> playing;
    // Leaving the room with the login scene as the pending action.
    std::function<void()> leaveRoomToLogin;
    std::function<void()> switchToLogin;
    std::function<void()> downloadGameNotice;

    cocos2d::ui::Button* getCloseButton() const { return _closeButton; }
    cocos2d::ui::Button* getSwitchAccountButton() const { return _switchButton; }
    cocos2d::ui::Button* getNoticeButton() const { return _noticeButton; }
    cocos2d::ui::Button* getWindowSizeButton() const { return _sizeButton; }
    cocos2d::ui::Button* getBackButton() const { return _backButton; }
    cocos2d::ui::CheckBox* getOptionBox(int option) const
    {
        return option >= 0 && option < settings::kOptionCount ? _optionBoxes[option] : nullptr;
    }
    cocos2d::ui::CheckBox* getSizeBox(int box) const
    {
        return box >= 0 && box < settings::kWindowSizeBoxCount ? _sizeBoxes[box] : nullptr;
    }
    cocos2d::Node* getOptionsPage() const { return _optionsPage; }
    cocos2d::Node* getSizePage() const { return _sizePage; }
    const std::u16string& lastToast() const { return _lastToast; }

protected:
    void initUI() override;

private:
    void loadSettings();
    void layoutButtons();
    void pushOptions();
    void askSwitchAccount();
    void showToast(const std::u16string& text);
    bool isRoomVisible() const { return inGameScene && roomVisible && roomVisible(); }

    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::ui::Button* _switchButton = nullptr;
    cocos2d::ui::Button* _noticeButton = nullptr;
    cocos2d::ui::Button* _sizeButton = nullptr;
    cocos2d::ui::Button* _backButton = nullptr;
    cocos2d::ui::CheckBox* _optionBoxes[settings::kOptionCount] = {};
    cocos2d::ui::CheckBox* _sizeBoxes[settings::kWindowSizeBoxCount] = {};
    cocos2d::Node* _optionsPage = nullptr;
    cocos2d::Node* _sizePage = nullptr;
    std::u16string _lastToast;
};
