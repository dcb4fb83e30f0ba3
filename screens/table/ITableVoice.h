#pragma once
// The plaza's voice chat as a table window sees it: which room the player
// has joined, the engine's quit when the window leaves the scene, and the
// voice-seat operations. The plaza holds the voice state; until voice chat
// lands nobody is in a voice room.

#include <cstdint>

class ITableVoice {
public:
    virtual ~ITableVoice() = default;
    // True with the room's server and table id when the voice engine is up
    // and the player has joined a voice room.
    virtual bool joinedVoiceRoom(uint16_t& serverId, uint16_t& tableId) const = 0;
    virtual void quitVoiceRoom(uint32_t timeoutMs) = 0;

    // Voice seats: the plaza's voice operations a table window asks for.
    // Roles: 1 listener, 2 guest, 3 anchor.
    static constexpr uint16_t kNoVoiceTable = 0xFFFF;
    // The table of the voice room the plaza is in (kNoVoiceTable: none).
    virtual uint16_t voiceRoomTable() const = 0;
    virtual bool isInVoiceRoom(uint16_t serverId, uint16_t tableId) const = 0;
    // The role held in the room of (server, table); 0 when not in it.
    virtual uint32_t voiceRole(uint16_t serverId, uint16_t tableId) const = 0;
    virtual void joinTeamVoiceRoom(uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t seat) = 0;
    virtual void joinNationalVoiceRoom(uint16_t serverId, uint16_t tableId, uint32_t role, uint16_t seat) = 0;
    virtual void switchToTeamVoiceRoom(uint16_t tableId, uint32_t role, uint16_t seat) = 0;
    virtual void switchToNationalVoiceRoom(uint16_t tableId, uint16_t seat) = 0;
    virtual void changeVoiceRole(uint32_t role, uint16_t seat) = 0;
    // Leaves the voice room (the plaza's quit, not the engine's).
    virtual void leaveVoiceRoom() = 0;
    // A lecture's guest taken off the seat stays as a listener: the engine
    // set up, the plaza's role 1 without a chair, the engine's audience role.
    virtual void becomeVoiceListener() = 0;
    // Table buttons: a join asked for and not yet answered.
    virtual bool isJoiningVoiceRoom() const = 0;
};
