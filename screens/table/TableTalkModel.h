#pragma once
// The table's talk: chat out with its checks and rate, chat in with the
// ignore list, the chat view's links, and the voice seats with the voice
// block the player panels draw. Owned by the table model, which it reads for
// the users, the rules and the room, and which sends its lines. UI thread
// only.

#include "common/ITableWindow.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class ITableClock;
class ITableVoice;
class ITableBoardView;
class ITableChatView;
class ITableDialogs;
class ITablePlayersView;
class ITableUserListView;
class ITableWindowView;
class TableModel;

class TableTalkModel {
public:
    // Chat lines and popups, the user menu, and for the voice seats the board
    // (a guest seat places stones) and the player panels.
    TableTalkModel(TableModel& table, ITableChatView& chat, ITableDialogs& dialogs, ITableUserListView& userList,
                   ITableWindowView& window, ITableBoardView& board, ITablePlayersView& players, ITableClock& clock);
    TableTalkModel(const TableTalkModel&) = delete;
    TableTalkModel& operator=(const TableTalkModel&) = delete;

    // 1 public, 3 comment; the screen sets it with the role's controls.
    void setChatChannel(uint8_t channel) { _chatChannel = channel; }
    uint8_t chatChannel() const { return _chatChannel; }
    // Chat out: the checks in their order; a refusal is told to the player.
    bool checkChatText(const std::u16string& text);
    bool sendChat(uint8_t channel, const std::u16string& text, uint32_t colour);
    // Enter or the send button with the chat box's text: true when the box
    // is to be emptied (an accepted line).
    bool submitChatLine(const std::u16string& text);
    // The logged-in player's member level and chat colour (0xBBGGRR); the
    // global user info and settings unless a test sets its own.
    void setChatIdentity(std::function<uint8_t()> memberLevel, std::function<uint32_t()> colour);

    // Frames 10, 12 and 15 (the table's catalogue checked their size and table).
    bool onChatLine(const uint8_t* payload, size_t size);
    bool onLoudspeaker(const uint8_t* payload, size_t size);
    bool onChatLineEx(const uint8_t* payload, size_t size);
    bool onChatLinkClicked(uint32_t userId);
    void onItemLinkClicked(int32_t kind, uint32_t itemId);

    // The plaza's voice rooms; none: nobody is in one.
    void setVoice(ITableVoice* voice) { _voice = voice; }
    // The room's 41-byte voice block of this table.
    void setVoiceState(const uint8_t* block);
    const uint8_t* voiceBlock() const { return _voiceBlock; }
    // Frames 130 to 134 and 136.
    bool onNoGuestSeat(const uint8_t* payload, size_t size);
    bool onVoiceSeatTaken(const uint8_t* payload, size_t size);
    bool onVoiceSeatLeft(const uint8_t* payload, size_t size);
    bool onVoiceInvitation(const uint8_t* payload, size_t size);
    bool onVoiceSeatDismissed(const uint8_t* payload, size_t size);
    bool onVoiceRoleChanged(const uint8_t* payload, size_t size);
    // The invitation question's result (6 yes) with the offered seat.
    void onVoiceInvitationAnswer(int result, uint16_t seat);
    // The voice engine's report {member id, status}; status + 1 is stored.
    void onVoiceMembersSpeaking(const uint32_t (*reports)[2], size_t count);
    uint32_t voiceRoomServerId() const;
    // The user menu's invitation to a voice seat: once a minute per player.
    void inviteToVoiceSeat(uint32_t otherId);
    static constexpr uint32_t kVoiceInvitationSeconds = 60;

private:
    void voiceSeatLine(uint32_t userId, uint8_t role, bool taken);

    TableModel& _table;
    ITableChatView& _chat;
    ITableDialogs& _dialogs;
    ITableUserListView& _userList;
    ITableWindowView& _window;
    ITableBoardView& _board;
    ITablePlayersView& _players;
    ITableClock& _clock;
    uint8_t _chatChannel = 1;
    uint32_t _lastChatTime = 0;
    std::u16string _lastChatText;
    std::function<uint8_t()> _chatMemberLevel;
    std::function<uint32_t()> _chatColour;
    ITableVoice* _voice = nullptr;
    uint8_t _voiceBlock[ITableWindow::kVoiceBlockSize] = {};
    std::map<uint32_t, uint32_t> _voiceInvitationTimes;
};
