/*
 * Builds the main scene's root layer and routes traffic between its screens. init makes one scaled
 * content node holding the plaza and the room, and hands each the interfaces it needs, with the
 * GameGlobal instance acting as server list, online counts, pending action and program exit. The
 * plaza is then given the room, and the store gets a hook into the room's own record. Popups from
 * every screen go through addPopup, which stacks each new one a z step below the last and drops it
 * from the deque when its close callback fires. Escape and the map's close button both lead to
 * askToQuit, which either exits at once or leaves the room with a Quit action pending.
 */
#include "shell/GameLayer.h"

#include "common/CClientUserItem.h"
#include "common/DesignSpace.h"
#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/renderer/TextureCache.h"
#include "features/store/StorePanel.h"
#include "screens/login/LoginManager.h"
#include "screens/login/UpdateSettings.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/PresentPanel.h"
#include "screens/room/RoomLayer.h"
#include "screens/table/TableLayer.h"
#include "shell/GameGlobal.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"

#include <algorithm>
#include <new>

using namespace cocos2d;

GameLayer::GameLayer()
{
    // Registration happens in the constructor, so GameGlobal points at this layer even if init
    // later fails; the destructor undoes it.
    GameGlobal::getInstance()->setGameLayer(this);
}

GameLayer::~GameLayer()
{
    // The slot is cleared only while it still points here, since a newer GameLayer may already
    // have taken it; hasInstance keeps teardown from building a fresh GameGlobal, because
    // getInstance builds one on first use.
    if (GameGlobal::hasInstance() && GameGlobal::getInstance()->getGameLayer() == this) {
        GameGlobal::getInstance()->setGameLayer(nullptr);
    }
}

bool GameLayer::init()
{
    if (!Layer::init()) return false;

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) { onKeyReleased(key, event); };
    // With scene-graph priority the listener is tied to this layer and goes away with it.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    _contentNode = Node::create();
    // Every screen and popup sits under this one node, so a single scale fits them all to the
    // window.
    _contentNode->setScale(uiScale);
    addChild(_contentNode);

    GameGlobal* global = GameGlobal::getInstance();
    LoginManager* login = global->getLoginManager();
    _plazaLayer = PlazaLayer::create();
    if (_plazaLayer) {
        // The plaza fills every role itself except the fourth, which is its present panel; the
        // room and its tables reach these roles through plazaRoles.
        _plazaRoles = PlazaRoles{_plazaLayer, _plazaLayer, _plazaLayer, _plazaLayer->getPresentPanel(), _plazaLayer};
        _plazaLayer->setHost(this);
        _plazaLayer->setLogon(login, global->plazaPort);
        _plazaLayer->setServerList(global);
        _contentNode->addChild(_plazaLayer, kPlazaZ);
        _plazaLayer->show(true);
    }
    _roomLayer = RoomLayer::create();
    if (_roomLayer) {
        _roomLayer->setHost(this);
        _roomLayer->setServerCounts(global);
        _roomLayer->setPendingAction(global);
        _roomLayer->setLogon(login);
        _roomLayer->setProgramExit(global);
        _contentNode->addChild(_roomLayer, kRoomZ);
        // The room stays hidden until a room is entered; onKeyReleased uses this visibility to
        // tell the room from the plaza.
        _roomLayer->setVisible(false);
    }
    // This runs after both creates, so the plaza receives null here when RoomLayer::create failed.
    if (_plazaLayer) _plazaLayer->setGameRoom(_roomLayer);
    if (StorePanel* store = _plazaLayer ? _plazaLayer->getStorePanel() : nullptr) wireStore(store);
    // Unique items are loaded only when an ItemManager instance exists; otherwise this step is
    // skipped without error.
    if (ItemManager::instance) ItemManager::instance->loadUniqueItems(ItemManager::kUniqueItemFile);
    return true;
}

void GameLayer::wireStore(StorePanel* store)
{
    // The room shows the player's own record; the store's replies keep it current.
    store->ownRoomRecordSync = [this](const tagGlobalUserData& user, bool memberCard) {
        // A store reply is dropped unless the room is on show and holds the player's own item.
        if (!_roomLayer || !_roomLayer->isRoomShown() || !_roomLayer->getOwnUserItem()) return;
        tagUserData* own = _roomLayer->getOwnUserItem()->UserData();
        // A member-card reply updates only the member level; any other reply updates only the
        // silver.
        if (memberCard) {
            own->memberLevel = user.memberLevel;
        } else {
            own->silver = user.silver;
        }
    };
}

