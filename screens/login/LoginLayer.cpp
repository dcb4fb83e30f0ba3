/*
 * Builds the login form in two views over one list of remembered accounts. The quick view has a
 * single login button for the most recent account; the full view has account and password boxes
 * with their buttons; edge buttons sit outside both. A remembered password appears as a mask.
 * Submitting while the mask still stands for the same account sends the remembered digest instead
 * of typed text. Submitting fills _logonInput, disables the logon buttons and asks the login
 * manager to send. The layer registers as the manager's login form in init and owns the recovery
 * connection its recovery panel talks through.
 */
#include "screens/login/LoginLayer.h"

#include "common/DesignSpace.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "screens/login/FormButton.h"
#include "screens/login/ILoginShell.h"
#include "screens/login/LoginMainLayer.h"
#include "screens/login/LoginManager.h"
#include "screens/login/PasswordRecoveryPanel.h"
#include "screens/login/RecoveryConnection.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <algorithm>
#include <new>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

const Color3B kTextColor(108, 49, 10);
const Color3B kHintColor(141, 93, 44);
constexpr const char16_t* kQuitTitle = u"离别是为了下一次的相逢...";
constexpr const char16_t* kQuitText = u"您确定要退出游戏吗？";
constexpr uint32_t kQuitAutoCloseSeconds = 30;

// Forms of the login scene.
constexpr int kRegisterForm = 0;
constexpr int kOfflineForm = 2;

void addCaption(Node* parent, const char* text, const Vec2& at)
{
    Label* label = createWidgetLabel(text, 20);
    label->setTextColor(Color4B(kHintColor, 255));
    label->setPosition(at);
    parent->addChild(label);
}

// Keeps at most the given number of UTF-16 units: a 20-unit account with a limit of 16 keeps its
// first 16.
std::u16string cut(const std::u16string& text, size_t units)
{
    return text.size() > units ? text.substr(0, units) : text;
}

} // namespace

