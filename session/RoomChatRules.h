#pragma once
// The room chat without a screen: the rules that let a typed line go, the
// chat records as they come off the wire and go onto it, the whisper filter
// and the marquee texts of gifts and match flowers.

#include "common/ChatTextRules.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#pragma pack(push, 1)
// Main 3 sub 221 received: exactly 15 + 2n bytes.
struct HallChatLineHead {
    uint8_t kind;
    uint16_t length; // units, the NUL included
    uint32_t colour;
    uint32_t senderId;
    uint32_t targetId; // 0: to everyone
};
// Main 3 sub 223 received: exactly 14 + 2n bytes.
struct WhisperLineHead {
    uint16_t length;
    uint32_t word;
    uint32_t senderId;
    uint32_t receiverId;
};
// Main 3 sub 1305 received: exactly 138 bytes.
struct LoudspeakerLine {
    uint16_t kind; // 21 small, 22 big
    uint32_t senderId;
    uint32_t passthrough;
    char16_t text[64];
};
// Frame 100/12 for a table window: the loudspeaker with its sender's name.
struct LoudspeakerRelay {
    uint16_t kind;
    uint16_t zero;
    uint32_t senderId;
    uint32_t passthrough;
    char16_t nickname[11];
    char16_t text[64];
    uint16_t tail;
};
// Main 3 sub 1310: exactly 60 bytes.
struct GiftNotice {
    uint32_t unread;
    uint32_t receiverId;
    uint16_t kind; // 61 .. 65
    uint16_t count;
    uint32_t reward;
    char16_t senderName[11];
    char16_t receiverName[11];
};
// Main 8 sub 331: exactly 60 bytes.
struct MatchFlowerNotice {
    uint8_t unread[14];
    char16_t giverName[11];
    char16_t playerName[11];
    uint16_t count;
};
#pragma pack(pop)

static_assert(sizeof(HallChatLineHead) == 15 && offsetof(HallChatLineHead, senderId) == 7 &&
              offsetof(HallChatLineHead, targetId) == 11);
static_assert(sizeof(WhisperLineHead) == 14 && offsetof(WhisperLineHead, senderId) == 6 &&
              offsetof(WhisperLineHead, receiverId) == 10);
static_assert(sizeof(LoudspeakerLine) == 138 && offsetof(LoudspeakerLine, passthrough) == 6 &&
              offsetof(LoudspeakerLine, text) == 10);
static_assert(sizeof(LoudspeakerRelay) == 164 && offsetof(LoudspeakerRelay, senderId) == 4 &&
              offsetof(LoudspeakerRelay, passthrough) == 8 && offsetof(LoudspeakerRelay, nickname) == 12 &&
              offsetof(LoudspeakerRelay, text) == 34 && offsetof(LoudspeakerRelay, tail) == 162);
static_assert(sizeof(GiftNotice) == 60 && offsetof(GiftNotice, kind) == 8 && offsetof(GiftNotice, reward) == 12 &&
              offsetof(GiftNotice, senderName) == 16 && offsetof(GiftNotice, receiverName) == 38);
static_assert(sizeof(MatchFlowerNotice) == 60 && offsetof(MatchFlowerNotice, giverName) == 14 &&
              offsetof(MatchFlowerNotice, playerName) == 36 && offsetof(MatchFlowerNotice, count) == 58);

namespace roomchat {

constexpr uint8_t kChannelHall = 1, kChannelWhisper = 5;
constexpr size_t kMaxChatUnits = 62;
constexpr uint32_t kHallIntervalSeconds = 20;

// What the player and the room allow at the moment a line is checked.
struct ChatContext {
    uint32_t level = 1;
    uint32_t roomOptions = 0;
    uint32_t rights = 0;
    uint8_t memberLevel = 0;
    uint8_t adminLevel = 0;
    uint32_t now = 0; // whole seconds
    std::function<bool(const std::u16string&)> isTextClean;
};

enum class Refusal { None, OrangeLine, SystemLine, Toast };

struct ChatVerdict {
    Refusal refusal = Refusal::None;
    std::u16string text;
    bool accepted() const { return refusal == Refusal::None; }
};

// The rules in their order; an accepted hall line (and every line of a
// privileged player on the hall) moves lastHallLine to now.
ChatVerdict checkChatText(const std::u16string& text, uint8_t channel, const ChatContext& context,
                          uint32_t& lastHallLine);

// "#0" followed by 40 .. 79.
using chatrules::containsMemberEmoticon;

// Requests: 3/221 (11 + 2n) and 3/223 (10 + 2n), n with the NUL; at most 64
// units of a hall line are taken.
std::vector<uint8_t> buildHallChatRequest(uint8_t kind, const std::u16string& text, uint32_t colour);
std::vector<uint8_t> buildWhisperRequest(uint32_t receiverId, const std::u16string& text, uint32_t word);

// Received lines: false unless the body has exactly its size; the text is
// at most n units, cut at its first NUL.
bool readHallChatLine(const uint8_t* body, size_t size, HallChatLineHead& head, std::u16string& text);
bool readWhisperLine(const uint8_t* body, size_t size, WhisperLineHead& head, std::u16string& text);

// Whether a received whisper is shown: refuse bit 1 lets only friends
// (relation 1) through; relations 2 and 3 never pass.
bool acceptsWhisper(uint8_t ownRefuseFlags, uint8_t senderRelation);

// The marquee text of a gift with its notice type; false for kinds other
// than 61 .. 65.
bool giftMarquee(const GiftNotice& gift, std::u16string& text, uint8_t& noticeType);
std::u16string matchFlowerText(const MatchFlowerNotice& notice);

// The table-window relay of a big loudspeaker.
LoudspeakerRelay makeLoudspeakerRelay(const LoudspeakerLine& line, const std::u16string& senderName);

} // namespace roomchat
