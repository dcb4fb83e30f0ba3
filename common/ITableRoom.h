#pragma once
// The game room as a table window sees it: the window's way out to the
// server and the room services a table calls. The room implements it and
// hands itself to every window it opens.

#include "common/tagGameServer.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ITableWindow;

class ITableRoom {
public:
    virtual ~ITableRoom() = default;

    // The window's way out: (1, 1) a framed table message {u16 main, u16 sub,
    // payload} sent on the room connection (only the table classes 100 and
    // 200 pass); (4, 105) {u32 user id, u16 table id, 2 bytes} asks a user
    // to leave the table. False when refused.
    virtual bool sendFromTable(ITableWindow* window, uint16_t main, uint16_t sub, const void* body, size_t size) = 0;

    // Stands up from the own seat or leaves the watched table, and removes
    // its window.
    virtual void closeTable(uint16_t tableId) = 0;
    // Brings the window to front; false for null.
    virtual bool activateTable(ITableWindow* window) = 0;
    // The player asks to stand up (idle and after-game stand-up included);
    // false when refused.
    virtual bool standUp(uint16_t tableId, uint16_t chair) = 0;
    // The table-password prompt; false when there is no such table.
    virtual bool promptTablePassword(uint16_t tableId) = 0;
    // The own user item exists, the table's window is open and the player
    // sits at it.
    virtual bool isSeatedAtTable(uint16_t tableId) const = 0;
    virtual void setTableTabsShown(bool shown) = 0;
    // True while the room screen is shown.
    virtual bool isRoomShown() const = 0;

    // The room stage (4: in the room), its kind and its server record.
    virtual int roomStage() const = 0;
    virtual uint16_t roomKind() const = 0;
    virtual const tagGameServer& gameServer() const = 0;
    // The table mode asked for in a sit-down request (7 in four-player rooms).
    virtual uint8_t requestedTableMode() const = 0;

    // Game requests and player commands.
    // Start in arena and wealth rooms: the room's pairing popup, shown in its
    // current state (idle unless a pairing runs); its main button then asks
    // for an opponent.
    virtual void showRatedGamePanel() {}
    // Table chat and notices: a table's system notice makes the room leave.
    virtual void leaveRoom() {}

    // User menus.
    // What the table's user menu asks of the room: the player's details
    // (3/20; the profile opens with the answer), his society on the plaza's
    // society panel, his game records, the gift panel for him, a plaza
    // request naming the own user and him (17/102 friend, 17/107
    // blacklist), and a whisper typed in the menu's popup, which the room
    // sends and shows in its whisper view.
    virtual void requestUserDetails(uint32_t userId) {}
    virtual void showUserSociety(uint32_t societyId) {}
    virtual void showUserRecords(uint32_t userId) {}
    virtual void openUserGifts(uint32_t userId) {}
    virtual void sendUserRelationRequest(uint16_t sub, uint32_t otherId) {}
    virtual void whisperFromMenu(uint32_t userId, const std::u16string& text) {}

    // Table buttons.
    // Start in a scoring table (mode 5): the room's automatic pairing.
    virtual void startAutoPair() {}
    // Share: the society chat shares the game of this table of the room's
    // server (0xFFFF in arena and wealth rooms, where no table is named).
    virtual void shareTableGame(uint16_t tableIdOrNone) {}
    // "plaza_guide.png": the plaza's guide panel.
    virtual void showGuidePanel() {}
};
