#pragma once
// A table window as the game room sees it: the window of the table the
// player sits at or of one he watches. The room creates one per table
// (through its host's factory, since the room and the table screens know
// nothing of each other), feeds it every message about its table and
// carries what it sends. The window has no connection of its own.

#include "common/TableRuleBlock.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace cocos2d {
class Node;
}
class ITableRoom;
class ChessBoard;

class ITableWindow {
public:
    static constexpr size_t kVoiceBlockSize = 41;

    virtual ~ITableWindow() = default;

    // The node the room adds to its screen (z 4) and shows or hides.
    virtual cocos2d::Node* windowNode() = 0;

    virtual void setRoom(ITableRoom* room) = 0;
    virtual void setTableId(uint16_t tableId) = 0;
    virtual uint16_t getTableId() const = 0;
    // "第N桌 " and the room's server name (at most 32 units).
    virtual void setTitle(const std::u16string& title, const std::u16string& serverName) = 0;
    // The room's default rule block, copied when the window opens.
    virtual void setRoomRules(const TableRuleBlock& rules) = 0;

    // The room's messages for this table: 1/2 a wrapped server message
    // {u16 class, u16 sub, payload}, main 3 the room's events (3/102 table
    // information, 3/104 end of the initial users, 3/107 rights), main 4 the
    // table's user records. False when refused.
    virtual bool onRoomMessage(uint16_t tableId, uint16_t main, uint16_t sub, const uint8_t* body, size_t size) = 0;
    // Frames a message for the server: {main, sub} then, for mains 100 and
    // 200, the table id in front of the data; handed to the room's
    // sendFromTable. False when refused (data too long, no room).
    virtual bool sendTableMessage(uint16_t main, uint16_t sub, const void* data, size_t size) = 0;

    // The window is about to be hidden behind another.
    virtual void hideSlidePanels() = 0;
    // That user's relation to the player changed (a friend or blacklist
    // change): his row in the window's user list shows the new one.
    virtual void refreshUserRelation(uint32_t userId) = 0;
    // The table's 41-byte voice block (room message 4/160).
    virtual void setVoiceState(const uint8_t* block) = 0;

    // ---- board settings ----
    // The window's board, for the settings the room applies; null when it
    // has none (yet).
    virtual ChessBoard* boardView() = 0;
    // ---- end of board settings ----

    // ---- voice chat ----
    // Who speaks in the table's voice room: count pairs {u32 member id, u32
    // status}; nothing past count is read.
    virtual void onVoiceMembersSpeaking(const uint32_t* pairs, uint32_t count) = 0;
    // ---- end of voice chat ----
};
