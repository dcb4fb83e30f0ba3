/*
 * Drives the settings popup. init only sizes the panel, while initUI builds two pages of boxes and
 * buttons and loads the stored state. Every touch goes to settings:: functions that write the
 * store and push the change. The owner's hooks and inGameScene decide what is pushed, where the
 * bottom buttons sit and how switching account leaves. Each showing returns to the options page,
 * and the switch question checks the room again when it is answered.
 */
#include "features/profile/GameSettingPanel.h"

#include "common/DesignSpace.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Actions.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <new>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

constexpr uint16_t kSettingButtonSound = 8;
constexpr float kSettingToastSeconds = 0.5f;
const Color4B kSettingTitleColour(118, 74, 44, 255);
const Color4B kSettingLabelColour(141, 93, 44, 255);
const Color3B kSettingButtonColour(108, 49, 10);

Label* settingBoxLabel(const char16_t* text)
{
    Label* label = createWidgetLabel(toUtf8String(text), 24);
    label->setTextColor(kSettingLabelColour);
    label->setAnchorPoint(Vec2(0, 0.5f));
    return label;
}

} // namespace

bool GameSettingPanel::init()
{
    if (!DelayInitLayer::init()) return false;
    // Only the size is set here; the widgets come later in initUI, which sets the size again.
    setPanelSize(Size(kWidth, kHeight));
    return true;
}

void GameSettingPanel::show(bool visible)
{
    DelayInitLayer::show(visible);
    // Before initUI has run there are no pages or buttons to touch.
    if (!isBuilt()) return;
    // Each showing starts on the options page and places the bottom buttons again for the current
    // inGameScene.
    _optionsPage->setVisible(true);
    _sizePage->setVisible(false);
    layoutButtons();
}

void GameSettingPanel::initUI()
{
    setPanelSize(Size(kWidth, kHeight));
    const float left = panelLeft(), bottom = panelBottom();

    PanelChrome chrome = smallPanelChrome("游戏设置", kSettingTitleColour);
    chrome.closePressed = chrome.closeDisabled = "panel_close.png";
    chrome.closeZooms = false;
    // Routed through onButton with ENDED, so the close picture plays the button sound and hides
    // the panel like any other close.
    chrome.onClose = [this] { onButton(_closeButton, Widget::TouchEventType::ENDED); };
    _closeButton = buildChrome(chrome).close;
    _closeButton->setTag(kCloseTag);

    auto listen = [this](Button* button) {
        button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) { onButton(sender, type); });
    };

    _optionsPage = Node::create();
    addChild(_optionsPage, 1);
    _sizePage = Node::create();
    addChild(_sizePage, 1);

    for (int option = 0; option < settings::kOptionCount; ++option) {
        // Two columns of three: option 3 sits in the right column of the second row, at (660,
        // bottom + 270).
        const float y = bottom + 350 - 80 * (option / 2);
        const float boxX = option % 2 == 0 ? 380 : 660;
        CheckBox* box = createCheckBox("check_box_normal.png", "check_box_cross.png");
        box->setAnchorPoint(Vec2(0, 0.5f));
        box->setPosition(Vec2(boxX, y));
        box->addEventListener([this, option](Ref*, CheckBox::EventType event) {
            // Any event other than SELECTED counts as cleared.
            onCheckBox(option, event == CheckBox::EventType::SELECTED);
        });
        _optionsPage->addChild(box);
        _optionBoxes[option] = box;
        Label* label = settingBoxLabel(settings::optionInfo(option).label);
        label->setPosition(Vec2(boxX + 70, y));
        _optionsPage->addChild(label);
    }

    // Captures by reference, so it may only run inside initUI while listen exists. The buttons it
    // makes, except Back, are placed later by layoutButtons.
    auto bottomButton = [&](const char* text, Node* page, const char* picture) {
        Button* button = createFramedButton(picture);
        button->setZoomScale(-0.1f);
        button->setTitleFontSize(30);
        button->setTitleColor(kSettingButtonColour);
        button->setTitleText(text);
        rimButtonTitle(button);
        listen(button);
        page->addChild(button);
        return button;
    };
    _switchButton = bottomButton("切换账号", _optionsPage, "std_btn_4x.png");
    _noticeButton = bottomButton("游戏公告", _optionsPage, "std_btn_4x.png");
    _sizeButton = bottomButton("窗口大小", _optionsPage, "std_btn_4x.png");

    for (int box = 0; box < settings::kWindowSizeBoxCount; ++box) {
        // Size box 4 lands at (left + 80, bottom + 180).
        const float x = left + 80 + 320 * (box % 2);
        const float y = bottom + 340 - 80 * (box / 2);
        CheckBox* check = createCheckBox("check_box_normal.png", "check_box_cross.png");
        check->setAnchorPoint(Vec2(0, 0.5f));
        check->setPosition(Vec2(x, y));
        // The event type is ignored, so touching the box already chosen keeps it chosen instead of
        // leaving none selected.
        check->addEventListener([this, box](Ref*, CheckBox::EventType) { onSizeBox(box); });
        _sizePage->addChild(check);
        _sizeBoxes[box] = check;
        Label* label = settingBoxLabel(settings::windowSizeLabel(box));
        label->setPosition(Vec2(x + 80, y));
        _sizePage->addChild(label);
    }
    _backButton = bottomButton("返回", _sizePage, "std_btn_2x.png");
    _backButton->setPosition(Vec2(left + 400, bottom + 60));

    // Runs last, once every box it sets exists.
    loadSettings();
}

