#include "screens/table/TableLayer.h"

#include "common/ITableRoom.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/board/ChessBoard.h"
#include "widgets/IPopupQueue.h"
#include "widgets/PopupLayer.h"
#include "widgets/QuickMessageLayer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <new>

using namespace cocos2d;

TableLayer* TableLayer::create()
{
    auto* layer = new (std::nothrow) TableLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

TableLayer::TableLayer()
    : _boardView(*this), _chatView(*this), _controlsView(*this), _dialogs(*this), _userListView(*this),
      _playersView(*this, [this](cocos2d::Ref* sender) { onButton(sender); }),
      _recordBars(*this, _boardView, _dialogs, [this](cocos2d::Ref* sender) { onButton(sender); }), _betView(*this),
      _model(
          std::make_unique<TableModel>(static_cast<ITableWindow*>(this),
                                       TableViewRoles(static_cast<ITableWindowView&>(*this), _boardView, _controlsView,
                                                      _chatView, _userListView, _playersView, _betView, _dialogs),
                                       static_cast<ITableClock&>(*this)))
{
}

TableLayer::~TableLayer()
{
    withdrawQueuedPopups();
    // The board may outlive the game it reads.
    if (_board) _board->model().setCellSource(nullptr);
}

bool TableLayer::hasPopupQueue() const
{
    // Every window is handed the main scene's queue when it is made.
    if (!_popupQueue) std::fprintf(stderr, "table window: no popup queue, a popup is not shown\n");
    return _popupQueue != nullptr;
}

void TableLayer::queueNotice(PopupLayer* popup)
{
    if (popup && hasPopupQueue()) _popupQueue->addPopup(popup);
}

void TableLayer::queuePopup(PopupLayer* popup)
{
    if (!popup || !hasPopupQueue()) return;
    // The closed ones are let go: a popup leaves its parent when it closes.
    _queuedPopups.erase(std::remove_if(_queuedPopups.begin(), _queuedPopups.end(),
                                       [](PopupLayer* queued) {
                                           if (queued->getParent()) return false;
                                           queued->autorelease();
                                           return true;
                                       }),
                        _queuedPopups.end());
    popup->retain();
    _queuedPopups.push_back(popup);
    _popupQueue->addPopup(popup);
}

void TableLayer::withdrawQueuedPopups()
{
    std::vector<PopupLayer*> popups;
    popups.swap(_queuedPopups);
    for (PopupLayer* popup : popups) {
        if (popup->getParent()) {
            // Its answer would reach a model that is going; the queue forgets it.
            popup->setCallback(nullptr);
            if (popup->closeCallback) popup->closeCallback(popup);
            popup->removeFromParent();
        }
        // Let go after the frame: a walk of the scene may still hold it.
        popup->autorelease();
    }
}

bool TableLayer::init()
{
    if (!Layer::init()) return false;
    _model->setByoyomiVoiceDisabled(UserDefault::getInstance()->getBoolForKey("DisableByoyomi", false));

    // The window covers the room: while it shows, touches right of the
    // command strip stop here; the strip's column is left to its buttons and
    // the room's table tabs.
    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    return true;
}

void TableLayer::setTableId(uint16_t tableId)
{
    _model->setTableId(tableId);
    tablescreen::retitle(_windowTitle, tableId);
}

bool TableLayer::isSeatedHere() const
{
    ITableRoom* room = _model->room();
    return room && room->isSeatedAtTable(_model->getTableId());
}

void TableLayer::setTitle(const std::u16string& title, const std::u16string& serverName)
{
    _model->setTitle(title, serverName);
}

bool TableLayer::onRoomMessage(uint16_t tableId, uint16_t main, uint16_t sub, const uint8_t* body, size_t size)
{
    // The model may ask the room to close (and release) this window.
    retain();
    const bool accepted = _model->onRoomMessage(tableId, main, sub, body, size);
    release();
    return accepted;
}

bool TableLayer::onTableMessage(uint16_t tableId, uint16_t tableClass, uint16_t sub, const uint8_t* payload,
                                size_t size)
{
    // The model may ask the room to close (and release) this window.
    retain();
    const bool accepted = _model->onTableMessage(tableId, tableClass, sub, payload, size);
    release();
    return accepted;
}

bool TableLayer::onGameFrameMessage(uint16_t tableId, const uint8_t* message, size_t size)
{
    return _model->onGameFrameMessage(tableId, message, size);
}

bool TableLayer::sendTableMessage(uint16_t main, uint16_t sub, const void* data, size_t size)
{
    return _model->sendTableMessage(main, sub, data, size);
}

bool TableLayer::isWindowShown() const
{
    return isVisible();
}

void TableLayer::logRefusal(uint16_t main, uint16_t sub, size_t size)
{
    cocos2d::log("table %u refused %u/%u (%zu bytes)", unsigned(_model->getTableId()), unsigned(main), unsigned(sub),
                 size);
}

uint32_t TableLayer::wallSeconds() const
{
    return uint32_t(std::time(nullptr));
}

uint32_t TableLayer::nowMilliseconds() const
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