void GameLayer::onExit()
{
    Layer::onExit();
    // Once the layer has left the stage, textures nothing references any more are freed from the
    // cache.
    TextureCache::getInstance()->removeUnusedTextures();
}

void GameLayer::addPopup(PopupLayer* popup)
{
    if (!popup) return;
    std::lock_guard<std::mutex> lock(_popupMutex);
    // The first popup of an empty queue gets 1000, the next 999, then 998, so each newer popup
    // sits beneath the older ones; the order only resets to 1000 once the queue has emptied.
    _popupZOrder = _popups.empty() ? kFirstPopupZ : _popupZOrder - 1;
    // On close the popup calls back onPopupClosed, which takes it out of the deque.
    popup->setCloseCallback([this](PopupLayer* closed) { onPopupClosed(closed); });
    _contentNode->addChild(popup, _popupZOrder);
    _popups.push_back(popup);
}

void GameLayer::onPopupClosed(PopupLayer* popup)
{
    std::lock_guard<std::mutex> lock(_popupMutex);
    // A popup closed out of turn leaves the queue too; kept, it would stay a
    // dangling entry and the queue would never empty again.
    auto found = std::find(_popups.begin(), _popups.end(), static_cast<Node*>(popup));
    if (found != _popups.end()) _popups.erase(found);
}

size_t GameLayer::getPopupCount()
{
    std::lock_guard<std::mutex> lock(_popupMutex);
    return _popups.size();
}

void GameLayer::onKeyReleased(EventKeyboard::KeyCode key, Event*)
{
    // While the quit question is open further Escapes are ignored, so at most one question is
    // queued.
    if (_quitQuestionOpen || key != EventKeyboard::KeyCode::KEY_ESCAPE) return;
    if (_roomLayer && _roomLayer->isVisible()) {
        // At a table in play, a short toast replaces the question: the player must leave the table
        // first.
        if (_roomLayer->isPlaying()) {
            QuickMessageLayer::showOn(_contentNode, u"您正在进行游戏，请先退出游戏桌！", kPlayingToastSeconds);
            return;
        }
        askToQuit(true);
        return;
    }
    askToQuit(false);
}

void GameLayer::askToQuit(bool inRoom)
{
    PopupMessage* question =
        PopupMessage::create(u"离别是为了下一次的相逢...", u"您确定要退出游戏吗？", 2, kQuitQuestionSeconds);
    if (!question) return;
    _quitQuestionOpen = true;
    question->setCallback([this, inRoom](int result) {
        // The flag is cleared whatever the answer, so Escape works again after a No.
        _quitQuestionOpen = false;
        if (result != PopupLayer::kResultYes) return;
        if (inRoom && _roomLayer) {
            leaveRoomThen(PendingAction::Quit);
        } else {
            GameGlobal::exitGame();
        }
    });
    addPopup(question);
}

void GameLayer::leaveRoomThen(PendingAction action)
{
    // The action is set before leaving because the room runs the pending action as soon as the
    // player has left.
    GameGlobal::getInstance()->pendingAction = action;
    _roomLayer->leaveRoom();
    // Refused: the game may have begun while the question was open.
    if (_roomLayer->isRoomShown()) GameGlobal::getInstance()->pendingAction = PendingAction::None;
}

void GameLayer::openQuitQuestion()
{
    // The map's close button asks what Escape asks.
    onKeyReleased(EventKeyboard::KeyCode::KEY_ESCAPE, nullptr);
}

ITableWindow* GameLayer::createTableWindow()
{
    TableLayer* window = TableLayer::create();
    // Every table window shares the one _tableVoice, which reads the plaza's voice state on each
    // call.
    if (window) window->setVoice(&_tableVoice);
    if (window) window->setInventory(_plazaRoles.inventory);
    if (window) window->setNavigator(_plazaRoles.navigator);
    if (window) window->setPlazaScreen(_plazaRoles.screen);
    // Its questions and message boxes queue with every other popup.
    if (window) window->setPopupQueue(this);
    // The rule panel's help opens the plaza's numbered pages.
    if (window) {
        window->setHelpOpener([this](int page) {
            // The navigator is checked on every call rather than when the window is created.
            if (_plazaRoles.navigator) _plazaRoles.navigator->showIntroductionPage(page);
        });
    }
    return window;
}

void GameLayer::voiceAppInfo(std::string& appId, std::string& appKey)
{
    const UpdateSettings& settings = UpdateSettings::current();
    // The key passed on for voice is the settings' gameKey.
    appId = settings.voiceAppId;
    appKey = settings.gameKey;
}
