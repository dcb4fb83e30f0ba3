/*
 * Turns a pressed plaza button's tag into its action. press handles the close button, the
 * room-menu toggle, profile, presents, arena and the game building first, then returns. Every
 * other tag switches to the panel PlazaLayer::panelForButton names, and some tags then ask that
 * panel for data. Each helper switches to its own panel too, so the two public ones also work when
 * called alone.
 */
#include "screens/plaza/PlazaMenuActions.h"

#include "common/CGlobalUserInfo.h"
#include "common/IGameRoom.h"
#include "common/ILogonAccess.h"
#include "features/competitions/ArenaPanel.h"
#include "features/competitions/MatchPanel.h"
#include "features/competitions/RankListPanel.h"
#include "features/profile/MessagePanel.h"
#include "features/profile/UserInfoPanel.h"
#include "features/society/SocietyPanel.h"
#include "features/store/CollectionPanel.h"
#include "features/store/StorePanel.h"
#include "screens/plaza/IPlazaHost.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/PlazaMap.h"

void PlazaMenuActions::press(int tag)
{
    // Tags handled here return before the generic switch below, because they either open no panel
    // or run their own steps in a set order.
    switch (tag) {
    case PlazaLayer::kCloseButton:
        if (_host) _host->openQuitQuestion();
        return;
    case PlazaLayer::kMenuToggle: _plaza.map().toggleRoomMenu(); return;
    case PlazaLayer::kProfileButton: openProfile(); return;
    case PlazaLayer::kPresentsButton: openPresents(); return;
    case PlazaLayer::kArenaBuilding: openArena(); return;
    case PlazaLayer::kGameBuilding:
        // The chooser lists what the login server answers.
        if (_logon) _logon->requestServerList();
        _plaza.switchPanel(PlazaPanelId::RoomList);
        return;
    default: break;
    }
    // Only tags without a case above reach this line. A tag that just opens a panel gets no second
    // step below.
    _plaza.switchPanel(PlazaLayer::panelForButton(tag));
    switch (tag) {
    case PlazaLayer::kMessagesButton:
        // The message notice is cleared as soon as the panel opens, before the messages are asked
        // for.
        _plaza.setMessageNoticeFlag(false);
        queryMessages();
        break;
    case PlazaLayer::kSocietyButton:
    case PlazaLayer::kSocietyBuilding: showSocietyPage(); break;
    case PlazaLayer::kTournamentsButton:
    case PlazaLayer::kTournamentBuilding: showAndQueryMatches(); break;
    case PlazaLayer::kStoreButton: showStoreGoods(); break;
    case PlazaLayer::kRankingsButton: queryRankings(); break;
    case PlazaLayer::kCollectionButton:
    case PlazaLayer::kCollectionBuilding: requestCollection(); break;
    default: break;
    }
}

void PlazaMenuActions::openProfile()
{
    _plaza.switchPanel(PlazaPanelId::UserInfo);
    // Opening the profile clears both the friend notice and the present notice.
    _plaza.setFriendNoticeFlag(false);
    _plaza.setPresentNoticeFlag(false);
    // Without a global user info instance, the query goes out for user id 0.
    const uint32_t ownId = CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
    _plaza.queryUserInfo(ownId);
    requestProfileLists();
}

void PlazaMenuActions::openPresents()
{
    _plaza.switchPanel(PlazaPanelId::Present);
    // The present panel opens in every case. The online-present notice is cleared and queried only
    // when a game room exists and is shown.
    if (!_gameRoom || !_gameRoom->isRoomShown()) return;
    _plaza.setOnlinePresentNoticeFlag(false);
    queryOnlinePresent();
}

void PlazaMenuActions::openArena()
{
    // The server list is asked for before the arena panel opens. The arena's state is queried only
    // when that panel exists.
    if (_logon) _logon->requestServerList();
    _plaza.switchPanel(PlazaPanelId::Arena);
    if (ArenaPanel* arena = _plaza.getArenaPanel()) arena->queryArenaState();
}

void PlazaMenuActions::requestProfileLists()
{
    // All five profile lists are requested again on every opening of the profile.
    UserInfoPanel* profile = _plaza.getUserInfoPanel();
    profile->requestFriends();
    profile->requestFriendRequests();
    profile->requestBlacklist();
    profile->requestPresentMark();
    profile->requestPhoneBinding();
}

void PlazaMenuActions::queryMessages()
{
    _plaza.getMessagePanel()->queryMessages();
}

void PlazaMenuActions::queryOnlinePresent()
{
    if (_gameRoom) _gameRoom->queryOnlinePresent();
}

void PlazaMenuActions::showSocietyPage()
{
    _plaza.switchPanel(PlazaPanelId::Society);
    _plaza.getSocietyPanel()->showPage(SocietyPanel::kOwnSocietyPage);
}

void PlazaMenuActions::showAndQueryMatches()
{
    _plaza.switchPanel(PlazaPanelId::Match);
    _plaza.getMatchPanel()->showAndQueryMatches();
}

void PlazaMenuActions::showStoreGoods()
{
    _plaza.switchPanel(PlazaPanelId::Store);
    StorePanel* store = _plaza.getStorePanel();
    // The store opens on its goods rather than the bag, then asks for the store's contents.
    store->showBag(false);
    store->requestStore();
}

void PlazaMenuActions::queryRankings()
{
    _plaza.switchPanel(PlazaPanelId::RankList);
    RankListPanel* rankings = _plaza.getRankListPanel();
    // The player's own rank is asked for on every opening.
    rankings->queryMyRank();
    // The first ranking until the player has chosen one.
    if (rankings->getCurrentRankType() == RankListPanel::kNoRankType) rankings->queryRankList(0);
}

void PlazaMenuActions::requestCollection()
{
    _plaza.switchPanel(PlazaPanelId::Collection);
    CollectionPanel* collection = _plaza.getCollectionPanel();
    collection->requestCollection();
    collection->playEnterAnimation();
}
