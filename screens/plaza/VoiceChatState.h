#pragma once
// The plaza's voice record, copied by value to whoever asks: which voice room
// the player is in (server and table, 0xFFFF none), his role there and what
// waits to be joined next.

#include <cstdint>
#include <string>

struct VoiceChatState {
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr uint32_t kJoined = 1;

    uint32_t state = 0; // 0 none, 1 joined, 2 joining
    uint32_t roomType = 0; // 0 none, 1 team, 2 national
    uint32_t role = 0; // 0 none, 1 listener, 2 guest, 3 anchor
    uint32_t memberId = 255; // 255 none
    bool micOpen = false;
    bool speakerOpen = false;
    uint16_t serverId = kNone;
    uint16_t tableId = kNone;
    uint16_t chair = kNone;
    uint16_t pendingTableId = kNone;
    uint32_t pendingRoomType = 0;
    uint32_t pendingRole = 0;
    std::string roomName; // server id, "_", table id

    void reset() { *this = VoiceChatState(); }
};