LoginLayer* LoginLayer::create()
{
    // With nothrow new, a failed allocation or a failed init yields null; deleting null does
    // nothing.
    auto* layer = new (std::nothrow) LoginLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LoginLayer::init()
{
    if (!DelayInitLayer::init()) return false;
    // Without a shell or manager, the layer works alone and is never registered.
    if (LoginManager* manager = loginManager()) manager->setLoginForm(this);
    return true;
}

LoginLayer::~LoginLayer()
{
    // Unregisters only if the manager still points here, so a newer form is not unhooked.
    if (LoginManager* manager = loginManager()) {
        if (manager->getLoginForm() == this) manager->setLoginForm(nullptr);
    }
    // The panel talks through the connection: it goes first.
    if (_recoveryPanel) _recoveryPanel->removeFromParent();
}

LoginManager* LoginLayer::loginManager()
{
    return loginShell() ? loginShell()->getLoginManager() : nullptr;
}

// ---- building ----

void LoginLayer::initUI()
{
    // Both view nodes must exist before anything is built, since buildQuickView and addEditBox add
    // into them.
    _formNode = Node::create();
    addChild(_formNode);
    _quickNode = Node::create();
    addChild(_quickNode);
    buildQuickView();

    _logo = createFrameSprite("login_logo.png");
    // The logo is a direct child shared by both views; showQuickView and showFullForm only move
    // it.
    addChild(_logo, kLogoZOrder);

    buildFullView();
    reloadAccounts();
    // The front record decides the first view: with remembered accounts the quick view opens,
    // filled from it; with none the full form opens.
    if (!_records.empty()) {
        showQuickView();
        fillFromRecord(_records.front());
    } else {
        showFullForm();
    }
    buildEdgeButtons();

    // The logon buttons start disabled; nothing in this file enables them again.
    setLogonButtonsEnabled(false);

    // The connection is built before the panel, which takes it by reference; the destructor
    // removes the panel before the connection member is destroyed.
    _recoveryConnection = std::make_unique<RecoveryConnection>();
    _recoveryPanel = PasswordRecoveryPanel::create(*_recoveryConnection);
    if (_recoveryPanel) addChild(_recoveryPanel, kRecoveryZOrder);

    // _restorePending records a full-view request made before the build. showFullForm returns
    // early while _formNode is null, so the request is replayed here.
    if (_restorePending) showFullForm();
}

void LoginLayer::buildQuickView()
{
    const float h = float(designHeight);
    _quickLoginButton = addButton(_quickNode, "std_btn_4x_deep.png", Vec2(640, h / 2 - 100), "登录游戏", 5);
}

void LoginLayer::buildFullView()
{
    const float h = float(designHeight);
    auto* panel = createFrameScale9("scale9_panel_bg2.png");
    panel->setContentSize(Size(600, 280));
    panel->setPosition(Vec2(designCenterX, designCenterY - 50));
    panel->setOpacity(200);
    _formNode->addChild(panel);

    _accountBox = addEditBox(Vec2(570, h / 2), kAccountMaxLength);
    _accountBox->setInputMode(EditBox::InputMode::SINGLE_LINE);
    _accountBox->setInputFlag(EditBox::InputFlag::INITIAL_CAPS_SENTENCE);
    _passwordBox = addEditBox(Vec2(570, h / 2 - 70), kPasswordMaxLength);
    _passwordBox->setInputMode(EditBox::InputMode::SINGLE_LINE);
    _passwordBox->setInputFlag(EditBox::InputFlag::PASSWORD);
    addCaption(_formNode, "账号", Vec2(390, h / 2));
    addCaption(_formNode, "密码", Vec2(390, h / 2 - 70));

    _loginButton = addButton(_formNode, "std_btn_2x.png", Vec2(770, h / 2 - 150), "登录");
    _registerButton = addButton(_formNode, "std_btn_2x.png", Vec2(510, h / 2 - 150), "注册");
    _forgotPasswordButton = addButton(_formNode, "std_btn_4x.png", Vec2(810, h / 2 - 70), "找回密码");
    _forgotPasswordButton->setScale(0.6f);
    _accountListButton = addButton(_formNode, "std_button_list.png", Vec2(780, h / 2));
    _forgetAccountButton = addButton(_formNode, "std_button_close.png", Vec2(830, h / 2));
    _forgetAccountButton->setAnchorPoint(Vec2(0, 0.5f));
}

void LoginLayer::buildEdgeButtons()
{
    const float h = float(designHeight);
    _switchAccountButton = addButton(this, "login_accounts.png", Vec2(1220, 240));
    _noticeButton = addButton(this, "login_notice.png", Vec2(1220, 160));
    _offlineButton = addButton(this, "login_single.png", Vec2(1220, 80));
    for (Button* button : {_switchAccountButton, _noticeButton, _offlineButton}) button->setScale(0.75f);
    _quitButton = addButton(this, "std_button_close2.png", Vec2(1250, h - 30));
}

EditBox* LoginLayer::addEditBox(const Vec2& at, int maxLength)
{
    auto* box = EditBox::create(Size(300, 60), createFrameScale9("scale9_text_bg1.png"));
    box->setFont(kWidgetFont, 40);
    box->setFontColor(kTextColor);
    box->setPlaceholderFont(kWidgetFont, 40);
    box->setPlaceholderFontColor(kHintColor);
    box->setPlaceHolder("6~15位字符");
    box->setReturnType(EditBox::KeyboardReturnType::DONE);
    box->setMaxLength(maxLength);
    box->setOpacity(200);
    box->setPosition(at);
    // The layer is the delegate of both boxes, which is how the editing handlers below receive
    // their events.
    box->setDelegate(this);
    _formNode->addChild(box);
    return box;
}

Button* LoginLayer::addButton(Node* parent, const std::string& frame, const Vec2& at, const std::string& title,
                              float kerning)
{
    Button* button = createFormButton(frame, at, title, kerning);
    // Every button reports to onButton, which tells the buttons apart by sender.
    button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) { onButton(sender, type); });
    parent->addChild(button);
    return button;
}

// ---- views and records ----

void LoginLayer::showQuickView()
{
    _formNode->setVisible(false);
    _quickNode->setVisible(true);
    _logo->setPosition(Vec2(640, float(designHeight) / 2 + kQuickLogoLift));
}

