// The room screen's side panels: the chat panel with its two channels, their
// views, the whisper partners and the chat input; the user panel with its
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

constexpr float kSidePanelChatW = 480, kSidePanelUserW = 600, kSidePanelH = 720;
constexpr float kSidePanelChatHiddenX = -540, kSidePanelUserHiddenX = -660;
constexpr uint8_t kSidePanelHallChannel = 1, kSidePanelWhisperChannel = 5;
constexpr int kSidePanelInputLength = 62;
constexpr int kSidePanelPopupZ = 90;
const Color3B kSidePanelTabColour(85, 57, 35);
const Color3B kSidePanelSendColour(108, 49, 10);
const Color3B kSidePanelHintColour(150, 120, 90);

// Names in the room's chat are not links; comment lines get no icon.
class RoomChatLinks : public IRichTextUIDelegate {
public:
    void onChatLinkClicked(int32_t) override {}
    bool showCommentIcon() override { return false; }
};
RoomChatLinks s_roomChatLinks;

Sprite* sidePanelBadge(const Vec2& at)
{
    Sprite* badge = createFrameSprite("button_notice_flag.png");
    badge->setPosition(at);
    badge->setVisible(false);
    return badge;
}

CRichEditMessage* sidePanelChatView(const Size& size, const Vec2& at)
{
    CRichEditMessage* view = CRichEditMessage::create();
    view->delegate = &s_roomChatLinks;
    view->setBackGroundImage(getFrameName("chat_panel_bg.png"), Widget::TextureResType::PLIST);
    view->setBackGroundImageScale9Enabled(true);
    view->setScrollBarEnabled(false);
    view->setContentSize(size);
    view->setAnchorPoint(Vec2(0, 0));
    view->setPosition(at);
    return view;
}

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

void RoomLayer::buildChatPanel(float panelY)
{
    _chatPanel = AboveLayer::create();
    _chatPanel->setContentSize(Size(kSidePanelChatW, kSidePanelH));
    _chatPanel->setAnchorPoint(Vec2(0, 0));
    _chatPanel->setPosition(Vec2(kSidePanelChatHiddenX, panelY));
    addChild(_chatPanel, 3);

    auto* background = createFrameScale9("scale9_panel_bg2.png");
    background->setContentSize(Size(kSidePanelChatW, kSidePanelH));
    background->setAnchorPoint(Vec2(0, 0));
    background->setPosition(Vec2(0, 0));
    _chatPanel->addChild(background);
    Button* hide = sidePanelHideButton(Vec2(490, 360));
    hide->addClickEventListener([this](Ref*) {
        playSound(8);
        showSidePanel(0);
    });
    _chatPanel->addChild(hide, 1);

    // The chat button's unread mark sits on the button, not in the panel.
    _chatBadge = sidePanelBadge(Vec2(70, 70));
    if (_roundButtons[1]) _roundButtons[1]->addChild(_chatBadge, 1);

    const struct {
        const char* title;
        float x;
        uint8_t channel;
    } tabs[] = {{"大厅", 120, kSidePanelHallChannel}, {"私聊", 240, kSidePanelWhisperChannel}};
    for (int i = 0; i < 2; ++i) {
        Button* tab = Button::create(getFrameName("std_tag_normal.png"), getFrameName("std_tag_selected.png"),
                                     getFrameName("std_tag_selected.png"), Widget::TextureResType::PLIST);
        tab->setAnchorPoint(Vec2(0.5f, 0));
        tab->setPosition(Vec2(tabs[i].x, 625));
        tab->setTitleFontSize(26);
        tab->setTitleColor(kSidePanelTabColour);
        tab->setTitleText(tabs[i].title);
        const uint8_t channel = tabs[i].channel;
        tab->addClickEventListener([this, channel](Ref*) {
            playSound(8);
            selectChatChannel(channel);
        });
        _chatPanel->addChild(tab);
        _channelTabs[i] = tab;
        _channelBadges[i] = sidePanelBadge(Vec2(98, 45));
        tab->addChild(_channelBadges[i], 1);
    }

    _publicChat = sidePanelChatView(Size(422, 550), Vec2(29, 80));
    _chatPanel->addChild(_publicChat);
    _whisperChat = sidePanelChatView(Size(422, 508), Vec2(29, 122));
    _chatPanel->addChild(_whisperChat);

    _whisperList = WhisperUserListControl::create();
    _whisperList->setDirection(ScrollView::Direction::HORIZONTAL);
    _whisperList->setBounceEnabled(true);
    _whisperList->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
    _whisperList->setBackGroundImage(getFrameName("chat_panel_bg.png"), Widget::TextureResType::PLIST);
    _whisperList->setBackGroundImageScale9Enabled(true);
    _whisperList->setScrollBarEnabled(false);
    _whisperList->setContentSize(Size(422, 42));
    _whisperList->setAnchorPoint(Vec2(0, 0));
    _whisperList->setPosition(Vec2(30, 80));
    _whisperList->addEventListener([this](Ref*, ListView::EventType type) {
        if (type == ListView::EventType::ON_SELECTED_ITEM_END)
            onWhisperPartnerSelected(int(_whisperList->getCurSelectedIndex()));
    });
    _chatPanel->addChild(_whisperList);

    _chatInput = EditBox::create(Size(200, 48), createFrameScale9("scale9_text_bg1.png"));
    if (_chatInput) {
        _chatInput->setInputMode(EditBox::InputMode::SINGLE_LINE);
        _chatInput->setInputFlag(EditBox::InputFlag::INITIAL_CAPS_SENTENCE);
        _chatInput->setAnchorPoint(Vec2(0, 0.5f));
        _chatInput->setPosition(Vec2(29, 50));
        _chatInput->setFont("zhunyuan.ttf", 25);
        _chatInput->setFontColor(Color3B::RED);
        _chatInput->setPlaceholderFont("zhunyuan.ttf", 25);
        // A white hint would vanish on our light field.
        _chatInput->setPlaceholderFontColor(kSidePanelHintColour);
        _chatInput->setPlaceHolder("输入聊天");
        _chatInput->setMaxLength(kSidePanelInputLength);
        _chatPanel->addChild(_chatInput);
    }

    Button* emoticon = Button::create(getFrameName("chat_expression.png"), "", "", Widget::TextureResType::PLIST);
    emoticon->setName("ChatEmoticons");
    emoticon->setAnchorPoint(Vec2(1, 0.5f));
    emoticon->setPosition(Vec2(290, 50));
    emoticon->setZoomScale(-0.1f);
    emoticon->addClickEventListener([this](Ref*) {
        playSound(8);
        onEmoticonPressed();
    });
    _chatPanel->addChild(emoticon);
    Button* trumpet = Button::create(getFrameName("image_trumpet.png"), "", "", Widget::TextureResType::PLIST);
    trumpet->setName("ChatLoudspeaker");
    trumpet->setAnchorPoint(Vec2(1, 0.5f));
    trumpet->setPosition(Vec2(350, 50));
    trumpet->setZoomScale(-0.1f);
    trumpet->addClickEventListener([this](Ref*) {
        playSound(8);
        onLoudspeakerPressed();
    });
    _chatPanel->addChild(trumpet);
    Button* send = Button::create(getFrameName("std_btn_2x.png"), "", "", Widget::TextureResType::PLIST);
    send->setName("ChatSend");
    send->setScale(0.75f);
    send->setAnchorPoint(Vec2(1, 0.5f));
    send->setPosition(Vec2(451, 50));
    send->setZoomScale(-0.1f);
    send->setTitleFontSize(30);
    send->setTitleColor(kSidePanelSendColour);
    send->setTitleText("发 送");
    send->addClickEventListener([this](Ref*) {
        playSound(8);
        onSendPressed();
    });
    _chatPanel->addChild(send);

    selectChatChannel(_session.chat().channel());
}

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

