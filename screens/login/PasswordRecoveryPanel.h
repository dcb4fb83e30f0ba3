#pragma once
// The login form's password-recovery panel, 700 x 540: account or game-ID
// mode, get-code, verification code and the new password twice. It swallows
// the touches inside its rectangle, starts hidden and keeps its fields when
// closed. The conversation itself is PasswordRecovery; this class builds
// the widgets, reads them and shows toasts and the phone popup on the form.

#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIWidget.h"
#include "screens/login/IRecoveryHost.h"
#include "screens/login/PasswordRecovery.h"
#include "widgets/AboveLayer.h"

#include <functional>
#include <memory>
#include <string>

namespace cocos2d::ui {
class Button;
class EditBox;
} // namespace cocos2d::ui

class IRecoveryConnection;

class PasswordRecoveryPanel : public AboveLayer, public IRecoveryHost {
public:
    static constexpr float kWidth = 700;
    static constexpr float kHeight = 540;
    static constexpr int kBoxMaxLength = 15;
    static constexpr int kPopupZOrder = 1000;
    static constexpr float kToastSeconds = 0.5f;
    // The click of every button of the login form, the panel's among them.
    static constexpr uint16_t kButtonSound = 8;

    // The connection outlives the panel.
    static PasswordRecoveryPanel* create(IRecoveryConnection& connection);
    ~PasswordRecoveryPanel() override;

    // Wall clock and logon host; the defaults read the system clock and the
    // login service.
    void setClock(std::function<int64_t()> clock) { _clock = std::move(clock); }
    void setLogonHostSource(std::function<std::string()> source) { _logonHostSource = std::move(source); }

    void onGameIdCheckBox(cocos2d::Ref* sender, cocos2d::ui::CheckBox::EventType type);
    void onButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);
    void pressGetCode();
    void pressSubmit();

    PasswordRecovery& recovery() { return *_recovery; }
    cocos2d::ui::CheckBox* gameIdCheckBox() const { return _gameIdCheckBox; }
    cocos2d::ui::EditBox* gameIdBox() const { return _gameIdBox; }
    cocos2d::ui::EditBox* accountBox() const { return _accountBox; }
    cocos2d::ui::EditBox* codeBox() const { return _codeBox; }
    cocos2d::ui::EditBox* newPasswordBox() const { return _newPasswordBox; }
    cocos2d::ui::Button* submitButton() const { return _submitButton; }

    // IRecoveryHost
    int64_t now() const override;
    std::string logonHost() const override;
    void showToast(const std::u16string& text) override;
    void askPhoneNumber(PhoneCallback callback) override;

private:
    bool initWithConnection(IRecoveryConnection& connection);
    void buildWidgets();
    cocos2d::ui::EditBox* addEditBox(const cocos2d::Vec2& at, const char* placeholder);
    cocos2d::ui::Button* addButton(const std::string& frame, const cocos2d::Vec2& at, float scale,
                                   const std::string& title);
    // Toasts and popups go on the form that holds the panel.
    cocos2d::Node* formNode();

    std::unique_ptr<PasswordRecovery> _recovery;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::function<int64_t()> _clock;
    std::function<std::string()> _logonHostSource;

    cocos2d::ui::CheckBox* _gameIdCheckBox = nullptr;
    cocos2d::ui::EditBox* _gameIdBox = nullptr;
    cocos2d::ui::EditBox* _accountBox = nullptr;
    cocos2d::ui::EditBox* _codeBox = nullptr;
    cocos2d::ui::EditBox* _newPasswordBox = nullptr;
    cocos2d::ui::EditBox* _confirmationBox = nullptr;
    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::ui::Button* _getCodeButton = nullptr;
    cocos2d::ui::Button* _submitButton = nullptr;
};
