// The room screen: its round buttons, the table list with its head, slider
// and end button, the two side panels that slide in from the left, the row
// clicks and the paging of the table list.

#include "common/CClientUserItem.h"
#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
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
#include "engine/ui/UISlider.h"
#include "screens/room/GameListControl.h"
#include "screens/room/RoomLayer.h"
#include "widgets/AboveLayer.h"
#include "widgets/UserListControl.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

constexpr uint16_t kRoomButtonSound = 8; // every room button, before it acts
constexpr float kSlideSeconds = 0.4f;
constexpr float kSnapSeconds = 0.01f;
constexpr float kPanelHeight = 720;
constexpr float kChatHiddenX = -540, kUserHiddenX = -660;
// Near black on the list head's brown: the table brown reads at 2.5:1 there.
const Color4B kHeadColor(28, 12, 0, 255);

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

    // The table list: head, list, slider, end button, in an area that
    // pairing rooms hide.
    _tableArea = Node::create();
    _tableArea->setPosition(Vec2(100, 0));
    addChild(_tableArea, 1);
    auto* areaBacking = createFrameScale9("scale9_panel_bg3.png");
    areaBacking->setContentSize(Size(1000, h - 40));
    areaBacking->setAnchorPoint(Vec2(0, 0));
    areaBacking->setPosition(Vec2(20, 10));
    _tableArea->addChild(areaBacking);
    auto* head = createFrameScale9("scale9_list_head.png");
    head->setContentSize(Size(956, 60));
    head->setAnchorPoint(Vec2(0, 1));
    head->setPosition(Vec2(42, h - 48));
    _tableArea->addChild(head);
    const std::pair<const char*, float> columns[] = {{"桌号", 33}, {"状态", 133}, {"对局", 548}};
    for (const auto& [text, x] : columns) {
        Label* label = createWidgetLabel(text, 24);
        label->setTextColor(kHeadColor);
        label->setPosition(Vec2(x, 30));
        head->addChild(label);
    }
    for (float x : {83.f, 183.f}) {
        Sprite* split = createFrameSprite("split_line_v.png");
        split->setPosition(Vec2(x, 30));
        head->addChild(split);
    }
    const float listHeight = h - 140;
    _gameList = GameListControl::create(_session.tables());
    _gameList->setContentSize(Size(GameListControl::kRowWidth, listHeight));
    _gameList->setAnchorPoint(Vec2(0, 0));
    _gameList->setPosition(Vec2(40, 30));
    _gameList->onTableClicked = [this](uint16_t table, uint16_t chair) { onTableClicked(table, chair); };
    _gameList->addEventListener([this](Ref*, ListView::EventType type) {
        if (type == ListView::EventType::ON_SELECTED_ITEM_END || _shownPanel != 0)
            onTableRowSelected(int(_gameList->getCurSelectedIndex()));
    });
    _gameList->ScrollView::addEventListener([this](Ref*, ScrollView::EventType type) {
        if (type == ScrollView::EventType::SCROLLING && _tableSlider)
            _tableSlider->setPercent(_gameList->getScrollPercent());
        if (type == ScrollView::EventType::BOUNCE_BOTTOM) onTableListBounce();
    });
    _tableArea->addChild(_gameList);
    // Rows built before the screen existed (the store fills from the
    // configuration on) are drawn now.
    _session.tables().setView(_gameList);
    for (size_t i = 0; i < _session.tables().size(); ++i)
        if (_session.tables().at(i).rowBuilt) _gameList->buildRow(_session.tables().at(i));

    _tableSlider = Slider::create(getFrameName("slider_track.png"), getFrameName("slider_ball.png"),
                                  Widget::TextureResType::PLIST);
    _tableSlider->loadProgressBarTexture(getFrameName("slider_progress.png"), Widget::TextureResType::PLIST);
    _tableSlider->setScale9Enabled(true);
    _tableSlider->setContentSize(Size(listHeight - 120, 12));
    _tableSlider->setRotation(90);
    _tableSlider->setPosition(Vec2(1050, h / 2 - 30));
    _tableSlider->addEventListener([this](Ref*, Slider::EventType type) {
        if (type == Slider::EventType::ON_PERCENTAGE_CHANGED)
            _gameList->jumpToPercentVertical(_tableSlider->getPercent());
    });
    _tableArea->addChild(_tableSlider);
    auto* endButton = Button::create(getFrameName("to.png"), "", "", Widget::TextureResType::PLIST);
    endButton->setZoomScale(-0.1f);
    endButton->setScale(0.75f);
    endButton->setRotation(90);
    endButton->setPosition(Vec2(1050, h / 2 - 320));
    endButton->addClickEventListener([this](Ref*) {
        playSound(kRoomButtonSound);
        onTableListEndButton();
    });
    _tableArea->addChild(endButton);

    _tablePager.builtRows = [this] { return _session.tables().builtRows(); };
    _tablePager.buildMore = [this](int n) { return _session.tables().buildRows(n); };

    // The side panels, the whisper notice and the pairing popups.
    _chatView.build(panelY, _roundButtons[1]);
    _userListView.build(panelY);
    buildTitleAndWhisperNotice();
    _pairingView->buildPairingPopups();

    // The wheel pages the list under it; the list views do not scroll on it.
    auto* mouse = EventListenerMouse::create();
    mouse->onMouseScroll = [this](EventMouse* event) {
        if (isVisible()) onListScrolled(event->getScrollY());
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
    if (mode >= 0) quickJoin(uint8_t(mode));
}

void RoomLayer::onTableRowSelected(int row)
{
    const room::RowClick click = room::decideRowClick(_shownPanel != 0, _panelMoving,
                                                      _session.tables().itemAtRow(size_t(row)), _session.ownUserItem());
    tagGameListItem* item = _session.tables().itemAtRow(size_t(row));
    switch (click) {
    case room::RowClick::ClosePanel: showSidePanel(0); break;
    case room::RowClick::Watch: lookOnTable(item->tableId, 0); break;
    case room::RowClick::Open: _tableWindows->openTable(item->tableId); break;
    case room::RowClick::Nothing: break;
    }
}

void RoomLayer::setTableListPercent(int percent)
{
    if (percent < 0 || !_gameList) return;
    _gameList->forceDoLayout();
    _gameList->jumpToPercentVertical(float(percent));
    if (_tableSlider) _tableSlider->setPercent(percent);
}

void RoomLayer::onTableListBounce()
{
    setTableListPercent(_tablePager.onReachedEnd(now()));
}

void RoomLayer::onTableListEndButton()
{
    setTableListPercent(_tablePager.onEndButton());
}

void RoomLayer::onListScrolled(float wheel)
{
    if (_tableWindows->isTableWindowActive() || !_gameList) return;
    if (_shownPanel == 2) {
        _userListView.onWheel(wheel);
        return;
    }
    setTableListPercent(_tablePager.onWheel(wheel, _tableSlider ? _tableSlider->getPercent() : 0));
}