void RoomLayer::selectChatChannel(uint8_t channel)
{
    const bool whisper = channel == kSidePanelWhisperChannel;
    _session.chat().setChannel(whisper ? kSidePanelWhisperChannel : kSidePanelHallChannel);
    // The disabled look marks the channel shown.
    if (_channelTabs[0]) _channelTabs[0]->setEnabled(whisper);
    if (_channelTabs[1]) _channelTabs[1]->setEnabled(!whisper);
    if (_publicChat) _publicChat->setVisible(!whisper);
    if (_whisperChat) _whisperChat->setVisible(whisper);
    if (_whisperList) _whisperList->setVisible(whisper);
    setChannelBadgeShown(_session.chat().channel(), false);
}

void RoomLayer::setChatBadgeShown(bool shown)
{
    if (_chatBadge) _chatBadge->setVisible(shown);
}

void RoomLayer::setChannelBadgeShown(uint8_t channel, bool shown)
{
    if (Node* badge = getChannelBadge(channel)) badge->setVisible(shown);
}

void RoomLayer::setWhisperNoticeShown(bool shown)
{
    if (_whisperNotice) _whisperNotice->setVisible(shown);
}

void RoomLayer::onWhisperNoticePressed()
{
    onRoomTabPressed(); // the hall in front, the table windows hidden
    showSidePanel(1);
    setChatBadgeShown(false);
    setTableTabsShown(false);
    selectChatChannel(kSidePanelWhisperChannel);
    setWhisperNoticeShown(false);
}

void RoomLayer::onWhisperPartnerSelected(int row)
{
    if (_session.stage() != kStageInRoom || !_whisperList) return;
    const tagWhisperUserListItem* partner = _whisperList->getItem(row);
    if (!partner) return;
    _whisperList->selectRow(row);
    _session.chat().setWhisperPartner(partner->userId);
}

void RoomLayer::removeWhisperPartner(uint32_t userId)
{
    if (!_whisperList || !_whisperList->findItem(userId)) return;
    _session.chat().setWhisperPartner(0);
    _whisperList->removeUser(userId);
}

void RoomLayer::clearChatPanel()
{
    // The views keep no way to forget their lines: fresh ones take their place.
    for (CRichEditMessage** view : {&_publicChat, &_whisperChat}) {
        if (!*view) continue;
        const Size size = (*view)->getContentSize();
        const Vec2 at = (*view)->getPosition();
        const bool visible = (*view)->isVisible();
        (*view)->removeFromParent();
        *view = sidePanelChatView(size, at);
        (*view)->setVisible(visible);
        _chatPanel->addChild(*view);
    }
    if (_whisperList) _whisperList->clearItems();
    if (_tableSlider) _tableSlider->setPercent(0);
    if (_userSlider) _userSlider->setPercent(0);
    setChatBadgeShown(false);
    setChannelBadgeShown(kSidePanelHallChannel, false);
    setChannelBadgeShown(kSidePanelWhisperChannel, false);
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
