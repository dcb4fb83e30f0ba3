#include "shell/GameLayer.h"

#include "common/CClientUserItem.h"
#include "common/DesignSpace.h"
#include "common/ItemManager.h"
#include "common/PlazaPanelId.h"
#include "common/ResourceManager.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/renderer/TextureCache.h"
#include "features/competitions/MatchPanel.h"
#include "features/profile/UserInfoPanel.h"
#include "features/records/IntroductionPanel.h"
#include "features/records/ManualPanel.h"
#include "features/society/SocietyPanel.h"
#include "features/store/CollectionPanel.h"
#include "features/store/StorePanel.h"
#include "features/store/UsePropertyPanel.h"
#include "screens/login/LoginManager.h"
#include "screens/login/UpdateSettings.h"
#include "screens/offline/SingleLayer.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/PresentPanel.h"
#include "screens/plaza/RoomListPanel.h"
#include "screens/room/RoomLayer.h"
#include "screens/table/TableLayer.h"
#include "shell/GameGlobal.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace cocos2d;

GameLayer::GameLayer()
{
    GameGlobal::getInstance()->setGameLayer(this);
}

GameLayer::~GameLayer()
{
    if (GameGlobal::hasInstance() && GameGlobal::getInstance()->getGameLayer() == this) {
        GameGlobal::getInstance()->setGameLayer(nullptr);
    }
}

