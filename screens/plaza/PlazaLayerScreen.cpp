// The plaza's own screen: its map and menus (PlazaMap) built and shown, the
// badges' flags, and the one handler of all the map's and menus' buttons.

#include "screens/plaza/PlazaLayer.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Actions.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerMouse.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/EventMouse.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "features/competitions/ArenaPanel.h"
#include "features/competitions/MatchPanel.h"
#include "features/competitions/RankListPanel.h"
#include "features/profile/MessagePanel.h"
#include "features/profile/UserInfoPanel.h"
#include "features/society/SocietyPanel.h"
#include "features/store/CollectionPanel.h"
#include "features/store/StorePanel.h"
#include "screens/plaza/IPlazaHost.h"
#include "screens/plaza/PlazaMap.h"
#include "widgets/ButtonEx.h"
#include "widgets/FrameAnimation.h"

using namespace cocos2d;
using namespace cocos2d::ui;

PlazaPanelId PlazaLayer::panelForButton(int button)
{
    switch (button) {
    case kProfileButton: return PlazaPanelId::UserInfo;
    case kRecordsButton: return PlazaPanelId::Manual;
    case kMessagesButton: return PlazaPanelId::Message;
    case kSettingsButton: return PlazaPanelId::GameSetting;
    case kPresentsButton: return PlazaPanelId::Present;
    case kArenaBuilding: return PlazaPanelId::Arena;
    case kTournamentsButton:
    case kTournamentBuilding: return PlazaPanelId::Match;
    case kPuzzleBuilding: return PlazaPanelId::Institute;
    case kSocietyButton:
    case kSocietyBuilding: return PlazaPanelId::Society;
    case kGuideButton: return PlazaPanelId::Guide;
    case kCollectionButton:
    case kCollectionBuilding: return PlazaPanelId::Collection;
    case kRankingsButton: return PlazaPanelId::RankList;
    case kStoreButton: return PlazaPanelId::Store;
    case kGameBuilding: return PlazaPanelId::RoomList;
    default: return PlazaPanelId::None;
    }
}

void PlazaLayer::initUI()
{
    const float h = float(designHeight);
    if (!_playSound) _playSound = playSoundEffect;

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = &DelayInitLayer::emptyTouchHandler;
    listener->onTouchEnded = &DelayInitLayer::emptyTouchHandler;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    _map->build(h);

    // The guide shows itself to a new player, outside the panel switching.
    if (!UserDefault::getInstance()->getBoolForKey(kGuideDoneKey, false)) {
        if (DelayInitLayer* guide = getPanel(PlazaPanelId::Guide)) guide->show(true);
    }

    _map->addOverlays();
}

bool PlazaLayer::onTouchBegan(Touch*, Event*)
{
    return _map->isShown();
}

void PlazaLayer::setPlazaShown(bool shown)
{
    _map->setPlazaShown(shown);
}

void PlazaLayer::setPlazaUiShown(bool shown)
{
    _map->setPlazaUiShown(shown);
}

void PlazaLayer::setOnlinePresentNoticeFlag(bool shown)
{
    _map->setOnlinePresentNoticeFlag(shown);
}

void PlazaLayer::setFriendNoticeFlag(bool shown)
{
    _friendNotice = shown;
    _map->setBadges(PlazaMap::kFriendBadges, shown);
}

void PlazaLayer::setPresentNoticeFlag(bool shown)
{
    _presentNotice = shown;
    _map->setBadges(PlazaMap::kPresentBadges, shown);
}

void PlazaLayer::setMessageNoticeFlag(bool shown)
{
    _messageNotice = shown;
    _map->setBadges(PlazaMap::kMessageBadges, shown);
}

void PlazaLayer::onMenuButton(Ref* sender, Widget::TouchEventType type)
{
    // Only a touch that ends over the button.
    if (type != Widget::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<Button*>(sender);
    if (!button) return;
    if (_playSound) _playSound(kButtonSound);
    const int tag = button->getTag();
    switch (tag) {
    case kCloseButton:
        if (_host) _host->openQuitQuestion();
        return;
    case kMenuToggle: _map->toggleRoomMenu(); return;
    case kProfileButton: openProfile(); return;
    case kPresentsButton: openPresents(); return;
    case kArenaBuilding: openArena(); return;
    case kGameBuilding:
        // The chooser lists what the login server answers.
        if (_host) _host->requestServerList();
        switchPanel(PlazaPanelId::RoomList);
        return;
    default: break;
    }
    switchPanel(panelForButton(tag));
    switch (tag) {
    case kMessagesButton:
        setMessageNoticeFlag(false);
        queryMessages();
        break;
    case kSocietyButton:
    case kSocietyBuilding: showSocietyPage(); break;
    case kTournamentsButton:
    case kTournamentBuilding: showAndQueryMatches(); break;
    case kStoreButton: showStoreGoods(); break;
    case kRankingsButton: queryRankings(); break;
    case kCollectionButton:
    case kCollectionBuilding: requestCollection(); break;
    default: break;
    }
}

void PlazaLayer::openProfile()
{
    switchPanel(PlazaPanelId::UserInfo);
    setFriendNoticeFlag(false);
    setPresentNoticeFlag(false);
    const uint32_t ownId = CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
    queryUserInfo(ownId);
    requestProfileLists();
}

void PlazaLayer::openPresents()
{
    switchPanel(PlazaPanelId::Present);
    IGameRoom* room = _host ? _host->gameRoom() : nullptr;
    if (!room || !room->isRoomShown()) return;
    setOnlinePresentNoticeFlag(false);
    queryOnlinePresent();
}

void PlazaLayer::openArena()
{
    if (_host) _host->requestServerList();
    switchPanel(PlazaPanelId::Arena);
    if (_arenaPanel) _arenaPanel->queryArenaState();
}

void PlazaLayer::requestProfileLists()
{
    _userInfoPanel->requestFriends();
    _userInfoPanel->requestFriendRequests();
    _userInfoPanel->requestBlacklist();
    _userInfoPanel->requestPresentMark();
    _userInfoPanel->requestPhoneBinding();
}

void PlazaLayer::queryMessages()
{
    _messagePanel->queryMessages();
}

void PlazaLayer::queryOnlinePresent()
{
    if (IGameRoom* room = _host ? _host->gameRoom() : nullptr) room->queryOnlinePresent();
}

void PlazaLayer::showSocietyPage()
{
    switchPanel(PlazaPanelId::Society);
    _societyPanel->showPage(SocietyPanel::kOwnSocietyPage);
}

void PlazaLayer::showAndQueryMatches()
{
    switchPanel(PlazaPanelId::Match);
    _matchPanel->showAndQueryMatches();
}

void PlazaLayer::openChampionshipList()
{
    showAndQueryMatches();
    _matchPanel->showChampionshipList();
}

void PlazaLayer::showStoreGoods()
{
    switchPanel(PlazaPanelId::Store);
    _storePanel->showBag(false);
    _storePanel->requestStore();
}

void PlazaLayer::queryRankings()
{
    switchPanel(PlazaPanelId::RankList);
    _rankListPanel->queryMyRank();
    // The first ranking until the player has chosen one.
    if (_rankListPanel->getCurrentRankType() == RankListPanel::kNoRankType) _rankListPanel->queryRankList(0);
}

void PlazaLayer::requestCollection()
{
    switchPanel(PlazaPanelId::Collection);
    _collectionPanel->requestCollection();
    _collectionPanel->playEnterAnimation();
}
