#pragma once
// The game room as a table window sees it: the window's way out to the
// server and the room services a table calls. The room implements it and
// hands itself to every window it opens.

#include "common/tagGameServer.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ITableWindow;

// A table message a window sends: its class and sub, the window's table id
// and the data that follows the id on the wire.
struct TableOutMessage {
    uint16_t tableClass = 0;
    uint16_t sub = 0;
    uint16_t tableId = 0;
    const void* data = nullptr;
    size_t size = 0;
};

class ITableRoom {
public:
    virtual ~ITableRoom() = default;

    // The window's way out: a table message of class 100 (frame) or 200
    // (game), sent on the room connection as {table id, data}; other
    // classes are refused (false).
    virtual bool sendTableMessage(ITableWindow* window, const TableOutMessage& message) = 0;
    // The table menu asks the server to have that user leave the table
    // (main 4 sub 105); false when refused.
    virtual bool askUserToLeave(ITableWindow* window, uint32_t userId, uint16_t tableId) = 0;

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
    virtual void showRatedGamePanel() = 0;
    // Table chat and notices: a table's system notice makes the room leave.
    virtual void leaveRoom() = 0;

    // User menus.
    // What the table's user menu asks of the room: the player's details
    // (3/20; the profile opens with the answer), his society on the plaza's
    // society panel, his game records, the gift panel for him, a plaza
    // request naming the own user and him (17/102 friend, 17/107
    // blacklist), and a whisper typed in the menu's popup, which the room
    // sends and shows in its whisper view.
    virtual void requestUserDetails(uint32_t userId) = 0;
    virtual void showUserSociety(uint32_t societyId) = 0;
    virtual void showUserRecords(uint32_t userId) = 0;
    virtual void openUserGifts(uint32_t userId) = 0;
    virtual void sendUserRelationRequest(uint16_t sub, uint32_t otherId) = 0;
    virtual void whisperFromMenu(uint32_t userId, const std::u16string& text) = 0;

    // Table buttons.
    // Start in a scoring table (mode 5): the room's automatic pairing.
    virtual void startAutoPair() = 0;
    // Share: the society chat shares the game of this table of the room's
    // server (0xFFFF in arena and wealth rooms, where no table is named).
    virtual void shareTableGame(uint16_t tableIdOrNone) = 0;
    // "plaza_guide.png": the plaza's guide panel.
    virtual void showGuidePanel() = 0;
};
