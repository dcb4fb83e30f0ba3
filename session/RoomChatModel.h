#pragma once
// The room chat apart from its views: the channel in front (1 hall, 5
// whisper), the whisper partner, the time of the last hall line, the chat
// rules against the own user and the room, and the hall and whisper lines
// out through the session's request outlet.

#include "session/RoomChatRules.h"

#include <cstdint>
#include <functional>
#include <string>

class RoomSession;

class RoomChatModel {
public:
    explicit RoomChatModel(RoomSession& session) : _session(session) {}
    RoomChatModel(const RoomChatModel&) = delete;
    RoomChatModel& operator=(const RoomChatModel&) = delete;

    uint8_t channel() const { return _channel; }
    void setChannel(uint8_t channel) { _channel = channel; }
    // 0: none.
    uint32_t whisperPartner() const { return _whisperPartner; }
    void setWhisperPartner(uint32_t userId) { _whisperPartner = userId; }
    int64_t lastHallChatTime() const { return _lastHallChatTime; }
    void setLastHallChatTime(int64_t seconds) { _lastHallChatTime = seconds; }

    // The rules' verdict on a line for that channel; a passing hall line
    // moves the last hall line's time to now. Needs the own user item.
    roomchat::ChatVerdict check(const std::u16string& text, uint8_t channel, uint32_t now,
                                std::function<bool(const std::u16string&)> isTextClean);
    // 3/221 with at most 64 units of the text, its NUL included.
    bool sendRoomChat(uint8_t kind, const std::u16string& text, uint32_t colour);
    // 3/223 to the whisper partner; false (nothing sent) when there is none
    // or he left the room.
    bool sendWhisper(const std::u16string& text);

private:
    RoomSession& _session;
    uint8_t _channel = roomchat::kChannelHall;
    uint32_t _whisperPartner = 0;
    int64_t _lastHallChatTime = 0;
};