void LoginLayer::showFullForm()
{
    if (!_formNode) return;
    _formNode->setVisible(true);
    _quickNode->setVisible(false);
    _logo->setPosition(Vec2(640, float(designHeight) / 2 + kFullLogoLift));
}

void LoginLayer::reloadAccounts()
{
    _records = AccountRecords::load();
}

void LoginLayer::fillFromRecord(const AccountsRecordItem& record)
{
    _accountBox->setText(record.account.c_str());
    // The single record is wrapped in a list to reuse the lookup. When no digest can be recovered,
    // the password box is emptied instead of masked.
    if (AccountRecords::rememberedDigest({record}, record.account).empty()) {
        clearRememberedPassword();
        return;
    }
    _passwordBox->setText(kRememberedMask);
    // _maskedAccount ties the mask to this account; submitLogon uses the remembered digest only
    // while the account box still holds it.
    _maskedAccount = record.account;
}

void LoginLayer::clearRememberedPassword()
{
    _maskedAccount.clear();
    if (_passwordBox) _passwordBox->setText("");
}

void LoginLayer::chooseRememberedAccount(const std::string& account)
{
    // The store is read again rather than _records, so the chosen name is matched against what is
    // stored now; a name that is not found changes nothing.
    const std::vector<AccountsRecordItem> stored = AccountRecords::load();
    auto found = std::find_if(stored.begin(), stored.end(),
                              [&](const AccountsRecordItem& record) { return record.account == account; });
    if (found != stored.end()) fillFromRecord(*found);
}

std::string LoginLayer::getAccountText() const
{
    return _accountBox ? std::string(_accountBox->getText()) : std::string();
}

void LoginLayer::setLogonButtonsEnabled(bool enabled)
{
    setWidgetEnabled(_quickLoginButton, enabled);
    setWidgetEnabled(_loginButton, enabled);
    setWidgetEnabled(_registerButton, enabled);
}

void LoginLayer::editBoxEditingDidBegin(EditBox* box)
{
    // Typing a password replaces the remembered one as a whole.
    if (box == _passwordBox && isShowingRememberedPassword()) clearRememberedPassword();
}

void LoginLayer::editBoxTextChanged(EditBox* box, const std::string&)
{
    // Another account: the remembered password no longer belongs to it.
    if (box == _accountBox && isShowingRememberedPassword()) clearRememberedPassword();
}

void LoginLayer::editBoxEditingDidEndWithAction(EditBox* box, EditBoxEndAction action)
{
    // Only the two form boxes take part in tabbing and return.
    if (box != _accountBox && box != _passwordBox) return;
    switch (action) {
    case EditBoxEndAction::TAB_TO_NEXT:
    case EditBoxEndAction::TAB_TO_PREVIOUS:
        // Two boxes: the next and the previous are both the other one.
        (box == _accountBox ? _passwordBox : _accountBox)->openKeyboard();
        break;
    case EditBoxEndAction::RETURN:
        // Return submits like the login button, but only while the full form is visible and the
        // button is enabled, so it does not send again while the buttons are disabled.
        if (_formNode && _formNode->isVisible() && _loginButton && _loginButton->isEnabled()) pressLogin();
        break;
    default: break;
    }
}

// ---- buttons ----

void LoginLayer::onButton(Ref* sender, Widget::TouchEventType type)
{
    if (type != Widget::TouchEventType::ENDED) return;
    // Only ended touches act, and the click sound plays for every one of them before the sender is
    // matched.
    playSoundEffect(kButtonSound);
    if (sender == _quickLoginButton) {
        pressQuickLogin();
    } else if (sender == _loginButton) {
        pressLogin();
    } else if (sender == _accountListButton) {
        pressAccountList();
    } else if (sender == _forgetAccountButton) {
        pressForgetAccount();
    } else if (sender == _registerButton) {
        switchForm(kRegisterForm);
    } else if (sender == _offlineButton) {
        switchForm(kOfflineForm);
    } else if (sender == _switchAccountButton) {
        showFullForm();
    } else if (sender == _noticeButton) {
        if (LoginManager* manager = loginManager()) manager->downloadGameNotice();
    } else if (sender == _quitButton) {
        askToQuit();
    } else if (sender == _forgotPasswordButton) {
        openRecoveryPanel();
    }
}

