/*
 * Builds the recovery panel's widgets, reads their texts into the PasswordRecovery it owns, and
 * serves as that object's host for the clock, logon host, toasts and phone popup. Button and
 * checkbox events arrive through onButton and onGameIdCheckBox, which only read boxes and forward;
 * every check and send happens in PasswordRecovery. Toasts and popups go on the panel's parent
 * when it has one, and a shared flag lets a popup that outlives the panel drop its answer.
 */
#include "screens/login/PasswordRecoveryPanel.h"

#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "screens/login/ILoginShell.h"
#include "screens/login/LoginManager.h"
#include "screens/login/PasswordRecoveryMessages.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <ctime>
#include <new>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

const Color3B kButtonTitleColor(108, 49, 10);
// Brown on the orange button reads only on a light rim, the get-code title
// at its small scale above all.
const Color4B kButtonTitleRim(255, 240, 205, 255);
const Color4B kRecoveryHintColor(141, 93, 44, 255);
constexpr const char16_t* kPhoneTitle = u"请输入绑定的手机号码";

Label* addLabel(Node* parent, const std::string& text, float size, const Color4B& color, const Vec2& at,
                const Vec2& anchor = Vec2(0.5f, 0.5f))
{
    Label* label = createWidgetLabel(text, size);
    label->setTextColor(color);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

} // namespace

PasswordRecoveryPanel* PasswordRecoveryPanel::create(IRecoveryConnection& connection)
{
    // Two-step creation: a failed init deletes the object here; on success autorelease hands it to
    // the engine's reference counting, so the caller must retain it or add it to a parent.
    auto* panel = new (std::nothrow) PasswordRecoveryPanel();
    if (!panel) return nullptr;
    if (!panel->initWithConnection(connection)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

PasswordRecoveryPanel::~PasswordRecoveryPanel() = default;

bool PasswordRecoveryPanel::initWithConnection(IRecoveryConnection& connection)
{
    if (!AboveLayer::init()) return false;
    // Made after AboveLayer init and before any widget, so the handlers always find it; it gets
    // this panel as its host.
    _recovery = std::make_unique<PasswordRecovery>(connection, *this);
    setContentSize(Size(kWidth, kHeight));
    setPosition(Vec2(designCenterX - 400, designCenterY - 270));
    buildWidgets();
    setVisible(false);
    return true;
}

void PasswordRecoveryPanel::buildWidgets()
{
    auto* background = createFrameScale9("scale9_panel_bg2.png");
    background->setContentSize(Size(kWidth, kHeight));
    background->setAnchorPoint(Vec2(0, 0));
    background->setPosition(Vec2(0, 0));
    addChild(background);

    _closeButton = addButton("std_button_close2.png", Vec2(660, 500), 1.0f, "");

    auto* titlePlate = createFrameScale9("scale9_text_bg4.png");
    titlePlate->setCapInsets(centeredCapInsets("scale9_text_bg4.png", 0.005f));
    titlePlate->setContentSize(Size(200, 50));
    titlePlate->setPosition(Vec2(350, 480));
    addChild(titlePlate);
    addLabel(this, "找回密码", 24, Color4B(118, 74, 44, 255), Vec2(350, 480));
    addLabel(this, "绑定了手机号码的玩家可自助找回密码", 20, kRecoveryHintColor, Vec2(350, 420));

    _gameIdCheckBox =
        CheckBox::create(ResourceManager::getFrameName("check_box_normal.png"),
                         ResourceManager::getFrameName("check_box_cross.png"), Widget::TextureResType::PLIST);
    _gameIdCheckBox->setAnchorPoint(Vec2(0, 0.5f));
    _gameIdCheckBox->setPosition(Vec2(470, 360));
    _gameIdCheckBox->addEventListener(
        [this](Ref* sender, CheckBox::EventType type) { onGameIdCheckBox(sender, type); });
    addChild(_gameIdCheckBox);
    addLabel(this, "通过游戏ID", 24, kRecoveryHintColor, Vec2(540, 360), Vec2(0, 0.5f));

    // The account and game-ID boxes share one spot; only one is visible at a time, switched by the
    // checkbox.
    _accountBox = addEditBox(Vec2(300, 360), "游戏账号");
    _accountBox->setInputMode(EditBox::InputMode::SINGLE_LINE);
    _gameIdBox = addEditBox(Vec2(300, 360), "游戏ID");
    _gameIdBox->setInputMode(EditBox::InputMode::NUMERIC);
    // Account mode is the start, matching PasswordRecovery's default.
    _gameIdBox->setVisible(false);
    _codeBox = addEditBox(Vec2(300, 280), "验证码");
    _codeBox->setInputMode(EditBox::InputMode::SINGLE_LINE);
    _newPasswordBox = addEditBox(Vec2(300, 200), "新密码6~15位");
    _newPasswordBox->setInputFlag(EditBox::InputFlag::PASSWORD);
    _confirmationBox = addEditBox(Vec2(300, 120), "确认新密码");
    _confirmationBox->setInputFlag(EditBox::InputFlag::PASSWORD);

    _getCodeButton = addButton("std_btn_4x.png", Vec2(470, 280), 0.6f, "获取验证码");
    _getCodeButton->setAnchorPoint(Vec2(0, 0.5f));
    _submitButton = addButton("std_btn_2x.png", Vec2(350, 50), 0.9f, "提交");
}

EditBox* PasswordRecoveryPanel::addEditBox(const Vec2& at, const char* placeholder)
{
    auto* box = EditBox::create(Size(300, 60), createFrameScale9("scale9_text_bg1.png"));
    box->setFont(kWidgetFont, 40);
    box->setFontColor(Color3B(108, 49, 10));
    box->setPlaceholderFont(kWidgetFont, 40);
    box->setPlaceholderFontColor(Color3B(141, 93, 44));
    box->setPlaceHolder(placeholder);
    box->setReturnType(EditBox::KeyboardReturnType::DONE);
    // Each box takes at most kBoxMaxLength (15) characters.
    box->setMaxLength(kBoxMaxLength);
    box->setOpacity(200);
    box->setPosition(at);
    addChild(box);
    return box;
}

Button* PasswordRecoveryPanel::addButton(const std::string& frame, const Vec2& at, float scale,
                                         const std::string& title)
{
    auto* button = Button::create(ResourceManager::getFrameName(frame), "", "", Widget::TextureResType::PLIST);
    button->setScale(scale);
    button->setPosition(at);
    // An empty title, as on the close button, leaves a plain image with no title styling or
    // outline.
    if (!title.empty()) {
        button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(30);
        button->setTitleColor(kButtonTitleColor);
        button->setTitleText(title);
        if (Label* text = button->getTitleRenderer()) text->enableOutline(kButtonTitleRim, 2);
    }
    // All buttons share onButton, which tells them apart by sender.
    button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) { onButton(sender, type); });
    addChild(button);
    return button;
}

