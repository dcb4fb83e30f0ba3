#pragma once
// The game room as the plaza drives it when the player enters a server: the
// room takes the server record, the table to watch once logged on, shows
// itself and connects. The room implements it; the main scene hands it to
// the plaza.

#include "common/tagGameServer.h"
#include "common/tagUserData.h"

#include <cstddef>
#include <cstdint>

class IGameRoom {
public:
    static constexpr uint16_t kNoTable = 0xFFFF;

    virtual ~IGameRoom() = default;
    virtual bool isRoomShown() const = 0;
    // The player's own user is playing at a table.
    virtual bool isPlaying() const = 0;
    // Copies the record and takes its address and port for the connection.
    virtual void setGameServer(const tagGameServer& server) = 0;
    virtual void setPendingTableId(uint16_t tableId) = 0;
    virtual uint16_t getPendingTableId() const = 0;
    virtual void showRoom() = 0;
    // Starts connecting to the server set last; false when nothing started.
    virtual bool connectRoom() = 0;
    // The record of the player's own user item; null before the room knows him.
    virtual tagUserData* ownUserData() = 0;
    // Redraws the rows of that user, whose relation to the player changed.
    virtual void refreshUserRows(uint32_t userId) = 0;
    // Sends on the room's connection.
    virtual void sendRoomRequest(uint16_t mainCommand, uint16_t subCommand, const void* body, size_t size) = 0;
    // The online presents' schedule (main 3 sub 120) and the claim of the
    // present panel's current present (main 3 sub 121) on the room's connection.
    virtual void queryOnlinePresent() = 0;
    virtual void claimOnlinePresent() = 0;
    // The plaza's voice events for a table's voice room (roles 1 listener,
    // 2 guest, 3 anchor), told to the table's other players.
    virtual void notifyVoiceJoined(uint16_t tableId, uint8_t role, uint8_t memberId, uint16_t chair) = 0;
    virtual void notifyVoiceRoleChanged(uint16_t tableId, uint8_t role, uint8_t memberId, uint16_t chair) = 0;
    virtual void notifyVoiceQuit(uint16_t tableId, uint8_t role, uint8_t memberId, uint16_t chair) = 0;

    // ---- settings ----
    // After the settings panel saved its keys, in this order: the refuse
    // flags go to the room server when they changed, then every board the
    // room reaches takes the board options.
    virtual void syncRefuseFlags() = 0;
    virtual void applyBoardSettings() = 0;
    // ---- end of settings ----

    // ---- voice chat ----
    // Who speaks in the voice room of that table: count pairs {u32 member
    // id, u32 status} for its open window; false when no window is open.
    virtual bool showVoiceMembers(uint16_t tableId, const uint32_t* pairs, uint32_t count) = 0;
    // The shown room's number of tables, and watching one of them (a shared
    // game of the society chat).
    virtual uint16_t roomTableCount() const = 0;
    virtual bool lookOnTable(uint16_t tableId, uint16_t chairId) = 0;
    // ---- end of voice chat ----
};
