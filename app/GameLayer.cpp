/*
 * Root layer of the main scene: it registers itself with GameGlobal while it lives, builds a
 * scaled content node holding the plaza (shown) and room (hidden) layers, and receives custom-face
 * arrivals from ResourceManager. Popups are stacked on that content node and tracked in a list
 * guarded by _popupMutex until their close callback takes them out. Releasing Escape opens a quit
 * question, refused with a toast while a game is being played. A yes either exits at once or, in a
 * room, leaves the room first and lets GameGlobal finish the exit.
 */
#include "app/GameLayer.h"

#include "app/CGlobalUserInfo.h"
#include "app/DesignSpace.h"
#include "app/GameGlobal.h"
#include "common/CClientUserItem.h"
#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/renderer/TextureCache.h"
#include "features/profile/UserInfoPanel.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/room/RoomLayer.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"

#include <algorithm>
#include <new>

using namespace cocos2d;

GameLayer::GameLayer()
{
    GameGlobal::getInstance()->setGameLayer(this);
}

GameLayer::~GameLayer()
{
    ResourceManager* resources = ResourceManager::getInstance();
    resources->setCustomFaceObserver(nullptr);
    // hasInstance keeps destruction from building a fresh GameGlobal, and the pointer check leaves
    // another layer's registration alone.
    if (GameGlobal::hasInstance() && GameGlobal::getInstance()->getGameLayer() == this) {
        GameGlobal::getInstance()->setGameLayer(nullptr);
    }
}

bool GameLayer::init()
{
    if (!Layer::init()) return false;

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) { onKeyReleased(key, event); };
    // Bound to this node's scene-graph priority, the listener only fires while the layer is in the
    // running scene.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    _contentNode = Node::create();
    _contentNode->setScale(uiScale);
    addChild(_contentNode);

    _plazaLayer = PlazaLayer::create();
    // create may return null. The layer is then skipped, and the other methods test both pointers
    // before using them.
    if (_plazaLayer) {
        _contentNode->addChild(_plazaLayer, kPlazaZ);
        _plazaLayer->show(true);
    }
    _roomLayer = RoomLayer::create();
    if (_roomLayer) {
        _contentNode->addChild(_roomLayer, kRoomZ);
        _roomLayer->setVisible(false);
    }
    if (ItemManager::instance) ItemManager::instance->loadUniqueItems(ItemManager::kUniqueItemFile);

    ResourceManager::getInstance()->setCustomFaceObserver(this);
    return true;
}

void GameLayer::onExit()
{
    Layer::onExit();
    TextureCache::getInstance()->removeUnusedTextures();
}

void GameLayer::addPopup(PopupLayer* popup)
{
    if (!popup) return;
    std::lock_guard<std::mutex> lock(_popupMutex);
    // A new popup gets one z order below the last one given, so it sits under those already open.
    // The count restarts at kFirstPopupZ only once the list is empty: after two popups, with the
    // first closed, a third gets kFirstPopupZ - 2.
    _popupZOrder = _popups.empty() ? kFirstPopupZ : _popupZOrder - 1;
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
    // While a quit question is open, further Escape releases are ignored, so only one question
    // exists at a time.
    if (_quitQuestionOpen || key != EventKeyboard::KeyCode::KEY_ESCAPE) return;
    if (_roomLayer && _roomLayer->isVisible()) {
        if (_roomLayer->isPlaying()) {
            if (QuickMessageLayer* toast = QuickMessageLayer::show(u"您正在进行游戏，请先退出游戏桌！", kPlayingToastSeconds))
                _contentNode->addChild(toast, QuickMessageLayer::kZOrder);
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
        _quitQuestionOpen = false;
        if (result != PopupLayer::kResultYes) return;
        if (inRoom && _roomLayer) {
            // Leaving the room finishes later. The pending action tells GameGlobal to exit once
            // the room reports the player gone.
            GameGlobal::getInstance()->pendingAction = GameGlobal::kActionQuit;
            _roomLayer->leaveRoom();
        } else {
            GameGlobal::exitGame();
        }
    });
    addPopup(question);
}

void GameLayer::onCustomFaceArrived(uint32_t userId, uint32_t version, bool ownFace)
{
    const bool roomShown = _roomLayer && _roomLayer->isVisible();
    if (ownFace && roomShown && CGlobalUserInfo::instance) {
        if (CClientUserItem* own = _roomLayer->getOwnUserItem()) {
            const tagGlobalUserData& user = CGlobalUserInfo::instance->user();
            tagUserData* record = own->UserData();
            record->faceId = user.faceId;
            record->customFaceVersion = version;
            // Gender follows the face id: faceId 2 gives 1, and faceId 6 or more gives 0.
            record->gender = user.faceId < 6 ? 1 : 0;
        }
    }
    UserInfoPanel* profile = _plazaLayer ? _plazaLayer->getUserInfoPanel() : nullptr;
    const bool profileShown = profile && profile->isVisible();
    if (profileShown) {
        if (profile->isShowingSelf()) {
            profile->setUserData(true, nullptr);
        } else {
            profile->refreshUserInfo();
        }
    }
    // Visibility was read before the updates above, so only screens that were shown on entry get
    // refreshed.
    if (roomShown) _roomLayer->onCustomFaceChanged(userId, version);
    if (profileShown) profile->updateAvatar(userId, 0, version);
}
