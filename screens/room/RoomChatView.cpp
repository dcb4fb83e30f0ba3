// The room's chat panel (see RoomChatView.h).

#include "screens/room/RoomChatView.h"

#include "common/CClientUserItem.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "net/NetDelegate.h"
#include "screens/room/RoomLayer.h"
#include "widgets/AboveLayer.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/IRichTextUIDelegate.h"
#include "widgets/RichTextUI.h"
#include "widgets/WhisperUserListControl.h"
#include "widgets/WidgetHelpers.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// The panel is 480 wide, so at x -540 it sits wholly left of the screen with a 60-point gap; build
// places it there hidden.
constexpr float kChatViewW = 480, kChatViewH = 720;
constexpr float kChatViewHiddenX = -540;
// Channel numbers as the chat session keeps them: 1 is the hall and 5 the whisper channel; the tab
// and badge getters map every other number to the hall.
constexpr uint8_t kChatViewHallChannel = 1, kChatViewWhisperChannel = 5;
// The upper bound handed to the edit box's setMaxLength.
constexpr int kChatViewInputLength = 62;
const Color3B kChatViewTabColour(85, 57, 35);
const Color3B kChatViewSendColour(108, 49, 10);
// The hint is white; our input field is nearly white, so a brown rim
// carries it.
const Color4B kChatViewHintRim(108, 49, 10, 255);

// Names in the room's chat are not links; comment lines get no icon.
class RoomChatLinks : public IRichTextUIDelegate {
public:
    void onChatLinkClicked(int32_t) override {}
    bool showCommentIcon() override { return false; }
};
// A single delegate is shared by every chat view built here; as a static it outlives the views
// that point to it, including those that clear builds again.
RoomChatLinks s_roomChatLinks;

Sprite* chatViewBadge(const Vec2& at)
{
    // Badges start hidden; only setChatBadgeShown and setChannelBadgeShown show them.
    Sprite* badge = createFrameSprite("button_notice_flag.png");
    badge->setPosition(at);
    badge->setVisible(false);
    return badge;
}

CRichEditMessage* chatViewLines(const Size& size, const Vec2& at)
{
    CRichEditMessage* view = CRichEditMessage::create();
    view->delegate = &s_roomChatLinks;
    // A nine-slice background from the sprite sheet stretches to any given size, so the hall view
    // (422 x 550) and the whisper view (422 x 508) share it.
    view->setBackGroundImage(getFrameName("chat_panel_bg.png"), Widget::TextureResType::PLIST);
    view->setBackGroundImageScale9Enabled(true);
    view->setScrollBarEnabled(false);
    view->setContentSize(size);
    view->setAnchorPoint(Vec2(0, 0));
    view->setPosition(at);
    return view;
}

Button* chatViewHideButton(const Vec2& at)
{
    Button* button = Button::create(getFrameName("panel_hide.png"), "", "", Widget::TextureResType::PLIST);
    // A negative zoom scale makes the button shrink slightly while pressed instead of growing.
    button->setZoomScale(-0.1f);
    button->setPressedActionEnabled(true);
    button->setPosition(at);
    return button;
}

} // namespace