void GameSettingPanel::loadSettings()
{
    settings::ISettingStore& store = settings::userDefaultStore();
    for (int option = 0; option < settings::kOptionCount; ++option)
        _optionBoxes[option]->setSelected(settings::isOptionSelected(store, option));
    // An unknown stored value ticks the last box.
    const int chosen = settings::windowSizeBoxForValue(store.getInt(settings::kWindowSizeKey));
    for (int box = 0; box < settings::kWindowSizeBoxCount; ++box) _sizeBoxes[box]->setSelected(box == chosen);
}

void GameSettingPanel::layoutButtons()
{
    const settings::BottomButtons place = settings::bottomButtons(inGameScene);
    const float y = panelBottom() + 80;
    _sizeButton->setPosition(Vec2(place.windowSizeX, y));
    _noticeButton->setPosition(Vec2(place.noticeX, y));
    _switchButton->setPosition(Vec2(place.switchAccountX, y));
    _switchButton->setVisible(place.switchAccountVisible);
}

void GameSettingPanel::onButton(Ref* sender, Widget::TouchEventType type)
{
    // Only a completed touch acts; began, moved and cancelled touches are ignored.
    if (type != Widget::TouchEventType::ENDED) return;
    playSoundEffect(kSettingButtonSound);
    if (sender == _closeButton) {
        show(false);
    } else if (sender == _noticeButton) {
        if (downloadGameNotice) downloadGameNotice();
    } else if (sender == _sizeButton) {
        _optionsPage->setVisible(false);
        _sizePage->setVisible(true);
    } else if (sender == _backButton) {
        _sizePage->setVisible(false);
        _optionsPage->setVisible(true);
    } else if (sender == _switchButton) {
        askSwitchAccount();
    }
}

void GameSettingPanel::onCheckBox(int option, bool selected)
{
    if (option < 0 || option >= settings::kOptionCount) return;
    settings::applyOption(settings::userDefaultStore(), option, selected);
    pushOptions();
}

void GameSettingPanel::pushOptions()
{
    settings::PushTargets targets;
    // Without a pushTargets hook, even the game scene takes only the login path through onSaved.
    // gameSceneShown is forced true whatever the hook returned.
    if (inGameScene && pushTargets) {
        targets = pushTargets();
        targets.gameSceneShown = true;
    } else {
        targets.loginOfflineApplySettings = onSaved;
    }
    settings::pushOptions(targets);
}

void GameSettingPanel::onSizeBox(int box)
{
    if (box < 0 || box >= settings::kWindowSizeBoxCount) return;
    // Written at once, while the toast tells the player it takes effect on the next start.
    settings::userDefaultStore().setInt(settings::kWindowSizeKey, settings::kWindowSizeValues[box]);
    for (int other = 0; other < settings::kWindowSizeBoxCount; ++other)
        if (_sizeBoxes[other]) _sizeBoxes[other]->setSelected(other == box);
    showToast(settings::kWindowSizeSavedToast);
}

void GameSettingPanel::askSwitchAccount()
{
    const bool roomShown = isRoomVisible();
    // playing is asked only while the room is shown, and an unset playing hook counts as not
    // playing.
    if (!settings::mayAskSwitchAccount(inGameScene, roomShown, roomShown && playing && playing())) {
        showToast(settings::kSwitchWhilePlayingToast);
        return;
    }
    PopupMessage* box =
        PopupMessage::create(u"离别是为了下一次的相逢...", u"您确定要重新登录游戏账号吗？", 2, kSwitchAccountSeconds);
    // If the popup cannot be created, the question is dropped without a message.
    if (!box) return;
    box->setCallback([this](int result) { confirmSwitchAccount(result); });
    queuePopup(box);
}

void GameSettingPanel::confirmSwitchAccount(int result)
{
    if (result != PopupLayer::kResultYes) return;
    // Where the player is now, not when the question was asked.
    const bool roomShown = isRoomVisible();
    // Hidden before navigating, so the panel is closed whichever scene follows.
    show(false);
    // A visible room is left first, with login as the pending action; otherwise the panel switches
    // straight to login.
    if (settings::switchAccountStep(inGameScene, roomShown) == settings::SwitchAccountStep::LeaveRoomThenLogin) {
        if (leaveRoomToLogin) leaveRoomToLogin();
    } else if (switchToLogin) {
        switchToLogin();
    }
}

void GameSettingPanel::showToast(const std::u16string& text)
{
    // Kept so lastToast reports the last text shown.
    _lastToast = text;
    showToastOnPanel(text, kSettingToastSeconds);
}
