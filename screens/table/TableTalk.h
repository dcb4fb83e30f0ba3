#pragma once
// Table talk without a screen: the wire records of chat, notices and voice
// seats, the chat line a table sends, and what the player panels, the voice
// button and the board caption show for a state.

#include "common/ITableWindow.h"
#include "common/TableRuleBlock.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The sender of a chat line that carries its own sender (frame 15).
struct TableChatSender {
    uint32_t userId = 0;
    std::u16string name;
    uint8_t memberLevel = 0;
    uint16_t faceId = 0;
    uint32_t customFaceVersion = 0;
    uint8_t avatarByte = 0;
};

#pragma pack(push, 1)
// Frame 10 from the server: 17 + 2u bytes.
struct ChatLineHead {
    uint16_t tableId;
    uint8_t channel;
    uint16_t units; // the text's units, NUL included
    uint32_t unread;
    uint32_t senderId;
    uint32_t addresseeId; // 0: to everyone
};
// Frame 15 from the server: 39 + 2u bytes.
struct ChatLineExHead {
    uint16_t tableId;
    uint8_t channel;
    uint32_t senderId;
    char16_t senderName[11];
    uint16_t faceId;
    uint32_t customFaceVersion;
    uint8_t memberLevel;
    uint8_t avatarByte;
    uint16_t units;
};
// Frame 10 to the server, after the table id: 11 + 2u bytes.
struct ChatSendHead {
    uint8_t channel;
    uint16_t units;
    uint32_t colour; // 0xBBGGRR
    uint32_t zero;
};
// Frame 103.
struct LookonPermissionRecord {
    uint16_t tableId;
    uint8_t permission; // 1 allowed
};
// Frame 200: 12 + 2 (count 1 + count 2) bytes.
struct TableSystemMessageHead {
    uint16_t flags;
    uint16_t unread1;
    uint16_t tableId; // 0xFFFF: every table
    uint16_t count1;
    uint16_t unread2;
    uint16_t count2;
};
// Game 24.
struct TableNameRecord {
    uint16_t tableId;
    char16_t name[40];
};
// Game 11.
struct TablePasswordRecord {
    uint16_t tableId;
    char16_t password[33];
    uint8_t unread;
};
// Frame 130 (and 134 with role at 6).
struct VoiceSeatTakenRecord {
    uint16_t tableId;
    uint32_t userId;
    uint16_t chair;
    uint8_t role; // 2 guest, 3 anchor
    uint8_t memberId;
    uint16_t guestSeat;
};
// Frames 131, 133 and 134.
struct VoiceSeatUserRecord {
    uint16_t tableId;
    uint32_t userId;
    uint8_t role; // read by 134 only
    uint8_t unread[3];
};
// Frame 132.
struct VoiceInvitationRecord {
    uint16_t tableId;
    uint32_t inviterId;
    uint32_t inviteeId;
    uint16_t seat;
};
#pragma pack(pop)

static_assert(sizeof(ChatLineHead) == 17 && offsetof(ChatLineHead, units) == 3 &&
              offsetof(ChatLineHead, senderId) == 9 && offsetof(ChatLineHead, addresseeId) == 13);
static_assert(sizeof(ChatLineExHead) == 39 && offsetof(ChatLineExHead, senderId) == 3 &&
              offsetof(ChatLineExHead, senderName) == 7 && offsetof(ChatLineExHead, faceId) == 29 &&
              offsetof(ChatLineExHead, customFaceVersion) == 31 && offsetof(ChatLineExHead, memberLevel) == 35 &&
              offsetof(ChatLineExHead, avatarByte) == 36 && offsetof(ChatLineExHead, units) == 37);
static_assert(sizeof(ChatSendHead) == 11 && offsetof(ChatSendHead, colour) == 3 && offsetof(ChatSendHead, zero) == 7);
static_assert(sizeof(LookonPermissionRecord) == 3 && offsetof(LookonPermissionRecord, permission) == 2);
static_assert(sizeof(TableSystemMessageHead) == 12 && offsetof(TableSystemMessageHead, tableId) == 4 &&
              offsetof(TableSystemMessageHead, count1) == 6 && offsetof(TableSystemMessageHead, count2) == 10);
static_assert(sizeof(TableNameRecord) == 82 && offsetof(TableNameRecord, name) == 2);
static_assert(sizeof(TablePasswordRecord) == 69 && offsetof(TablePasswordRecord, unread) == 68);
static_assert(sizeof(VoiceSeatTakenRecord) == 12 && offsetof(VoiceSeatTakenRecord, chair) == 6 &&
              offsetof(VoiceSeatTakenRecord, role) == 8 && offsetof(VoiceSeatTakenRecord, memberId) == 9 &&
              offsetof(VoiceSeatTakenRecord, guestSeat) == 10);
static_assert(sizeof(VoiceSeatUserRecord) == 10 && offsetof(VoiceSeatUserRecord, role) == 6);
static_assert(sizeof(VoiceInvitationRecord) == 12 && offsetof(VoiceInvitationRecord, inviteeId) == 6 &&
              offsetof(VoiceInvitationRecord, seat) == 10);

namespace tabletalk {

constexpr size_t kMaxChatUnits = 62;
constexpr uint32_t kChatIntervalSeconds = 3;
constexpr uint8_t kCommentChannel = 3;
constexpr uint32_t kOrange = 0x0080FF;
constexpr uint32_t kLookonColour = 86 | (58 << 8) | (36 << 16);
constexpr uint16_t kVoiceSeats = 4;
// System message flags.
constexpr uint16_t kSystemLine = 1, kSystemPopup = 2, kSystemLeaveRoom = 0x100, kSystemCloseWindow = 0x200;

// Frame 10's data after the table id: the text with its NUL.
std::vector<uint8_t> buildChatBody(uint8_t channel, const std::u16string& text, uint32_t colour);

// The 41-byte voice block read field by field.
struct VoiceBlock {
    uint8_t chairState[4];
    uint8_t chairMember[4];
    uint32_t guestUser[4];
    uint8_t guestState[4];
    uint8_t guestMember[4];
    uint8_t invitationPending[4];
    uint32_t listeners;
    static VoiceBlock read(const uint8_t* block);
    void write(uint8_t* block) const;
};

// Listeners + chairs in the room + guests present, in 64 bits.
uint64_t voiceCount(const VoiceBlock& voice);
// The voice button's badge: empty for 0 (hidden), "99+" from 100.
std::u16string voiceBadgeText(uint64_t count);
// Each report {member id, status} stores status + 1 on the first chair with
// that member id, else on the first such guest; others are dropped.
void applySpeaking(VoiceBlock& voice, const uint32_t (*reports)[2], size_t count);

// "%.1f" of half points: a stored 3 reads "1.5".
std::u16string scoreText(uint16_t halfPoints);
// Scores show with a game, in modes 3, 5, 6 and 7.
bool showsScores(uint8_t gameState, uint8_t mode);
// "avatar_frame.png", "avatar_frame_vip1.png" (level 1), "avatar_frame_vip2.png" (2 and above).
const char* avatarFrameName(uint8_t memberLevel);
// The voice panel's role captions by mode: lecture "主播", "嘉宾", "听众".
std::vector<std::u16string> voiceRoleCaptions(uint8_t mode);

// The board caption of a rule block.
std::u16string boardCaption(const TableRuleBlock& rules);

} // namespace tabletalk