void RoomChatView::build(float panelY, Button* chatButton)
{
    _chatPanel = AboveLayer::create();
    _chatPanel->setContentSize(Size(kChatViewW, kChatViewH));
    _chatPanel->setAnchorPoint(Vec2(0, 0));
    _chatPanel->setPosition(Vec2(kChatViewHiddenX, panelY));
    // At z order 3 the panel is drawn over the room's children of lower z order.
    _room.addChild(_chatPanel, 3);

    auto* background = createFrameScale9("scale9_panel_bg2.png");
    background->setContentSize(Size(kChatViewW, kChatViewH));
    background->setAnchorPoint(Vec2(0, 0));
    background->setPosition(Vec2(0, 0));
    _chatPanel->addChild(background);
    // x 490 puts the hide button just past the panel's right edge at 480, and y 360 centres it on
    // the panel's height of 720.
    Button* hide = chatViewHideButton(Vec2(490, 360));
    hide->addClickEventListener([this](Ref*) {
        _room.playSound(8);
        _room.showSidePanel(0);
    });
    _chatPanel->addChild(hide, 1);

    // The chat button's unread mark sits on the button, not in the panel.
    _chatBadge = chatViewBadge(Vec2(70, 70));
    // Without a chat button the badge is still made but left unattached, and setChatBadgeShown
    // still toggles it.
    if (chatButton) chatButton->addChild(_chatBadge, 1);

    const struct {
        const char* title;
        float x;
        uint8_t channel;
    } tabs[] = {{"大厅", 120, kChatViewHallChannel}, {"私聊", 240, kChatViewWhisperChannel}};
    for (int i = 0; i < 2; ++i) {
        Button* tab = Button::create(getFrameName("std_tag_normal.png"), getFrameName("std_tag_selected.png"),
                                     getFrameName("std_tag_selected.png"), Widget::TextureResType::PLIST);
        tab->setAnchorPoint(Vec2(0.5f, 0));
        tab->setPosition(Vec2(tabs[i].x, 625));
        tab->setTitleFontSize(26);
        tab->setTitleColor(kChatViewTabColour);
        tab->setTitleText(tabs[i].title);
        const uint8_t channel = tabs[i].channel;
        // channel is copied into the lambda, so each tab keeps its own value after the loop ends.
        tab->addClickEventListener([this, channel](Ref*) {
            _room.playSound(8);
            selectChatChannel(channel);
        });
        _chatPanel->addChild(tab);
        _channelTabs[i] = tab;
        // Each tab holds its own badge, index 0 for the hall and 1 for the whisper channel,
        // matching getChannelBadge.
        _channelBadges[i] = chatViewBadge(Vec2(98, 45));
        tab->addChild(_channelBadges[i], 1);
    }

    _publicChat = chatViewLines(Size(422, 550), Vec2(29, 80));
    _chatPanel->addChild(_publicChat);
    // The whisper view is 42 shorter and starts 42 higher than the hall view: the partner list, 42
    // tall at y 80, fills the gap below it, since 80 + 42 = 122.
    _whisperChat = chatViewLines(Size(422, 508), Vec2(29, 122));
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
    // EditBox::create can give null; the panel then has no input, and the other parts are still
    // built.
    if (_chatInput) {
        _chatInput->setInputMode(EditBox::InputMode::SINGLE_LINE);
        _chatInput->setInputFlag(EditBox::InputFlag::INITIAL_CAPS_SENTENCE);
        _chatInput->setAnchorPoint(Vec2(0, 0.5f));
        _chatInput->setPosition(Vec2(29, 50));
        _chatInput->setFont("zhunyuan.ttf", 25);
        _chatInput->setFontColor(Color3B::RED);
        _chatInput->setPlaceholderFont("zhunyuan.ttf", 25);
        _chatInput->setPlaceholderFontColor(Color3B::WHITE);
        _chatInput->setPlaceHolder("输入聊天");
        // The placeholder label is found by its text among the edit box's protected children, so
        // only a Label showing exactly the hint gets the rim; the two strings must change
        // together.
        for (Node* part : _chatInput->getProtectedChildren())
            if (auto* hint = dynamic_cast<Label*>(part); hint && hint->getString() == "输入聊天")
                hint->enableOutline(kChatViewHintRim, 2);
        _chatInput->setMaxLength(kChatViewInputLength);
        _chatPanel->addChild(_chatInput);
    }

    Button* emoticon = Button::create(getFrameName("chat_expression.png"), "", "", Widget::TextureResType::PLIST);
    emoticon->setName("ChatEmoticons");
    emoticon->setAnchorPoint(Vec2(1, 0.5f));
    // The controls are anchored on their right edges at x 290, 350 and 451, all on the input's
    // line at y 50; the send button is drawn at 0.75 scale.
    emoticon->setPosition(Vec2(290, 50));
    emoticon->setZoomScale(-0.1f);
    emoticon->addClickEventListener([this](Ref*) {
        _room.playSound(8);
        _room.onEmoticonPressed();
    });
    _chatPanel->addChild(emoticon);
    Button* trumpet = Button::create(getFrameName("image_trumpet.png"), "", "", Widget::TextureResType::PLIST);
    trumpet->setName("ChatLoudspeaker");
    trumpet->setAnchorPoint(Vec2(1, 0.5f));
    trumpet->setPosition(Vec2(350, 50));
    trumpet->setZoomScale(-0.1f);
    trumpet->addClickEventListener([this](Ref*) {
        _room.playSound(8);
        _room.onLoudspeakerPressed();
    });
    _chatPanel->addChild(trumpet);
    Button* send = Button::create(getFrameName("std_btn_2x.png"), "", "", Widget::TextureResType::PLIST);
    send->setName("ChatSend");
    send->setScale(0.75f);
    send->setAnchorPoint(Vec2(1, 0.5f));
    send->setPosition(Vec2(451, 50));
    send->setZoomScale(-0.1f);
    send->setTitleFontSize(30);
    send->setTitleColor(kChatViewSendColour);
    send->setTitleText("发 送");
    rimButtonTitle(send);
    send->addClickEventListener([this](Ref*) {
        _room.playSound(8);
        _room.onSendPressed();
    });
    _chatPanel->addChild(send);

    // This runs last, once every tab and view exists, so the session's stored channel decides
    // which tab is disabled and which views show.
    selectChatChannel(_room.session().chat().channel());
}