void LoginLayer::pressQuickLogin()
{
    // The records are reloaded from the store so the quick login uses the latest account.
    reloadAccounts();
    if (_records.empty()) {
        showFullForm();
        return;
    }
    showQuickView();
    fillFromRecord(_records.front());
    // Too short (or no recoverable password): the player completes the full form.
    if (!submitLogon()) showFullForm();
}

void LoginLayer::pressLogin()
{
    if (!submitLogon()) showToast(kIncompleteText);
}

bool LoginLayer::submitLogon()
{
    const std::u16string account = toWideString(getAccountText());
    const std::u16string password = toWideString(_passwordBox->getText());
    // Lengths are counted in UTF-16 units. Too short an account or password sends nothing and
    // leaves the buttons as they were.
    if (account.size() < size_t(kMinAccountUnits) || password.size() < size_t(kMinPasswordUnits)) return false;

    _logonInput = LogonInput{};
    _logonInput.account = cut(account, kAccountMaxLength);
    // The digest replaces the password only while the mask is shown for the exact account in the
    // box. Any other case sends the typed password, cut to kPasswordMaxLength units.
    if (isShowingRememberedPassword() && getAccountText() == _maskedAccount) {
        _logonInput.rememberedDigest = AccountRecords::rememberedDigest(_records, _maskedAccount);
    } else {
        _logonInput.password = cut(password, kPasswordMaxLength);
    }
    // The buttons are disabled before sending, so neither a press nor Return can start a second
    // logon while this one is pending.
    setLogonButtonsEnabled(false);
    if (LoginManager* manager = loginManager()) manager->sendLogon();
    return true;
}

void LoginLayer::pressAccountList()
{
    // With no remembered accounts, no menu opens.
    if (_records.empty()) return;
    PopupMenu* menu = PopupMenu::create();
    if (!menu) return;
    for (const AccountsRecordItem& record : _records) menu->addNamedItem(record.account, record.account, kTextColor);
    // Choosing an entry fills the boxes from the stored record with that name.
    menu->setNameCallback([this](const std::string& account) { chooseRememberedAccount(account); });
    addChild(menu, kPopupZOrder);
}

void LoginLayer::pressForgetAccount()
{
    const std::string account = getAccountText();
    // Removes the first record whose account equals the box text. store then rewrites the
    // remaining list densely from slot 0, even when nothing was removed.
    auto found = std::find_if(_records.begin(), _records.end(),
                              [&](const AccountsRecordItem& record) { return record.account == account; });
    if (found != _records.end()) _records.erase(found);
    AccountRecords::store(_records);
    _accountBox->setText("");
    clearRememberedPassword();
}

void LoginLayer::askToQuit()
{
    // Only one quit question is open at a time; the flag is cleared when it closes with any
    // result.
    if (_quitQuestionOpen) return;
    PopupMessage* popup = PopupMessage::create(kQuitTitle, kQuitText, 2, kQuitAutoCloseSeconds);
    if (!popup) return;
    _quitQuestionOpen = true;
    popup->setCallback([this](int result) {
        _quitQuestionOpen = false;
        // Only the yes result exits the program; any other result just closes the question.
        if (result == PopupLayer::kResultYes && loginShell()) loginShell()->exitProgram();
    });
    // A close request may come while another form is shown: then over that one.
    Node* parent = isVisible() || !getParent() ? static_cast<Node*>(this) : getParent();
    parent->addChild(popup, kPopupZOrder);
}

void LoginLayer::openRecoveryPanel()
{
    // The panel is built once in initUI and only shown here; if it failed to build, the button
    // does nothing.
    if (_recoveryPanel) _recoveryPanel->setVisible(true);
}

void LoginLayer::switchForm(int form)
{
    // The main layer switches forms; without one, the register and offline buttons do nothing.
    if (_mainLayer) _mainLayer->switchForm(form);
}

void LoginLayer::showToast(const std::u16string& text)
{
    QuickMessageLayer::showOn(this, text, kToastSeconds);
}
