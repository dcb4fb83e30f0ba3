/*
 * Builds and drives the registration form. init() seeds rand(), picks a starting avatar and
 * registers the form with the login manager; initUI() lays out the boxes, captions, gender check
 * box and buttons. All three buttons go through onSubmit(), which tells them apart by sender and
 * makes a new random nickname, returns to the login form, or runs pressRegister(). pressRegister()
 * checks the boxes with checkRegistration(), stores the accepted values in the input that
 * getRegisterInput() returns, disables the buttons and asks the login manager to send. The
 * destructor unhooks the form only if the manager still points at it.
 */
#include "screens/login/RegisterLayer.h"

#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "screens/login/FormButton.h"
#include "screens/login/ILoginShell.h"
#include "screens/login/LoginMainLayer.h"
#include "screens/login/LoginManager.h"
#include "screens/login/RegistrationCheck.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <cstdlib>
#include <ctime>
#include <new>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

const Color3B kRegisterTextColor(108, 49, 10);
const Color3B kRegisterHintColor(141, 93, 44);
// Form index handed to LoginMainLayer::switchForm() by the back button.
constexpr int kLoginForm = 1;

void reseed()
{
    // Seeds with the current second, so two reseeds within the same second restart the same
    // sequence.
    std::srand(unsigned(std::time(nullptr)));
}

void addRegisterCaption(Node* parent, const char* text, const Vec2& at)
{
    Label* label = createWidgetLabel(text, 20);
    label->setTextColor(Color4B(kRegisterHintColor, 255));
    label->setPosition(at);
    parent->addChild(label);
}

} // namespace

bool RegisterLayer::init()
{
    if (!DelayInitLayer::init()) return false;
    reseed();
    // Starting avatar for the default male gender: 0..kStockFacesPerGender-1, that is 0..5 with
    // six faces per gender.
    _faceId = int16_t(std::rand() % kStockFacesPerGender);
    if (LoginManager* manager = loginManager()) manager->setRegisterForm(this);
    return true;
}

RegisterLayer::~RegisterLayer()
{
    if (LoginManager* manager = loginManager()) {
        // Clears the manager's pointer only when it still names this layer, so a newer form that
        // took over stays registered.
        if (manager->getRegisterForm() == this) manager->setRegisterForm(nullptr);
    }
}

LoginManager* RegisterLayer::loginManager()
{
    // Null before the shell exists or when it has no login manager; every caller here tests for
    // that.
    return loginShell() ? loginShell()->getLoginManager() : nullptr;
}

void RegisterLayer::initUI()
{
    const float h = float(designHeight);
    auto* panel = createFrameScale9("scale9_panel_bg2.png");
    panel->setContentSize(Size(660, 420));
    panel->setPosition(Vec2(designCenterX, designCenterY + 30));
    panel->setOpacity(200);
    addChild(panel);

    // Rows sit 80 units apart around half the design height, each with a caption at x 360 beside
    // its box at x 550.
    _accountBox = addEditBox(Vec2(550, h / 2 + 160), "6~15位字符", kAccountMaxLength);
    // Masked: the password is not for onlookers' eyes.
    _passwordBox = addEditBox(Vec2(550, h / 2 + 80), "6~15位字符", kPasswordMaxLength);
    _passwordBox->setInputFlag(EditBox::InputFlag::PASSWORD);
    _nicknameBox = addEditBox(Vec2(550, h / 2), "2~10位字符", kNicknameMaxLength);
    _nicknameBox->setInputFlag(EditBox::InputFlag::INITIAL_CAPS_SENTENCE);
    addRegisterCaption(this, "账号", Vec2(360, h / 2 + 160));
    addRegisterCaption(this, "密码", Vec2(360, h / 2 + 80));
    addRegisterCaption(this, "昵称", Vec2(360, h / 2));

    // Unticked shows the boy frame and ticked the girl frame; it starts unticked to match _gender
    // = 1.
    _genderCheckBox = CheckBox::create("gender_boy.png", "gender_girl.png", Widget::TextureResType::PLIST);
    _genderCheckBox->setPosition(Vec2(820, h / 2 + 118));
    _genderCheckBox->setZoomScale(0);
    _genderCheckBox->setSelected(false);
    _genderCheckBox->addEventListener(
        [this](Ref* sender, CheckBox::EventType type) { onGenderCheckBox(sender, type); });
    addChild(_genderCheckBox);

    // The random button has no title; its frame is its whole face.
    _randomButton = addButton("random.png", Vec2(735, h / 2), "");
    _registerButton = addButton("std_btn_2x.png", Vec2(770, h / 2 - 100), "注册");
    _backButton = addButton("std_btn_2x.png", Vec2(510, h / 2 - 100), "返回");

    // Fills the nickname box once at start-up, if the name table loads.
    makeRandomNickname(_gender);
    // The buttons stay off until show(true) enables them, so a hidden form cannot submit.
    setSubmitButtonsEnabled(false);
}

