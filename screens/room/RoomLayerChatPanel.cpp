// The room screen's side panels: the chat panel's frame (its view part is
// RoomChatView); the user panel with its
// list, slider and end button; the unread marks and the whisper notice; the
// pairing popups; and the two present requests of the plaza.

#include "common/DesignSpace.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UISlider.h"
#include "screens/room/FavoriteSettingPanel.h"
#include "screens/room/RatedGamePanel.h"
#include "screens/room/RoomLayer.h"
#include "session/RoomCatalogue.h"
#include "widgets/AboveLayer.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/IRichTextUIDelegate.h"
#include "widgets/UserListControl.h"
#include "widgets/WhisperUserListControl.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

constexpr float kSidePanelUserW = 600, kSidePanelH = 720;
constexpr float kSidePanelUserHiddenX = -660;
constexpr uint8_t kSidePanelWhisperChannel = 5;
constexpr int kSidePanelPopupZ = 90;

// A slider standing upright beside its list.
Slider* sidePanelSlider(float length, const Vec2& at)
{
    Slider* slider = Slider::create(getFrameName("slider_track.png"), getFrameName("slider_ball.png"),
                                    Widget::TextureResType::PLIST);
    slider->loadProgressBarTexture(getFrameName("slider_progress.png"), Widget::TextureResType::PLIST);
    slider->setScale9Enabled(true);
    slider->setContentSize(Size(length, 12));
    slider->setRotation(90);
    slider->setPercent(0);
    slider->setPosition(at);
    return slider;
}

Button* sidePanelEndButton(const Vec2& at)
{
    Button* button = Button::create(getFrameName("to.png"), "", "", Widget::TextureResType::PLIST);
    button->setZoomScale(-0.1f);
    button->setScale(0.75f);
    button->setRotation(90);
    button->setPosition(at);
    return button;
}

Button* sidePanelHideButton(const Vec2& at)
{
    Button* button = Button::create(getFrameName("panel_hide.png"), "", "", Widget::TextureResType::PLIST);
    button->setZoomScale(-0.1f);
    button->setPressedActionEnabled(true);
    button->setPosition(at);
    return button;
}

} // namespace

void RoomLayer::buildUserPanel(float panelY)
{
    _userPanel = AboveLayer::create();
    _userPanel->setContentSize(Size(kSidePanelUserW, kSidePanelH));
    _userPanel->setAnchorPoint(Vec2(0, 0));
    _userPanel->setPosition(Vec2(kSidePanelUserHiddenX, panelY));
    addChild(_userPanel, 3);

    Button* hide = sidePanelHideButton(Vec2(610, 360));
    hide->addClickEventListener([this](Ref*) {
        playSound(8);
        showSidePanel(0);
    });
    _userPanel->addChild(hide, 1);
    auto* background = createFrameScale9("scale9_panel_bg3.png");
    background->setContentSize(Size(kSidePanelUserW, kSidePanelH));
    background->setAnchorPoint(Vec2(0, 0));
    background->setPosition(Vec2(0, 0));
    _userPanel->addChild(background);

    if (_userList) {
        _userList->setDirection(ScrollView::Direction::VERTICAL);
        _userList->setBounceEnabled(true);
        _userList->setScrollBarEnabled(false);
        _userList->setContentSize(Size(480, 660));
        _userList->setAnchorPoint(Vec2(0, 0));
        _userList->setPosition(Vec2(30, 30));
        _userList->addEventListener([this](Ref*, ListView::EventType type) {
            if (type == ListView::EventType::ON_SELECTED_ITEM_END) onUserListEvent(1);
        });
        _userList->ScrollView::addEventListener([this](Ref*, ScrollView::EventType type) {
            if (type == ScrollView::EventType::SCROLLING && _userSlider)
                _userSlider->setPercent(_userList->getScrollPercent());
            if (type == ScrollView::EventType::SCROLL_TO_BOTTOM) onUserListReachedEnd();
        });
        _userPanel->addChild(_userList);
    }
    _userSlider = sidePanelSlider(560, Vec2(545, 360));
    _userSlider->addEventListener([this](Ref*, Slider::EventType type) {
        if (type == Slider::EventType::ON_PERCENTAGE_CHANGED && _userList)
            _userList->jumpToPercentVertical(float(_userSlider->getPercent()));
    });
    _userPanel->addChild(_userSlider);
    Button* end = sidePanelEndButton(Vec2(545, 55));
    end->addClickEventListener([this](Ref*) {
        playSound(8);
        onUserListEndButton();
    });
    _userPanel->addChild(end);

    _userPager.builtRows = [this] { return _userList ? _userList->builtRowCount : 0; };
    _userPager.buildMore = [this](int) { return _userList ? _userList->loadMoreRows() : 0; };
}

