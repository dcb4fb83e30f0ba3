#pragma once
// The voice room as a table window sees it when it leaves the scene: which
// room the player has joined, and the engine's quit. The plaza holds the
// voice state; until voice chat lands nobody is in a voice room.

#include <cstdint>

class ITableVoice {
public:
    virtual ~ITableVoice() = default;
    // True with the room's server and table id when the voice engine is up
    // and the player has joined a voice room.
    virtual bool joinedVoiceRoom(uint16_t& serverId, uint16_t& tableId) const = 0;
    virtual void quitVoiceRoom(uint32_t timeoutMs) = 0;
};
