// The plaza's own screen: its map and menus (PlazaMap) built and shown, the
// badges' flags, and the one handler of all the map's and menus' buttons.

#include "screens/plaza/PlazaLayer.h"

#include "common/DesignSpace.h"
#include "common/SoundPlayer.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "features/competitions/MatchPanel.h"
#include "screens/plaza/PlazaMap.h"

using namespace cocos2d;
using namespace cocos2d::ui;

// Maps a button tag to the panel it opens. A building and its menu button can share a panel, as
// the tournaments, society and collection ones do. Any other tag, such as the close button or the
// menu toggle, gives None.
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
    // A sound player set earlier is kept; only a missing one falls back to the default effect
    // player.
    if (!_playSound) _playSound = playSoundEffect;

    auto* listener = EventListenerTouchOneByOne::create();
    // Touches are swallowed only while onTouchBegan returns true, that is while the map is shown.
    // Moves and ends do nothing.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = &DelayInitLayer::emptyTouchHandler;
    listener->onTouchEnded = &DelayInitLayer::emptyTouchHandler;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    _map->build(h);

    // The guide shows itself to a new player, outside the panel switching.
    if (!UserDefault::getInstance()->getBoolForKey(kGuideDoneKey, false)) {
        // An unset key reads as false, so on a first run the guide is shown, if that panel exists.
        if (DelayInitLayer* guide = getPanel(PlazaPanelId::Guide)) guide->show(true);
    }

    // Must follow the map's build, because addOverlays adds its scenery node to the map's scroll
    // view.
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

void PlazaLayer::addToPlazaLayer(Node* node, int zOrder)
{
    if (node) addChild(node, zOrder);
}

void PlazaLayer::setOnlinePresentNoticeFlag(bool shown)
{
    _map->setOnlinePresentNoticeFlag(shown);
}

void PlazaLayer::setFriendNoticeFlag(bool shown)
{
    // The flag is kept on the layer and is also drawn as both badges of the friend pair on the
    // map.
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
    // Senders that are not buttons are ignored. The button's tag chooses the action, after the
    // click sound.
    auto* button = dynamic_cast<Button*>(sender);
    if (!button) return;
    if (_playSound) _playSound(kButtonSound);
    _menuActions->press(button->getTag());
}

void PlazaLayer::openChampionshipList()
{
    // The match list is shown and queried first, then the championship list is opened inside it.
    _menuActions->showAndQueryMatches();
    _matchPanel->showChampionshipList();
}

void PlazaLayer::openStoreGoods()
{
    _menuActions->showStoreGoods();
}
