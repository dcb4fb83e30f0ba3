#pragma once
// Where the plaza's panels open: a panel by its number, a page of one, a
// player's profile, records or society, an item's details. The plaza is
// the one navigator; the lobby panels, the room and its tables reach it
// through the pointer they were handed.

#include "common/PlazaPanelId.h"

#include <cstdint>

struct tagGameServer;
struct tagUserData;

class IPlazaNavigator {
public:
    virtual ~IPlazaNavigator() = default;
    // Shows that plaza panel (None closes them all and shows the map), as the
    // plaza's menus do.
    virtual void switchPanel(PlazaPanelId panelId) = 0;
    // A numbered help or notice page.
    virtual void showIntroductionPage(int page) = 0;
    // The society panel on that page; askOwnSociety also asks for the player's society.
    virtual void openSocietyPage(int page, bool askOwnSociety) = 0;
    // The society panel on its society page asking for that society when not 0;
    // reset first when the caller asks.
    virtual void showSociety(uint32_t societyId, bool resetFirst) = 0;
    // A player's profile asked of the server.
    virtual void queryUserInfo(uint32_t userId) = 0;
    // The profile panel showing the player (own) or a copy of the record.
    virtual void showUserProfile(bool own, const tagUserData* record) = 0;
    // The profile shows the player's own data again when it shows him.
    virtual void refreshOwnProfile() = 0;
    // A player's online game records (the player's own at once).
    virtual void queryUserManuals(uint32_t userId) = 0;
    // The online records of a tournament, or of one of its games.
    virtual void queryMatchManuals(uint32_t matchId) = 0;
    virtual void queryMatchRoundManuals(uint32_t matchId, uint32_t game) = 0;
    // A record shared in the society chat.
    virtual void querySocietyManuals(uint32_t recordId) = 0;
    // The society chat shares an online record, or the game of that table of
    // the server (0xFFFF: no table named); nothing without a society panel.
    virtual void shareGameRecord(uint32_t recordId) = 0;
    virtual void shareCurrentGame(const tagGameServer& server, uint16_t tableIdOrNone) = 0;
    // The item detail popup for a unique item id.
    virtual void showItemInfo(uint32_t uniqueId) = 0;
    // The puzzle event's board goes away before its panel opens.
    virtual void hidePuzzleEventBoard() = 0;
    // The store on one goods category (4 silver, 5 gold); the store with its
    // goods asked for (membership).
    virtual void openStoreCategory(uint8_t category) = 0;
    virtual void openStoreGoods() = 0;
    // The tournaments panel on its championship list (arena level 10).
    virtual void openChampionshipList() = 0;
};
