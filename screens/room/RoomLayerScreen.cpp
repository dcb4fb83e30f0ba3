// The room screen: its round buttons, the table area with the table list in
// it (RoomTableListView.cpp) and the two side panels that slide in from the
// left.

#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Actions.h"
#include "engine/2d/actions/MoveTo.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerMouse.h"
#include "engine/base/EventMouse.h"
#include "engine/ui/UIButton.h"
#include "screens/room/RoomLayer.h"
#include "widgets/AboveLayer.h"
#include "widgets/UserListControl.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

constexpr uint16_t kRoomButtonSound = 8; // every room button, before it acts
constexpr float kSlideSeconds = 0.4f;
constexpr float kSnapSeconds = 0.01f;
constexpr float kPanelHeight = 720;
constexpr float kChatHiddenX = -540, kUserHiddenX = -660;

Button* roundButton(const char* frame, const Vec2& at)
{
    auto* button = Button::create(getFrameName(frame), "", "", Widget::TextureResType::PLIST);
    button->setZoomScale(-0.1f);
    button->setScale(0.8f);
    button->setAnchorPoint(Vec2(0, 0));
    button->setPosition(at);
    return button;
}

// The room's own pictures (buttons, tabs, the list's marks); only the room loads them.
constexpr unsigned kRoomScreenAtlas = 6;

} // namespace

void RoomLayer::initUI()
{
    ResourceManager::getInstance()->loadAtlas(kRoomScreenAtlas);
    // The room lies in the main scene's content node, scaled by uiScale: lay out in its units.
    const Size win = Director::getInstance()->getWinSize() / uiScale;
    const float w = win.width, h = win.height;
    const float panelY = (h - kPanelHeight) / 2;

    // The background: a panel over the whole screen with a soft glow on it.
    auto* backing = createFrameScale9("scale9_panel_bg3.png");
    backing->setContentSize(Size(w, h));
    backing->setAnchorPoint(Vec2(0, 0));
    backing->setPosition(Vec2(0, 0));
    addChild(backing, 0);
    Sprite* glow = createFrameSprite("panel_bg2.png");
    glow->setOpacity(180);
    glow->setScale(4, h * 4 / 720);
    glow->setAnchorPoint(Vec2(0, 0));
    glow->setPosition(Vec2(0, 0));
    addChild(glow, 0);

    // The hall tab.
    _tableWindows->buildRoomTab();

    // Quick join, chat, users, leave, down the left edge.
    const char* frames[] = {"room_play.png", "room_chat.png", "room_user.png", "room_exit.png"};
    for (int i = 0; i < 4; ++i) {
        _roundButtons[i] = roundButton(frames[i], Vec2(10, 250 - i * 80));
        addChild(_roundButtons[i], 1);
    }
    _roundButtons[1]->setPressedActionEnabled(true);
    _roundButtons[0]->addClickEventListener([this](Ref*) {
        playSound(kRoomButtonSound);
        onQuickJoinPressed();
    });
    _roundButtons[1]->addClickEventListener([this](Ref*) {
        playSound(kRoomButtonSound);
        showSidePanel(1);
    });
    _roundButtons[2]->addClickEventListener([this](Ref*) {
        playSound(kRoomButtonSound);
        showSidePanel(2);
    });
    _roundButtons[3]->addClickEventListener([this](Ref*) {
        playSound(kRoomButtonSound);
        leaveRoom();
        if (Button* roomTab = _tableWindows->getRoomTab()) roomTab->setEnabled(false);
    });

    // The table list in an area that pairing rooms hide.
    _tableArea = Node::create();
    _tableArea->setPosition(Vec2(100, 0));
    addChild(_tableArea, 1);
    _tableListView->build(_tableArea, h);

    // The side panels, the whisper notice and the pairing popups.
    _chatView.build(panelY, _roundButtons[1]);
    _userListView.build(panelY);
    buildTitleAndWhisperNotice();
    _pairingView->buildPairingPopups();

    // The wheel pages the list under it; the list views do not scroll on it.
    auto* mouse = EventListenerMouse::create();
    mouse->onMouseScroll = [this](EventMouse* event) {
        if (isVisible()) _tableListView->onListScrolled(event->getScrollY());
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(mouse, this);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode key, Event*) {
        if (isVisible()) onKeyReleased(int(key));
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void RoomLayer::showSidePanel(int mode)
{
    if (_panelMoving || mode == _shownPanel || !_chatView.getChatPanel() || !_userListView.getUserPanel()) return;
    _panelMoving = true;
    const float y = _chatView.getChatPanel()->getPositionY();
    // A panel's running move is stopped first, so that it ends where this
    // call sends it whatever order the engine runs actions in.
    _chatView.getChatPanel()->stopAllActions();
    _userListView.getUserPanel()->stopAllActions();
    if (_shownPanel != 0) {
        _chatView.getChatPanel()->runAction(MoveTo::create(kSlideSeconds, Vec2(kChatHiddenX, y)));
        _userListView.getUserPanel()->runAction(MoveTo::create(kSlideSeconds, Vec2(kUserHiddenX, y)));
        setTableTabsShown(true);
    }
    _shownPanel = mode;
    auto doneMoving = CallFunc::create([this] { _panelMoving = false; });
    if (mode == 0) {
        _panelMoving = false;
    } else if (mode == 1) {
        _chatView.getChatPanel()->stopAllActions();
        _chatView.getChatPanel()->runAction(
            Sequence::create(MoveTo::create(kSlideSeconds, Vec2(0, y)), doneMoving, nullptr));
        _userListView.getUserPanel()->stopAllActions();
        _userListView.getUserPanel()->runAction(MoveTo::create(kSnapSeconds, Vec2(kUserHiddenX, y)));
        _chatView.setChatBadgeShown(false);
        _chatView.setWhisperNoticeShown(false);
        setTableTabsShown(false);
    } else {
        _chatView.getChatPanel()->stopAllActions();
        _chatView.getChatPanel()->runAction(MoveTo::create(kSnapSeconds, Vec2(kChatHiddenX, y)));
        _userListView.getUserPanel()->stopAllActions();
        _userListView.getUserPanel()->runAction(
            Sequence::create(MoveTo::create(kSlideSeconds, Vec2(0, y)), doneMoving, nullptr));
        setTableTabsShown(false);
    }
}

void RoomLayer::onQuickJoinPressed()
{
    const int mode = room::quickJoinMode(_session.roomKind(), _session.gameServer().serverKind);
    if (mode >= 0) _seatingView->quickJoin(uint8_t(mode));
}