EditBox* RegisterLayer::addEditBox(const Vec2& at, const char* placeholder, int maxLength)
{
    auto* box = EditBox::create(Size(300, 60), createFrameScale9("scale9_text_bg1.png"));
    box->setFont(kWidgetFont, 40);
    box->setFontColor(kRegisterTextColor);
    box->setPlaceholderFont(kWidgetFont, 40);
    box->setPlaceholderFontColor(kRegisterHintColor);
    box->setPlaceHolder(placeholder);
    box->setReturnType(EditBox::KeyboardReturnType::DONE);
    box->setInputMode(EditBox::InputMode::SINGLE_LINE);
    box->setMaxLength(maxLength);
    box->setOpacity(200);
    box->setPosition(at);
    addChild(box);
    return box;
}

Button* RegisterLayer::addButton(const std::string& frame, const Vec2& at, const std::string& title)
{
    Button* button = createFormButton(frame, at, title, 8);
    // Every button shares onSubmit(), which tells them apart by the sender pointer.
    button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) { onSubmit(sender, type); });
    addChild(button);
    return button;
}

void RegisterLayer::show(bool visible)
{
    DelayInitLayer::show(visible);
    // The buttons follow visibility, so the disabling in pressRegister() lasts until the form is
    // shown again or setSubmitButtonsEnabled(true) is called.
    setSubmitButtonsEnabled(visible);
}

void RegisterLayer::setSubmitButtonsEnabled(bool enabled)
{
    setWidgetEnabled(_registerButton, enabled);
    setWidgetEnabled(_backButton, enabled);
}

std::string RegisterLayer::getAccountText() const
{
    // Empty text when initUI() has not run and the box does not exist.
    return _accountBox ? std::string(_accountBox->getText()) : std::string();
}

void RegisterLayer::onGenderCheckBox(Ref*, CheckBox::EventType type)
{
    reseed();
    // Ticked means female with faces kStockFacesPerGender..2*kStockFacesPerGender-1, e.g. 6..11;
    // unticked means male with faces 0..5.
    if (type == CheckBox::EventType::SELECTED) {
        _gender = 0;
        _faceId = int16_t(std::rand() % kStockFacesPerGender + kStockFacesPerGender);
    } else {
        _gender = 1;
        _faceId = int16_t(std::rand() % kStockFacesPerGender);
    }
}

void RegisterLayer::onSubmit(Ref* sender, Widget::TouchEventType type)
{
    // Acts only on touch release, not on press or move.
    if (type != Widget::TouchEventType::ENDED) return;
    playSoundEffect(kButtonSound);
    if (sender == _randomButton) {
        makeRandomNickname(_gender);
    } else if (sender == _backButton) {
        goBack();
    } else if (sender == _registerButton) {
        pressRegister();
    }
}

void RegisterLayer::goBack()
{
    // A main layer set on this form wins; otherwise the shell's is used, and nothing happens
    // without either.
    LoginMainLayer* main = _mainLayer;
    if (!main && loginShell()) main = loginShell()->getLoginMainLayer();
    if (main) main->switchForm(kLoginForm);
}

void RegisterLayer::pressRegister()
{
    RegistrationFields fields;
    fields.account = toWideString(_accountBox->getText());
    fields.nickname = toWideString(_nicknameBox->getText());
    fields.password = toWideString(_passwordBox->getText());
    // The word filter comes from the resource manager; the first failing check's message is shown
    // as a toast and nothing is stored or sent.
    const std::u16string failure = checkRegistration(
        fields, [](const std::u16string& text) { return ResourceManager::getInstance()->isTextClean(text); });
    if (!failure.empty()) {
        showToast(failure);
        return;
    }
    // Only a passing submission overwrites _input, so getRegisterInput() keeps the last accepted
    // values.
    _input.faceId = uint16_t(_faceId);
    _input.gender = _gender;
    _input.account = fields.account;
    _input.nickname = fields.nickname;
    _input.password = fields.password;
    // Disabled before sending so a second press cannot send the registration again meanwhile.
    setSubmitButtonsEnabled(false);
    if (LoginManager* manager = loginManager()) manager->sendRegister();
}

bool RegisterLayer::loadNameLibrary()
{
    return _names.load();
}

bool RegisterLayer::makeRandomNickname(int gender)
{
    // The name table is loaded lazily on first use; a failed load leaves the box unchanged and
    // returns false.
    if (!_names.isComplete() && !loadNameLibrary()) return false;
    const std::string nickname = _names.makeNickname(gender, [] { return std::rand(); });
    // An empty nickname leaves the box's current text in place.
    if (nickname.empty()) return false;
    if (_nicknameBox) _nicknameBox->setText(nickname.c_str());
    return true;
}

void RegisterLayer::showToast(const std::u16string& text)
{
    QuickMessageLayer::showOn(this, text, kToastSeconds);
}