void RoomChatView::selectChatChannel(uint8_t channel)
{
    const bool whisper = channel == kChatViewWhisperChannel;
    // Any channel other than 5 is stored as the hall, so the session never keeps any other channel
    // number.
    _room.session().chat().setChannel(whisper ? kChatViewWhisperChannel : kChatViewHallChannel);
    // The disabled look marks the channel shown.
    if (_channelTabs[0]) _channelTabs[0]->setEnabled(whisper);
    if (_channelTabs[1]) _channelTabs[1]->setEnabled(!whisper);
    if (_publicChat) _publicChat->setVisible(!whisper);
    if (_whisperChat) _whisperChat->setVisible(whisper);
    if (_whisperList) _whisperList->setVisible(whisper);
    // The badge cleared is that of the channel now shown, read back from the session after it was
    // set.
    setChannelBadgeShown(_room.session().chat().channel(), false);
}

void RoomChatView::setChatBadgeShown(bool shown)
{
    if (_chatBadge) _chatBadge->setVisible(shown);
}

void RoomChatView::setChannelBadgeShown(uint8_t channel, bool shown)
{
    if (Node* badge = getChannelBadge(channel)) badge->setVisible(shown);
}

void RoomChatView::onWhisperPartnerSelected(int row)
{
    // A selection outside the in-room stage is ignored, and so is a row for which getItem gives no
    // item.
    if (_room.session().stage() != RoomSession::kStageInRoom || !_whisperList) return;
    const tagWhisperUserListItem* partner = _whisperList->getItem(row);
    if (!partner) return;
    _whisperList->selectRow(row);
    _room.session().chat().setWhisperPartner(partner->userId);
}

void RoomChatView::removeWhisperPartner(uint32_t userId)
{
    // Any partner leaving resets the whisper target to 0, whether or not he was the one selected.
    if (!_whisperList || !_whisperList->findItem(userId)) return;
    _room.session().chat().setWhisperPartner(0);
    _whisperList->removeUser(userId);
}

void RoomChatView::clear()
{
    // The views keep no way to forget their lines: fresh ones take their place.
    for (CRichEditMessage** view : {&_publicChat, &_whisperChat}) {
        if (!*view) continue;
        const Size size = (*view)->getContentSize();
        const Vec2 at = (*view)->getPosition();
        // Each replacement takes the old view's size, position and visibility, so the channel
        // shown stays the same; the new view is added to the panel at the default z order.
        const bool visible = (*view)->isVisible();
        (*view)->removeFromParent();
        *view = chatViewLines(size, at);
        (*view)->setVisible(visible);
        _chatPanel->addChild(*view);
    }
    if (_whisperList) _whisperList->clearItems();
    // Waiting lines are not dropped here; dropPendingChat does that.
    setChatBadgeShown(false);
    setChannelBadgeShown(kChatViewHallChannel, false);
    setChannelBadgeShown(kChatViewWhisperChannel, false);
}

void RoomChatView::showChatLine(bool whisper, IClientUserItem* sender, uint8_t channel, const std::u16string& text)
{
    CRichEditMessage* view = whisper ? _whisperChat : _publicChat;
    if (!view || !sender) return;
    auto& pending = whisper ? _pendingWhispers : _pendingHallLines;
    // A line is drawn at once only when no backlog is being taken and its own view's queue is
    // empty, so a new line never overtakes older waiting lines of that view.
    if (!_takingBacklog && pending.empty()) {
        view->addUserChat(sender, channel, text);
        return;
    }
    // The sender's looks are copied now, so the line shows them as they were when it was received.
    pending.push_back({sender->UserId(), sender->Nickname(), sender->MemberLevel(), sender->FaceId(),
                       sender->CustomFaceVersion(), sender->WornTitle(), channel, text});
    // A line takes at least two of the view's items (its line breaks): the
    // oldest waiting beyond half the items would scroll out unseen, so they
    // never get widgets.
    if (pending.size() > size_t(cocos2d::ui::RichTextUI::kMaxItems / 2)) pending.pop_front();
}

void RoomChatView::drawPendingChat()
{
    for (int drawn = 0; drawn < NetDelegate::kMessagesPerFrame; ++drawn) {
        // Hall lines are drawn before any whisper: whispers wait until the hall queue is empty,
        // and the call returns once both queues are empty.
        const bool whisper = _pendingHallLines.empty();
        auto& pending = whisper ? _pendingWhispers : _pendingHallLines;
        if (pending.empty()) return;
        // The line is moved out before the pop, because the pop destroys the front element.
        const PendingChatLine line = std::move(pending.front());
        pending.pop_front();
        CRichEditMessage* view = whisper ? _whisperChat : _publicChat;
        // With no view the line is dropped, and it still counts against this frame's limit.
        if (view)
            view->addChatMessage(line.userId, line.nickname, line.memberLevel, line.faceId, line.customFaceVersion,
                                 line.wornTitle, line.channel, line.text);
    }
}
