#pragma once
// The login form of the login scene: a quick view (one "登录游戏" button for
// the newest remembered account) and a full view (account and password
// boxes, the remembered-account menu, forget, log in, register, forgot
// password), plus the switch-account, notice, offline and quit buttons at
// the right edge. It validates, fills the logon buffers and asks the login
// service to send the logon.
//
// A remembered account never brings its password back: the record holds the
// password's digest, the password box shows a fixed mask for it, and the
// logon sends that digest.

#include "engine/ui/UIEditBoxDelegate.h"
#include "engine/ui/UIWidget.h"
#include "screens/login/AccountRecords.h"
#include "screens/login/ILoginForm.h"
#include "widgets/DelayInitLayer.h"

#include <memory>
#include <string>
#include <vector>

namespace cocos2d::ui {
class Button;
class EditBox;
} // namespace cocos2d::ui
namespace cocos2d {
class Sprite;
}

class LoginMainLayer;
class LoginManager;
class PasswordRecoveryPanel;
class RecoveryConnection;

class LoginLayer : public DelayInitLayer, public ILoginForm, public cocos2d::ui::EditBoxDelegate {
public:
    static constexpr int kAccountMaxLength = 15;
    static constexpr int kPasswordMaxLength = 32;
    static constexpr int kMinAccountUnits = 2;
    static constexpr int kMinPasswordUnits = 3;
    static constexpr float kToastSeconds = 0.5f;
    static constexpr int kPopupZOrder = 90;
    static constexpr int kLogoZOrder = 5;
    static constexpr int kRecoveryZOrder = 10;
    static constexpr uint16_t kButtonSound = 8;
    // What the password box holds while it stands for a remembered digest.
    static constexpr const char* kRememberedMask = "********";
    static constexpr const char16_t* kIncompleteText = u"请输入完整的账号密码！";

    static LoginLayer* create();
    ~LoginLayer() override;
    bool init() override;

    virtual LoginMainLayer* getMainLayer() const { return _mainLayer; }
    virtual void setMainLayer(LoginMainLayer* layer) { _mainLayer = layer; }

    void onButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);
    void chooseRememberedAccount(const std::string& account);

    // ILoginForm
    bool isFormBuilt() const override { return isBuilt(); }
    bool isFormVisible() const override { return isVisible(); }
    void setLogonButtonsEnabled(bool enabled) override;
    LogonInput getLogonInput() const override { return _logonInput; }
    std::string getAccountText() const override;
    void showFullForm() override;
    void setRestorePending() override { _restorePending = true; }
    cocos2d::Node* getFormNode() override { return this; }

    // EditBoxDelegate
    void editBoxEditingDidBegin(cocos2d::ui::EditBox* box) override;
    void editBoxTextChanged(cocos2d::ui::EditBox* box, const std::string& text) override;
    // Tab and Shift+Tab move between the two boxes; Enter logs on as the login button does.
    void editBoxEditingDidEndWithAction(cocos2d::ui::EditBox* box,
                                        cocos2d::ui::EditBoxDelegate::EditBoxEndAction action) override;
    void editBoxReturn(cocos2d::ui::EditBox*) override {}

    // Widgets, for the scene and for tests.
    cocos2d::Sprite* getLogo() const { return _logo; }
    cocos2d::ui::EditBox* getAccountBox() const { return _accountBox; }
    cocos2d::ui::EditBox* getPasswordBox() const { return _passwordBox; }
    cocos2d::ui::Button* getQuickLoginButton() const { return _quickLoginButton; }
    cocos2d::ui::Button* getLoginButton() const { return _loginButton; }
    cocos2d::ui::Button* getRegisterButton() const { return _registerButton; }
    cocos2d::ui::Button* getForgotPasswordButton() const { return _forgotPasswordButton; }
    cocos2d::ui::Button* getForgetAccountButton() const { return _forgetAccountButton; }
    cocos2d::ui::Button* getAccountListButton() const { return _accountListButton; }
    cocos2d::ui::Button* getSwitchAccountButton() const { return _switchAccountButton; }
    cocos2d::ui::Button* getNoticeButton() const { return _noticeButton; }
    cocos2d::ui::Button* getOfflineButton() const { return _offlineButton; }
    cocos2d::ui::Button* getQuitButton() const { return _quitButton; }
    PasswordRecoveryPanel* getRecoveryPanel() const { return _recoveryPanel; }
    const std::vector<AccountsRecordItem>& getAccountRecords() const { return _records; }
    // True while the password box holds the mask of a remembered account.
    bool isShowingRememberedPassword() const { return !_maskedAccount.empty(); }

    // Logo heights above the design centre of the two views.
    static constexpr float kQuickLogoLift = 100;
    static constexpr float kFullLogoLift = 180;

    // The red close button's question; one at a time.
    void askToQuit();
    bool isQuitQuestionOpen() const { return _quitQuestionOpen; }

protected:
    void initUI() override;

private:
    void buildQuickView();
    void buildFullView();
    void buildEdgeButtons();
    cocos2d::ui::EditBox* addEditBox(const cocos2d::Vec2& at, int maxLength);
    cocos2d::ui::Button* addButton(cocos2d::Node* parent, const std::string& frame, const cocos2d::Vec2& at,
                                   const std::string& title = "", float kerning = 8);

    void showQuickView();
    void reloadAccounts();
    // The boxes show the account and, when its digest can be recovered, the mask.
    void fillFromRecord(const AccountsRecordItem& record);
    void clearRememberedPassword();

    void pressQuickLogin();
    void pressLogin();
    void pressAccountList();
    void pressForgetAccount();
    void openRecoveryPanel();
    void switchForm(int form);
    // Copies the boxes into the logon buffers and sends; false when too short.
    bool submitLogon();
    void showToast(const std::u16string& text);
    static LoginManager* loginManager();

    LoginMainLayer* _mainLayer = nullptr;
    cocos2d::Node* _formNode = nullptr;
    cocos2d::Node* _quickNode = nullptr;
    cocos2d::ui::EditBox* _accountBox = nullptr;
    cocos2d::ui::EditBox* _passwordBox = nullptr;
    cocos2d::Sprite* _logo = nullptr;
    cocos2d::ui::Button* _quickLoginButton = nullptr;
    cocos2d::ui::Button* _switchAccountButton = nullptr;
    cocos2d::ui::Button* _noticeButton = nullptr;
    cocos2d::ui::Button* _offlineButton = nullptr;
    cocos2d::ui::Button* _quitButton = nullptr;
    cocos2d::ui::Button* _loginButton = nullptr;
    cocos2d::ui::Button* _registerButton = nullptr;
    cocos2d::ui::Button* _forgotPasswordButton = nullptr;
    cocos2d::ui::Button* _forgetAccountButton = nullptr;
    cocos2d::ui::Button* _accountListButton = nullptr;
    PasswordRecoveryPanel* _recoveryPanel = nullptr;
    std::unique_ptr<RecoveryConnection> _recoveryConnection;

    LogonInput _logonInput;
    bool _restorePending = false;
    std::vector<AccountsRecordItem> _records;
    // The account whose remembered digest the masked password box stands for.
    std::string _maskedAccount;
    bool _quitQuestionOpen = false;
};
