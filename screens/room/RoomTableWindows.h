#pragma once
// The room's table windows: the own seat's and the watched ones, in opening
// order, each with its tab at the same index below the room tab; the
// delivery of table messages in both directions and the windows' voice
// seats. The seats themselves are the room session's; this part opens,
// shows and closes the windows that go with them. The room hands itself to
// every window as its ITableRoom and forwards what a window asks of it here.
//
// The hooks tests watch the routing through are virtual.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cocos2d::ui {
class Button;
} // namespace cocos2d::ui
class IRoomHost;
class ITableWindow;
class RoomLayer;
struct TableOutMessage;

class RoomTableWindows {
public:
    explicit RoomTableWindows(RoomLayer& room) : _room(room) {}
    virtual ~RoomTableWindows();
    RoomTableWindows(const RoomTableWindows&) = delete;
    RoomTableWindows& operator=(const RoomTableWindows&) = delete;

    void setHost(IRoomHost* host) { _host = host; }
    // The room tab, top left, disabled: the hall is in front.
    void buildRoomTab();

    // ---- the windows ----
    // A table's window: brought to front when open, else created through
    // the host, fed the table's information and users, and shown.
    virtual ITableWindow* openTable(uint16_t tableId);
    // Brings the window to front; false for null.
    bool activateTable(ITableWindow* window);
    // Stands up from the own seat or leaves the watched table (in the room
    // only), and removes its window.
    void closeTable(uint16_t tableId);
    // Removes the window as closeTable does, asking nothing of the server:
    // for a table the server has already taken the player from.
    virtual void closeTableWindow(uint16_t tableId);
    ITableWindow* findTable(uint16_t tableId) const;
    bool isTableOpen(uint16_t tableId) const;
    bool isSeatedAtTable(uint16_t tableId) const;
    int countWatchedWindows() const;
    bool isTableWindowActive() const { return _activeTable != nullptr; }
    ITableWindow* getActiveTable() const { return _activeTable; }
    const std::vector<ITableWindow*>& getTableWindows() const { return _tableWindows; }
    // Leaving: the own seat is stood up and every watched table left (in the
    // room only), then every window goes.
    virtual void closeTableWindows(bool sendLeave);

    // ---- the tabs ----
    const std::vector<cocos2d::ui::Button*>& getTableTabs() const { return _tableTabs; }
    cocos2d::ui::Button* getRoomTab() const { return _roomTab; }
    bool areTableTabsShown() const { return _tableTabsShown; }
    void layoutTableTabs();
    void setTableTabsShown(bool shown);
    // The room tab and a table tab.
    void onRoomTabPressed();
    void onTableTabPressed(cocos2d::ui::Button* tab);

    // ---- messages ----
    // Messages for a table reach its first open window; none, nothing.
    void deliverToTable(uint16_t tableId, uint16_t main, uint16_t sub, const void* body, size_t size);
    virtual void sendToTableWindow(uint16_t tableId, uint16_t main, uint16_t sub, const void* body, uint16_t size)
    {
        deliverToTable(tableId, main, sub, body, size);
    }
    // Server mains 100 and 200, wrapped and handed to the windows.
    void onGameMessage(uint16_t main, uint16_t sub, const uint8_t* body, uint16_t size);
    // A window's table message, sent as {table id, data}: only the table
    // classes 100 and 200 pass. False when refused.
    bool sendTableMessage(ITableWindow* window, const TableOutMessage& message);
    bool askUserToLeave(ITableWindow* window, uint32_t userId, uint16_t tableId);
    // The same two ways out framed as on the wire: (1, 1) {u16 main, u16 sub,
    // payload} (only the table classes 100 and 200 pass), (4, 105) {u32 user
    // id, u16 table id, 2 bytes}; anything else is taken and dropped. False
    // when refused.
    bool sendFromTable(ITableWindow* window, uint16_t main, uint16_t sub, const void* body, size_t size);

    // ---- voice seats ----
    // A table window's voice seats (4/160).
    virtual void setTableVoiceState(uint16_t tableId, const uint8_t* voice);
    // The plaza's voice callbacks: roles 1 listener, 2 guest, 3 anchor.
    void notifyVoiceJoined(uint16_t tableId, uint8_t role, uint8_t memberId, uint16_t chair);
    void notifyVoiceRoleChanged(uint16_t tableId, uint8_t role, uint8_t memberId, uint16_t chair);
    void notifyVoiceQuit(uint16_t tableId, uint8_t role, uint8_t memberId, uint16_t chair);
    bool showVoiceMembers(uint16_t tableId, const uint32_t* pairs, uint32_t count);

private:
    void feedNewTable(ITableWindow* window, uint16_t tableId);
    void removeTableWindow(size_t index);
    void showPlazaUi(bool shown);

    RoomLayer& _room;
    IRoomHost* _host = nullptr;
    std::vector<ITableWindow*> _tableWindows;
    std::vector<cocos2d::ui::Button*> _tableTabs;
    ITableWindow* _activeTable = nullptr;
    cocos2d::ui::Button* _roomTab = nullptr;
    bool _tableTabsShown = true; // the room tab starts where a shown bar has it
};