bool GameLayer::init()
{
    if (!Layer::init()) return false;

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) { onKeyReleased(key, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    _contentNode = Node::create();
    _contentNode->setScale(uiScale);
    addChild(_contentNode);

    _plazaLayer = PlazaLayer::create();
    if (_plazaLayer) {
        _plazaLayer->setHost(this);
        _contentNode->addChild(_plazaLayer, kPlazaZ);
        _plazaLayer->show(true);
    }
    _roomLayer = RoomLayer::create();
    if (_roomLayer) {
        _roomLayer->setHost(this);
        _contentNode->addChild(_roomLayer, kRoomZ);
        _roomLayer->setVisible(false);
    }
    if (StorePanel* store = _plazaLayer ? _plazaLayer->getStorePanel() : nullptr) wireStore(store);
    if (SocietyPanel* society = _plazaLayer ? _plazaLayer->getSocietyPanel() : nullptr)
        society->popupQueue = [this](PopupLayer* box) { addPopup(box); };
    if (ManualPanel* manual = _plazaLayer ? _plazaLayer->getManualPanel() : nullptr)
        manual->popupQueue = [this](PopupLayer* box) { addPopup(box); };
    if (MatchPanel* match = _plazaLayer ? _plazaLayer->getMatchPanel() : nullptr)
        match->popupQueue = [this](PopupLayer* box) { addPopup(box); };
    if (CollectionPanel* collection = _plazaLayer ? _plazaLayer->getCollectionPanel() : nullptr)
        collection->popupQueue = [this](PopupLayer* box) { addPopup(box); };
    if (ItemManager::instance) ItemManager::instance->loadUniqueItems(ItemManager::kUniqueItemFile);
    return true;
}

void GameLayer::wireStore(StorePanel* store)
{
    store->popupQueue = [this](PopupLayer* box) { addPopup(box); };
    // The room shows the player's own record; the store's replies keep it current.
    store->ownRoomRecordSync = [this](const tagGlobalUserData& user, bool memberCard) {
        if (!_roomLayer || !_roomLayer->isRoomShown() || !_roomLayer->getOwnUserItem()) return;
        tagUserData* own = _roomLayer->getOwnUserItem()->UserData();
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
    TextureCache::getInstance()->removeUnusedTextures();
}

void GameLayer::addPopup(PopupLayer* popup)
{
    if (!popup) return;
    std::lock_guard<std::mutex> lock(_popupMutex);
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
    if (_quitQuestionOpen || key != EventKeyboard::KeyCode::KEY_ESCAPE) return;
    if (_roomLayer && _roomLayer->isVisible()) {
        if (_roomLayer->isPlaying()) {
            if (QuickMessageLayer* toast =
                    QuickMessageLayer::show(u"您正在进行游戏，请先退出游戏桌！", kPlayingToastSeconds))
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
            GameGlobal::getInstance()->pendingAction = PendingAction::Quit;
            _roomLayer->leaveRoom();
        } else {
            GameGlobal::exitGame();
        }
    });
    addPopup(question);
}

std::mutex& GameLayer::serverListMutex()
{
    return GameGlobal::getInstance()->serverListMutex();
}

IPlazaHost::ServerList& GameLayer::serverList()
{
    return GameGlobal::getInstance()->serverList();
}

void GameLayer::showPlazaMap()
{
    if (_plazaLayer) _plazaLayer->switchPanel(PlazaPanelId::None);
}

void GameLayer::runPendingAction()
{
    GameGlobal::getInstance()->runPendingAction();
}

IGameRoom* GameLayer::gameRoom()
{
    return _roomLayer;
}

std::string GameLayer::logonHost()
{
    LoginManager* login = GameGlobal::getInstance()->getLoginManager();
    return login ? login->getLogonHost() : std::string();
}

NetDelegate* GameLayer::logonConnection()
{
    return GameGlobal::getInstance()->getLoginManager();
}

uint16_t GameLayer::plazaPort() const
{
    return GameGlobal::getInstance()->plazaPort;
}

void GameLayer::requestServerList()
{
    if (LoginManager* login = GameGlobal::getInstance()->getLoginManager()) login->requestServerList();
}

void GameLayer::setPlazaShown(bool shown)
{
    if (_plazaLayer) _plazaLayer->setPlazaShown(shown);
}

void GameLayer::setPlazaUiShown(bool shown)
{
    if (_plazaLayer) _plazaLayer->setPlazaUiShown(shown);
}

void GameLayer::openQuitQuestion()
{
    // The map's close button asks what Escape asks.
    onKeyReleased(EventKeyboard::KeyCode::KEY_ESCAPE, nullptr);
}

void GameLayer::checkServerMaintenance()
{
    if (LoginManager* login = GameGlobal::getInstance()->getLoginManager()) login->checkServerMaintenance();
}

void GameLayer::showAward(uint32_t type, const AwardItems& items)
{
    AwardPanel* award = _plazaLayer ? _plazaLayer->getAwardPanel() : nullptr;
    if (!award) return;
    award->showAward(type, 0);
    for (const auto& [itemId, count] : items) award->addAwardItem(itemId, count, 0);
    award->show(true);
}

// ---- the room's chat and user menus ----

void GameLayer::consumeItem(uint16_t kind, int count)
{
    if (StorePanel* store = _plazaLayer ? _plazaLayer->getStorePanel() : nullptr)
        store->consumeItem(kind, uint16_t(count));
}

namespace {

// The item-use panel with items of one catalogue type, each with its owned count.
void fillUsePanel(UsePropertyPanel* panel, StorePanel* store, uint32_t catalogueBase,
                  std::initializer_list<uint32_t> items)
{
    for (uint32_t item : items) panel->addItem(catalogueBase + item, store ? store->getItemCount(item) : 0);
    panel->show(true);
}

} // namespace

void GameLayer::openLoudspeakerPanel()
{
    UsePropertyPanel* panel = _plazaLayer ? _plazaLayer->getUsePropertyPanel() : nullptr;
    if (!panel) return;
    panel->openForLoudspeaker();
    fillUsePanel(panel, _plazaLayer->getStorePanel(), 0x05020000, {21, 22});
}

void GameLayer::openGiftPanel(uint32_t userId)
{
    UsePropertyPanel* panel = _plazaLayer ? _plazaLayer->getUsePropertyPanel() : nullptr;
    if (!panel) return;
    panel->openForRoomGift(userId);
    fillUsePanel(panel, _plazaLayer->getStorePanel(), 0x05030000, {61, 62, 63, 64, 65});
}

void GameLayer::sendPlazaRequest(uint16_t main, uint16_t sub, const void* body, size_t size)
{
    if (_plazaLayer) _plazaLayer->sendPlazaRequest(main, sub, body, size);
}

void GameLayer::showSociety(uint32_t societyId, bool resetFirst)
{
    SocietyPanel* society = _plazaLayer ? _plazaLayer->getSocietyPanel() : nullptr;
    if (!society) return;
    if (resetFirst) society->resetSociety();
    _plazaLayer->switchPanel(PlazaPanelId::Society);
    society->showPage(2);
    if (societyId != 0) society->requestSocietyInfo(societyId);
}

void GameLayer::shareCurrentGame(const tagGameServer& server, uint16_t tableIdOrNone)
{
    if (SocietyPanel* society = _plazaLayer ? _plazaLayer->getSocietyPanel() : nullptr)
        society->chat().shareCurrentGame(&server, tableIdOrNone);
}

void GameLayer::showGuidePanel()
{
    if (_plazaLayer) _plazaLayer->switchPanel(PlazaPanelId::Guide);
}

void GameLayer::queryUserManuals(uint32_t userId)
{
    if (ManualPanel* manuals = _plazaLayer ? _plazaLayer->getManualPanel() : nullptr) manuals->queryUserManuals(userId);
}

void GameLayer::clearOnlinePresentBadge()
{
    if (_plazaLayer) _plazaLayer->setOnlinePresentNoticeFlag(false);
}

void GameLayer::hidePresentPanel()
{
    if (PresentPanel* presents = _plazaLayer ? _plazaLayer->getPresentPanel() : nullptr) presents->show(false);
}

void GameLayer::pushScrollNotice(int type, const std::u16string& text, int count)
{
    if (_plazaLayer) _plazaLayer->pushScrollNotice(type, text, count);
}

void GameLayer::resetOnlinePresents()
{
    if (PresentPanel* presents = _plazaLayer ? _plazaLayer->getPresentPanel() : nullptr)
        presents->resetOnlinePresents();
}

void GameLayer::applyOnlinePresentState(const uint8_t* record)
{
    PresentPanel* presents = _plazaLayer ? _plazaLayer->getPresentPanel() : nullptr;
    if (!presents || !record) return;
    OnlinePresentState state;
    std::memcpy(&state, record, sizeof state);
    presents->applySchedule(state);
    presents->show(true);
}

void GameLayer::tickOnlinePresent(bool roomShown)
{
    if (PresentPanel* presents = _plazaLayer ? _plazaLayer->getPresentPanel() : nullptr)
        presents->tickOnlinePresent(roomShown);
}

uint32_t GameLayer::currentOnlinePresent()
{
    PresentPanel* presents = _plazaLayer ? _plazaLayer->getPresentPanel() : nullptr;
    return presents ? presents->getCurrentPresent() : kNoPresent;
}

void GameLayer::markOnlinePresentClaimed(uint8_t index)
{
    if (PresentPanel* presents = _plazaLayer ? _plazaLayer->getPresentPanel() : nullptr) presents->markClaimed(index);
}

void GameLayer::addCollectionCard(uint32_t cardId)
{
    if (_plazaLayer) _plazaLayer->addCollectionCard(cardId);
}

void GameLayer::showFlaggedAward(uint32_t type, const std::vector<FlaggedAwardItem>& items)
{
    AwardPanel* award = _plazaLayer ? _plazaLayer->getAwardPanel() : nullptr;
    if (!award) return;
    award->showAward(type, 0);
    for (const FlaggedAwardItem& item : items) award->addAwardItem(item.itemId, item.count, item.flags);
    award->show(true);
}

bool GameLayer::findServerOnlineCount(uint16_t serverId, uint32_t& onlineCount)
{
    GameGlobal* global = GameGlobal::getInstance();
    std::lock_guard<std::mutex> lock(global->serverListMutex());
    ServerList& servers = global->serverList();
    for (int i = 0; i < servers.GetSize(); ++i) {
        const tagGameServer* server = *servers.GetAt(i);
        if (server && server->serverId == serverId) {
            onlineCount = server->onlineCount;
            return true;
        }
    }
    return false;
}

ITableWindow* GameLayer::createTableWindow()
{
    TableLayer* window = TableLayer::create();
    if (window) window->setVoice(&_tableVoice);
    if (window) window->setHost(this);
    // The rule panel's help opens the plaza's numbered pages.
    if (window) {
        window->setHelpOpener([this](int page) {
            if (IntroductionPanel* panel = _plazaLayer ? _plazaLayer->getIntroductionPanel() : nullptr)
                panel->showIntroduction(page);
        });
    }
    return window;
}

void GameLayer::exitGame()
{
    GameGlobal::exitGame();
}

void GameLayer::updateOnlineCount(uint16_t serverId, uint32_t onlineCount)
{
    GameGlobal::getInstance()->updateOnlineCount(serverId, onlineCount);
}

void GameLayer::showUserProfile(bool own, const tagUserData* record)
{
    if (!_plazaLayer) return;
    _plazaLayer->switchPanel(PlazaPanelId::UserInfo);
    if (UserInfoPanel* profile = _plazaLayer->getUserInfoPanel()) profile->setUserData(own, record);
}

void GameLayer::refreshOwnProfile()
{
    UserInfoPanel* profile = _plazaLayer ? _plazaLayer->getUserInfoPanel() : nullptr;
    if (profile && profile->isShowingSelf()) profile->setUserData(true, nullptr);
}

void GameLayer::applyPlazaBoardSettings()
{
    if (!_plazaLayer) return;
    ManualPanel* records = _plazaLayer->getManualPanel();
    if (records && records->isBuilt()) records->applyHideStoneIndex();
    RoomListPanel* chooser = _plazaLayer->getRoomListPanel();
    SingleLayer* offline = chooser && chooser->isBuilt() ? chooser->getSingleLayer() : nullptr;
    if (offline && offline->isBuilt()) offline->applySettings();
}

void GameLayer::voiceAppInfo(std::string& appId, std::string& appKey)
{
    const UpdateSettings& settings = UpdateSettings::current();
    appId = settings.voiceAppId;
    appKey = settings.gameKey;
}