void PasswordRecoveryPanel::onGameIdCheckBox(Ref*, CheckBox::EventType type)
{
    // Any event other than SELECTED means account mode. Both boxes are emptied on each switch, so
    // text typed for one mode is never sent in the other.
    const bool byGameId = type == CheckBox::EventType::SELECTED;
    _gameIdBox->setVisible(byGameId);
    _accountBox->setVisible(!byGameId);
    _gameIdBox->setText("");
    _accountBox->setText("");
    _recovery->setGameIdMode(byGameId);
}

void PasswordRecoveryPanel::onButton(Ref* sender, Widget::TouchEventType type)
{
    // Only a completed touch acts; began, moved and cancelled events are ignored.
    if (type != Widget::TouchEventType::ENDED) return;
    playSoundEffect(kButtonSound);
    if (sender == _closeButton) {
        // Closing only hides the panel, so the typed fields are there when it is shown again.
        setVisible(false);
    } else if (sender == _getCodeButton) {
        pressGetCode();
    } else if (sender == _submitButton) {
        pressSubmit();
    }
}

void PasswordRecoveryPanel::pressGetCode()
{
    // Both boxes are read; PasswordRecovery uses the one of its mode.
    _recovery->requestCode(_accountBox->getText(), _gameIdBox->getText());
}

void PasswordRecoveryPanel::pressSubmit()
{
    PasswordRecovery::SubmitFields fields;
    fields.account = _accountBox->getText();
    fields.gameId = _gameIdBox->getText();
    fields.newPassword = _newPasswordBox->getText();
    fields.confirmation = _confirmationBox->getText();
    fields.code = _codeBox->getText();
    _recovery->submit(fields);
}

int64_t PasswordRecoveryPanel::now() const
{
    // Without an injected clock this is the system's time() in seconds.
    return _clock ? _clock() : int64_t(std::time(nullptr));
}

std::string PasswordRecoveryPanel::logonHost() const
{
    // An injected source wins; otherwise the login shell's manager answers, and an empty string
    // comes back when there is no shell or manager.
    if (_logonHostSource) return _logonHostSource();
    if (!loginShell()) return {};
    const LoginManager* manager = loginShell()->getLoginManager();
    return manager ? manager->getLogonHost() : std::string();
}

Node* PasswordRecoveryPanel::formNode()
{
    // A panel with no parent shows toasts and popups on itself.
    return getParent() ? getParent() : this;
}

void PasswordRecoveryPanel::showToast(const std::u16string& text)
{
    QuickMessageLayer::showOn(formNode(), text, kToastSeconds);
}

void PasswordRecoveryPanel::askPhoneNumber(PhoneCallback callback)
{
    auto* popup = PopupStringEdit::create(kPhoneTitle, uint32_t(kMaxPhoneDigits), false);
    // If the popup cannot be made, the callback never runs and nothing is sent.
    if (!popup) return;
    if (popup->getEditBox()) popup->getEditBox()->setInputMode(EditBox::InputMode::NUMERIC);
    // The popup lives on the form and may outlast the panel.
    std::weak_ptr<bool> panelAlive = _alive;
    // A result other than kResultOk passes an empty number, which requestVerifyCode treats as a
    // cancel.
    popup->setCallback([popup, callback, panelAlive](int result) {
        if (panelAlive.expired()) return;
        // The popup is whole during its callback.
        callback(result, result == PopupLayer::kResultOk ? popup->getText() : std::u16string());
    });
    formNode()->addChild(popup, kPopupZOrder);
}
