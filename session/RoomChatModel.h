#pragma once
// The room chat apart from its views: the channel in front (1 hall, 5
// whisper), the whisper partner, the time of the last hall line, the chat
// rules against the own user and the room, and the hall and whisper lines
// out through the session's request outlet.

#include "session/RoomChatRules.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IClientUserItem;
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

    // ---- received lines ----
    // A hall or whisper line as read against the room's users: its sender
    // (null: none to show), whether it marks the chat unread (a line of
    // another player) and whether it is shown.
    struct ReceivedLine {
        IClientUserItem* sender = nullptr;
        bool unread = false;
        bool shown = false;
        uint32_t senderId = 0;
        std::u16string text;
    };
    // 3/221 and 3/223: false refuses the body. A hall line of an ignored
    // player, of another kind than 1 or to a user who left is not shown; a
    // whisper only from another player of the room to one of the room that
    // the own refuse flags let through.
    bool readHallChat(const uint8_t* body, uint16_t size, ReceivedLine& line) const;
    bool readWhisper(const uint8_t* body, uint16_t size, ReceivedLine& line) const;
    // 3/1305 of its exact size: false refuses the body; no sender, no line.
    bool readLoudspeaker(const uint8_t* body, uint16_t size, LoudspeakerLine& line, IClientUserItem*& sender) const;
    // A big loudspeaker's line framed for the table windows (100/12), and
    // the tables it goes to: the own seat's, then the watched ones.
    std::vector<uint8_t> loudspeakerFrame(const LoudspeakerLine& line, const std::u16string& senderName) const;
    std::vector<uint16_t> loudspeakerTables() const;
    // 3/1310 of its exact size with its banner text; false refuses it.
    bool readGift(const uint8_t* body, uint16_t size, GiftNotice& gift, std::u16string& text,
                  uint8_t& noticeType) const;

private:
    RoomSession& _session;
    uint8_t _channel = roomchat::kChannelHall;
    uint32_t _whisperPartner = 0;
    int64_t _lastHallChatTime = 0;
};
