/*
 * Declares the registration layer, which is a delay-initialised layer and also the IRegisterForm
 * through which the login manager reads the accepted input and toggles the submit buttons.
 * Constants fix the edit boxes' length limits, the toast time and the number of stock faces per
 * gender; getters expose each widget and the current face, gender and name table.
 */
#pragma once
// The registration form of the login scene: account, password and nickname
// boxes, a gender check box (ticked = female) that picks a stock avatar, a
// random nickname from the name table, and the register and back buttons,
// which follow the form's visibility. Submitting checks the input and asks
// the login service to send the registration.

#include "engine/base/Ref.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIWidget.h"
#include "screens/login/IRegisterForm.h"
#include "screens/login/NameLibrary.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <new>
#include <string>

namespace cocos2d::ui {
// Forward declarations suffice: the layer holds only pointers to these widgets.
class Button;
class EditBox;
} // namespace cocos2d::ui

class LoginMainLayer;
class LoginManager;

class RegisterLayer : public DelayInitLayer, public IRegisterForm {
public:
    // Maximum lengths each edit box is created with.
    static constexpr int kAccountMaxLength = 15;
    static constexpr int kPasswordMaxLength = 15;
    static constexpr int kNicknameMaxLength = 10;
    static constexpr float kToastSeconds = 0.5f;
    static constexpr uint16_t kButtonSound = 8;
    // With this value of 6, faces 0..5 are male and 6..11 female.
    static constexpr int kStockFacesPerGender = 6;

    // CREATE_FUNC supplies create(), which constructs the layer and runs init().
    CREATE_FUNC(RegisterLayer)
    ~RegisterLayer() override;
    bool init() override;

    // When this is null, goBack() falls back to the shell's main layer.
    virtual LoginMainLayer* getMainLayer() const { return _mainLayer; }
    virtual void setMainLayer(LoginMainLayer* layer) { _mainLayer = layer; }

    void show(bool visible) override;
    void onSubmit(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);
    void onGenderCheckBox(cocos2d::Ref* sender, cocos2d::ui::CheckBox::EventType type);
    bool loadNameLibrary();
    bool makeRandomNickname(int gender);

    // IRegisterForm
    bool isFormVisible() const override { return isVisible(); }
    void setSubmitButtonsEnabled(bool enabled) override;
    // A copy of the last accepted submission; default values until pressRegister() passes the
    // checks.
    RegisterInput getRegisterInput() const override { return _input; }
    std::string getAccountText() const override;
    cocos2d::Node* getFormNode() override { return this; }

    int16_t getFaceId() const { return _faceId; }
    uint8_t getGender() const { return _gender; }
    const NameLibrary& getNameLibrary() const { return _names; }
    cocos2d::ui::EditBox* getAccountBox() const { return _accountBox; }
    cocos2d::ui::EditBox* getPasswordBox() const { return _passwordBox; }
    cocos2d::ui::EditBox* getNicknameBox() const { return _nicknameBox; }
    cocos2d::ui::CheckBox* getGenderCheckBox() const { return _genderCheckBox; }
    cocos2d::ui::Button* getRandomButton() const { return _randomButton; }
    cocos2d::ui::Button* getRegisterButton() const { return _registerButton; }
    cocos2d::ui::Button* getBackButton() const { return _backButton; }

protected:
    void initUI() override;

private:
    cocos2d::ui::EditBox* addEditBox(const cocos2d::Vec2& at, const char* placeholder, int maxLength);
    cocos2d::ui::Button* addButton(const std::string& frame, const cocos2d::Vec2& at, const std::string& title);
    void pressRegister();
    void goBack();
    void showToast(const std::u16string& text);
    // Static: it reaches the login manager through the shell, not through the layer.
    static LoginManager* loginManager();

    LoginMainLayer* _mainLayer = nullptr;
    cocos2d::ui::EditBox* _nicknameBox = nullptr;
    cocos2d::ui::EditBox* _passwordBox = nullptr;
    cocos2d::ui::EditBox* _accountBox = nullptr;
    cocos2d::ui::CheckBox* _genderCheckBox = nullptr;
    cocos2d::ui::Button* _randomButton = nullptr;
    cocos2d::ui::Button* _registerButton = nullptr;
    cocos2d::ui::Button* _backButton = nullptr;
    // Set by init() and onGenderCheckBox(); copied into _input when a submission passes.
    int16_t _faceId = 0;
    uint8_t _gender = 1; // 1 male, 0 female
    // Filled only by a submission that passes checkRegistration().
    RegisterInput _input;
    // Loaded on first use by makeRandomNickname().
    NameLibrary _names;
};
