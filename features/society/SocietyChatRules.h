#pragma once
// The society chat without its connection and widgets: the sender block and
// the event record, the bounded readers of the server's events (every byte
// comes from other players), the request bodies, the local history file, and
// the small rules of the event rows and their menu.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct tagSocietyChatSender {
    uint32_t userId;
    uint32_t societyId;
    uint8_t role;
    uint8_t memberLevel;
    uint16_t faceId;
    uint32_t customFaceVersion;
    char16_t nickname[11];
};

// One event: 57 bytes and n text units, n at most 30. Kept whole (117 bytes)
// in the list and in the history file, zero after the text.
struct tagRTSocietyEventInfo {
    uint32_t eventId;
    uint8_t kind; // 0 chat line, 1 game share, 2 record share
    uint16_t hour;
    uint16_t minute;
    tagSocietyChatSender sender;
    uint32_t recordId;
    uint16_t serverId;
    uint16_t tableIndex; // 0xFFFF: the room, no table
    uint16_t textLength;
    char16_t text[30];
};
#pragma pack(pop)

static_assert(sizeof(tagSocietyChatSender) == 38, "the chat sender block is 38 bytes");
static_assert(sizeof(tagRTSocietyEventInfo) == 117, "an event slot is 117 bytes");
static_assert(offsetof(tagRTSocietyEventInfo, sender) == 9 && offsetof(tagRTSocietyEventInfo, recordId) == 47 &&
                  offsetof(tagRTSocietyEventInfo, serverId) == 51 &&
                  offsetof(tagRTSocietyEventInfo, tableIndex) == 53 &&
                  offsetof(tagRTSocietyEventInfo, textLength) == 55 && offsetof(tagRTSocietyEventInfo, text) == 57,
              "event fields");

constexpr size_t kSocietyEventHead = 57;
constexpr size_t kSocietyEventMaxText = 30;
constexpr size_t kSocietyEventSlot = sizeof(tagRTSocietyEventInfo);
constexpr size_t kSocietyHistorySlots = 50;
constexpr size_t kSocietyChatMaxLine = 29;

// One event of replies 103, 105 and 106: 57..117 bytes and exactly 57 + 2n.
bool decodeSocietyEvent(const uint8_t* data, size_t size, tagRTSocietyEventInfo& event);
// The events of a batch (reply 102) in wire order. The walk stops at the
// first record whose head does not fit, whose n is above 30 or whose text
// runs past the body; the records before it are kept.
std::vector<tagRTSocietyEventInfo> walkSocietyEventBatch(const uint8_t* data, size_t size);
// The online ids of reply 101; false (and none) unless whole ids, at least one.
bool readSocietyOnlineIds(const uint8_t* data, size_t size, std::vector<uint32_t>& ids);

// Request bodies.
std::vector<uint8_t> societyChatLogonBody(const tagSocietyChatSender& sender, uint32_t newestEventId);
std::vector<uint8_t> societyOnlineQueryBody(uint32_t userId, uint32_t societyId);
std::vector<uint8_t> societyChatLineBody(uint32_t userId, uint32_t societyId, const std::u16string& text);
std::vector<uint8_t> societyGameShareBody(const tagSocietyChatSender& sender, uint16_t serverId, uint16_t tableIndex,
                                          const std::u16string& text);
std::vector<uint8_t> societyRecordShareBody(const tagSocietyChatSender& sender, uint32_t recordId,
                                            const std::u16string& text);

// "我正在" + room + "房间游戏！" (table 0xFFFF) or "房间第N桌！"; a long room
// name is cut so the whole text stays within 30 units.
std::u16string societyGameShareText(const std::u16string& roomName, uint16_t tableIndex);

// The send button's check: nothing for an empty line, else a refusal toast or the line to send.
struct SocietyChatCheck {
    bool send = false;
    std::u16string refusal; // empty with send false: nothing at all
};
SocietyChatCheck checkSocietyChatLine(const std::u16string& text,
                                      const std::function<bool(const std::u16string&)>& isClean);

// Row details: "H:MM"; the role's text with its colour; the avatar frame by member level.
std::u16string societyEventTime(uint16_t hour, uint16_t minute);
struct SocietyRoleLook {
    std::u16string text;
    uint8_t r, g, b;
};
SocietyRoleLook societyRoleLook(uint8_t role);
std::string societyAvatarFrame(uint8_t memberLevel);

// The row menu: its items for a row of that kind, own or another member's.
constexpr int kSocietyEventViewInfo = 2001;
constexpr int kSocietyEventViewRecord = 2020;
constexpr int kSocietyEventWatch = 2021;
std::vector<int> societyEventMenuItems(uint8_t kind, bool ownRow);

// "前往观看": what a shared game leads to from where the player is.
struct SocietyWatchDecision {
    enum class Step { nothing, toast, lookOnTable, enterServer };
    Step step = Step::nothing;
    std::u16string toast;
    uint16_t table = 0;
};
// roomServerId < 0: no room shown. roomTableCount: the tables of the room shown.
SocietyWatchDecision decideSocietyWatch(int roomServerId, int roomTableCount, bool serverListed, uint16_t serverId,
                                        uint16_t tableIndex);

// The history file: user data folder + "society/society_event_<id>.dat".
std::string societyChatHistoryPath(const std::string& userDataPath, uint32_t societyId);
// The first 50 slots, in order (a longer file's first 50, the file kept as it
// is); a slot whose n is above 30, or whose sender is 0 (as in a slot of zero
// bytes), is skipped; a size of 0 loads nothing, and
// so does a file cut inside a slot, which is moved aside to "<path>.bad" (or
// the first free ".bad.<n>", an earlier copy kept) for the next save to start
// afresh. The first loaded event's id, or 0.
uint32_t loadSocietyChatHistory(const std::string& path, std::vector<tagRTSocietyEventInfo>& events);
// The first 50 events, those of sender 0 left out, through a temporary file
// renamed into place. False, the file untouched, for no events; false and a
// line on standard error when it cannot be written (a full disk).
bool saveSocietyChatHistory(const std::string& path, const std::vector<tagRTSocietyEventInfo>& events);