void RoomLayer::buildPairingPopups()
{ // The room's title beside the hall tab; its text comes with the logon.
    const float top = Director::getInstance()->getWinSize().height / uiScale;
    _roomTitleLabel = createWidgetLabel(toUtf8String(_roomTitle), 16);
    {
        _roomTitleLabel->enableOutline(Color4B(108, 49, 10, 255), 1);
        _roomTitleLabel->setAnchorPoint(Vec2(0, 0.5f));
        _roomTitleLabel->setPosition(Vec2(150, top - 18));
        addChild(_roomTitleLabel, 0);
    }

    _whisperNotice = Button::create(getFrameName("room_whisper.png"), "", "", Widget::TextureResType::PLIST);
    _whisperNotice->setAnchorPoint(Vec2(0.5f, 0.5f));
    _whisperNotice->setPosition(Vec2(1230, 50));
    _whisperNotice->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 1.5f), ScaleTo::create(0.3f, 0.8f), nullptr)));
    _whisperNotice->setVisible(false);
    _whisperNotice->addClickEventListener([this](Ref*) { onWhisperNoticePressed(); });
    addChild(_whisperNotice, kSidePanelPopupZ);

    _ratedGamePanel = RatedGamePanel::create();
    _ratedGamePanel->onRequest = [this] { requestAutoPair(); };
    _ratedGamePanel->onCancel = [this] { cancelAutoPair(); };
    addChild(_ratedGamePanel, kSidePanelPopupZ);

    _pairingView = Node::create();
    _pairingView->setVisible(false);
    addChild(_pairingView, 1);
    _favoriteSettingPanel = FavoriteSettingPanel::create();
    _favoriteSettingPanel->roomKind = [this] { return _session.roomKind(); };
    _favoriteSettingPanel->roomShown = [this] { return isVisible(); };
    _favoriteSettingPanel->onPreferenceChanged = [this] { refreshAutoPairLabels(); };
    _pairingView->addChild(_favoriteSettingPanel, kSidePanelPopupZ);
}

void RoomLayer::onEnter()
{
    DelayInitLayer::onEnter();
    _panelMoving = false;
}

void RoomLayer::syncHallAreas()
{
    if (_tableArea) _tableArea->setVisible(_tableListShown);
    if (_roundButtons[0]) _roundButtons[0]->setVisible(_quickJoinShown);
    if (_pairingView) _pairingView->setVisible(_pairingAreaShown);
}

// ---- the chat panel's state ----

void RoomLayer::setWhisperNoticeShown(bool shown)
{
    if (_whisperNotice) _whisperNotice->setVisible(shown);
}

void RoomLayer::onWhisperNoticePressed()
{
    onRoomTabPressed(); // the hall in front, the table windows hidden
    showSidePanel(1);
    _chatView.setChatBadgeShown(false);
    setTableTabsShown(false);
    _chatView.selectChatChannel(kSidePanelWhisperChannel);
    setWhisperNoticeShown(false);
}

void RoomLayer::clearChatPanel()
{
    _chatView.clear();
    if (_tableSlider) _tableSlider->setPercent(0);
    if (_userSlider) _userSlider->setPercent(0);
    setWhisperNoticeShown(false);
}

// ---- the user list's paging ----

void RoomLayer::setUserListPercent(int percent)
{
    if (percent < 0 || !_userList) return;
    _userList->forceDoLayout();
    _userList->jumpToPercentVertical(float(percent));
    if (_userSlider) _userSlider->setPercent(percent);
}

void RoomLayer::onUserListReachedEnd()
{
    setUserListPercent(_userPager.onReachedEnd(now()));
}

void RoomLayer::onUserListEndButton()
{
    setUserListPercent(_userPager.onEndButton());
}

// ---- A table's Start in a pairing room ----

void RoomLayer::showRatedGamePanel()
{
    if (_ratedGamePanel) _ratedGamePanel->show(true);
}
