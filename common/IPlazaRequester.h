#pragma once
// What the lobby panels and the resource caches need of the plaza: its
// connection for their requests (every request carries the player's id, the
// plaza sends no logon), the two request queues, the entry into a game room
// and the badges of the plaza's menus. The plaza hands itself to the panels
// it creates and registers itself with the resource manager while it exists.

#include "common/PlazaPanelId.h"
#include "common/tagGameServer.h"
#include "common/tagUserData.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Every operation does nothing by default: stand-ins (tests, a panel outside
// the plaza) override only what they use.
class IPlazaRequester {
public:
    virtual ~IPlazaRequester() = default;
    // Records the request as the expected reply, connects when needed, sends.
    virtual void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload = nullptr,
                                  size_t size = 0)
    {
    }
    virtual void queueCustomFaceRequest(uint32_t userId) {}
    virtual void queueSocietyNameQuery(uint32_t societyId) {}
    virtual void removeSocietyNameQuery(uint32_t societyId) {}
    // While held, queued society names wait; letting go sends the queue once,
    // so a reply naming several new societies asks for each of them once.
    virtual void holdSocietyNameQueries(bool hold) {}
    // True and nothing else while a room is shown; 0xFFFF is no table.
    virtual bool enterGameServer(const tagGameServer* server, uint16_t pendingTableId) { return false; }
    virtual void queryUserInfo(uint32_t userId) {}
    virtual void setFriendNoticeFlag(bool shown) {}
    virtual void setPresentNoticeFlag(bool shown) {}
    virtual void setMessageNoticeFlag(bool shown) {}
    // The store's bag loses items given or used outside the store.
    virtual void consumeStoreItem(uint16_t itemId, uint16_t count) {}
    // The reward popup with one item and its amount.
    virtual void showItemAward(uint32_t itemId, uint32_t amount) {}
    // While a room is shown: the record of its own user (null otherwise),
    // and the redraw of a user's rows after his relation changed.
    virtual tagUserData* roomOwnUserData() { return nullptr; }
    virtual void refreshRoomUser(uint32_t userId) {}
    // Shows that plaza panel (None closes them all), as the plaza's menus do.
    virtual void switchPlazaPanel(PlazaPanelId panelId) = 0;
    // The society panel's share of an online record; nothing where no society panel exists.
    virtual void shareGameRecord(uint32_t recordId) {}
    // One more collection card of that id, won outside the collection.
    virtual void addCollectionCard(uint32_t cardId) {}
    // The online records of a tournament, or of one of its games.
    virtual void queryMatchManuals(uint32_t matchId) {}
    virtual void queryMatchRoundManuals(uint32_t matchId, uint32_t game) {}
    // A numbered help or notice page.
    virtual void showIntroductionPage(int page) {}
    // The society panel on that page; askOwnSociety also asks for the player's society.
    virtual void openSocietyPage(int page, bool askOwnSociety) {}
    // The item detail popup for a unique item id.
    virtual void showItemInfo(uint32_t uniqueId) {}
    // The puzzle event's board goes away before its panel opens.
    virtual void hidePuzzleEventBoard() {}
    // A request on the game room's connection while the room is shown.
    virtual void sendRoomRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) {}
    // The store on one goods category (4 silver, 5 gold).
    virtual void openStoreCategory(uint8_t category) {}
    // How many of that bag item the store knows the player has.
    virtual uint32_t storeItemCount(uint32_t bagItem) { return 0; }
    // A player's online game records (the player's own at once).
    virtual void queryUserManuals(uint32_t userId) {}
    // The item strip for a present to that user or for the rename card, with
    // {item, count} entries; false where there is no such strip.
    virtual bool openPresentStrip(uint32_t userId, const std::vector<std::pair<uint32_t, uint32_t>>& items)
    {
        return false;
    }
    virtual bool openRenameStrip(uint32_t cardItem, uint32_t count) { return false; }
    // A copy of the first game server of that kind in the global list; false when there is none.
    virtual bool findGameServerOfKind(uint16_t kind, tagGameServer& server) { return false; }
    // The kind of the game server whose room is shown; -1 while no room is shown.
    virtual int shownRoomServerKind() { return -1; }
    // The item-use strip for a flower gift to a tournament player.
    virtual void openMatchFlowerGift(uint32_t matchId, uint16_t key, uint32_t receiverId) {}
    // --- society chat: its rows open a shared record or walk to a shared game ---
    virtual void querySocietyManuals(uint32_t recordId) {}
    // A copy of the game server of that id in the global list; false when there is none.
    virtual bool findGameServerById(uint16_t serverId, tagGameServer& server) { return false; }
    // The id of the game server whose room is shown, and that room's tables; -1 and 0 without a room.
    virtual int shownRoomServerId() { return -1; }
    virtual int shownRoomTableCount() { return 0; }
    virtual void lookOnRoomTable(uint16_t tableId) {}
    // --- end of the society chat's operations ---
    // --- Arena and classic records: the tournaments panel on its championship
    // list (arena level 10); the store with its goods asked for (membership) ---
    virtual void openChampionshipList() {}
    virtual void openStoreGoods() {}
    // --- end of arena and classic records ---
};
