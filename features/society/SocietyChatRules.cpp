/*
 * Encodes and decodes the society chat's wire records and its history file, with no connection or
 * widgets. An inbound event is copied into a zeroed 117-byte record only after its head and the
 * text length it declares are found to lie inside the body. Outbound bodies are built by appending
 * the packed fields' raw bytes in host byte order through the chatPut helpers. The history file is
 * a flat run of whole 117-byte slots, read up to 50 slots and written through an atomic replace.
 * The other functions are pure rules for row text, colours, menu items and the watch step, which
 * the chat page calls.
 */
#include "features/society/SocietyChatRules.h"

#include "common/WireRead.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/BoundedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Appends the raw bytes as they lie in memory. Every request body below is built only from these
// appends, so its layout is the fields' order with no padding.
void chatPut(std::vector<uint8_t>& body, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    body.insert(body.end(), bytes, bytes + size);
}

template <typename Value>
void chatPutValue(std::vector<uint8_t>& body, Value value)
{
    chatPut(body, &value, sizeof value);
}

// A 16-bit count of UTF-16 units, then the units. The callers cut the text first, to 29 or 30
// units, so the count always fits.
void chatPutText(std::vector<uint8_t>& body, const std::u16string& text)
{
    chatPutValue(body, uint16_t(text.size()));
    chatPut(body, text.data(), text.size() * sizeof(char16_t));
}

// The do-while makes 0 give "0" and not an empty string; 120 gives "1", "12", "120" as digits are
// put in front.
std::u16string chatNumber(uint32_t value)
{
    std::u16string text;
    do {
        text.insert(text.begin(), char16_t(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return text;
}

// A record of 57 + 2n bytes at most 117, n read from its head.
bool chatEventFits(const uint8_t* data, size_t available, size_t& length)
{
    // Too short to hold the length field means no record at all, before textLength is read.
    if (available < kSocietyEventHead) return false;
    const size_t units = readAt<uint16_t>(data + offsetof(tagRTSocietyEventInfo, textLength));
    if (units > kSocietyEventMaxText) return false;
    // For example n = 3 gives 57 + 6 = 63 bytes; n = 30 gives the full 117-byte slot.
    length = kSocietyEventHead + 2 * units;
    return length <= available;
}

} // namespace

bool decodeSocietyEvent(const uint8_t* data, size_t size, tagRTSocietyEventInfo& event)
{
    size_t length = 0;
    // Both bounds are needed: size above 117 is refused outright, and the declared length must
    // match the body exactly, so 64 bytes with n = 3 is refused too.
    if (!data || size > kSocietyEventSlot || !chatEventFits(data, size, length) || length != size) return false;
    // Zeroed so the units after the text, and the text itself when n is 0, read as zero in the
    // kept record.
    std::memset(&event, 0, sizeof event);
    std::memcpy(&event, data, length);
    return true;
}

std::vector<tagRTSocietyEventInfo> walkSocietyEventBatch(const uint8_t* data, size_t size)
{
    std::vector<tagRTSocietyEventInfo> events;
    if (!data) return events;
    size_t at = 0;
    size_t length = 0;
    // Records lie back to back with no separator. For example a record with n = 2 (61 bytes) then
    // one with n = 0 (57 bytes) ends at 118; any bytes after that which do not form a record end
    // the walk.
    while (at < size && chatEventFits(data + at, size - at, length)) {
        tagRTSocietyEventInfo event;
        std::memset(&event, 0, sizeof event);
        std::memcpy(&event, data + at, length);
        events.push_back(event);
        at += length;
    }
    return events;
}

bool readSocietyOnlineIds(const uint8_t* data, size_t size, std::vector<uint32_t>& ids)
{
    ids.clear();
    // A body of 0 bytes, or one not a multiple of 4 such as 10, is refused; 12 bytes gives three
    // ids, copied in host byte order.
    if (!data || size < 4 || size % 4 != 0) return false;
    ids.resize(size / 4);
    std::memcpy(ids.data(), data, size);
    return true;
}

std::vector<uint8_t> societyChatLogonBody(const tagSocietyChatSender& sender, uint32_t newestEventId)
{
    std::vector<uint8_t> body;
    // The logon body is the 38-byte sender block followed by the 4-byte event id, 42 bytes in all.
    chatPut(body, &sender, sizeof sender);
    chatPutValue(body, newestEventId);
    return body;
}

std::vector<uint8_t> societyOnlineQueryBody(uint32_t userId, uint32_t societyId)
{
    std::vector<uint8_t> body;
    chatPutValue(body, userId);
    chatPutValue(body, societyId);
    return body;
}

std::vector<uint8_t> societyChatLineBody(uint32_t userId, uint32_t societyId, const std::u16string& text)
{
    std::vector<uint8_t> body;
    chatPutValue(body, userId);
    chatPutValue(body, societyId);
    // A chat line is cut to 29 units, one below the event's 30-unit text field.
    chatPutText(body, text.substr(0, kSocietyChatMaxLine));
    return body;
}

std::vector<uint8_t> societyGameShareBody(const tagSocietyChatSender& sender, uint16_t serverId, uint16_t tableIndex,
                                          const std::u16string& text)
{
    std::vector<uint8_t> body;
    chatPut(body, &sender, sizeof sender);
    chatPutValue(body, serverId);
    chatPutValue(body, tableIndex);
    // A game share is cut to the full 30 units; societyGameShareText already keeps its text within
    // that limit.
    chatPutText(body, text.substr(0, kSocietyEventMaxText));
    return body;
}

std::vector<uint8_t> societyRecordShareBody(const tagSocietyChatSender& sender, uint32_t recordId,
                                            const std::u16string& text)
{
    std::vector<uint8_t> body;
    chatPut(body, &sender, sizeof sender);
    chatPutValue(body, recordId);
    chatPutText(body, text.substr(0, kSocietyChatMaxLine));
    return body;
}

std::u16string societyGameShareText(const std::u16string& roomName, uint16_t tableIndex)
{
    const std::u16string ending = tableIndex == 0xFFFF ? std::u16string(u"房间游戏！")
                                                       : u"房间第" + chatNumber(uint32_t(tableIndex) + 1) + u"桌！";
    const std::u16string opening = u"我正在";
    // The room name gives way so the server's copy holds the whole text.
    const size_t room = kSocietyEventMaxText - opening.size() - ending.size();
    return opening + roomName.substr(0, room) + ending;
}

SocietyChatCheck checkSocietyChatLine(const std::u16string& text,
                                      const std::function<bool(const std::u16string&)>& isClean)
{
    SocietyChatCheck check;
    // An empty line gives send false with an empty refusal, so the caller shows no toast.
    if (text.empty()) return check;
    if (text.size() > kSocietyChatMaxLine) {
        check.refusal = u"字数超过限制！";
    } else if (isClean && !isClean(text)) {
        check.refusal = u"聊天信息中含有敏感字符，请重新输入！";
    } else {
        check.send = true;
    }
    return check;
}

std::u16string societyEventTime(uint16_t hour, uint16_t minute)
{
    // Minutes are padded and hours are not, so 9 and 5 give "9:05".
    return chatNumber(hour) + u":" + (minute < 10 ? u"0" : u"") + chatNumber(minute);
}

SocietyRoleLook societyRoleLook(uint8_t role)
{
    switch (role) {
    case 5: return {u"社长", 255, 0, 0};
    case 4: return {u"副社长", 255, 0, 255};
    case 1: return {u"精英", 0, 0, 255};
    // Roles 2 and 3, like any other value not matched above, show as an ordinary member in brown.
    default: return {u"成员", 141, 93, 44};
    }
}

std::string societyAvatarFrame(uint8_t memberLevel)
{
    if (memberLevel == 0) return "avatar_frame.png";
    // Any level of 2 or above uses the second VIP frame.
    return memberLevel == 1 ? "avatar_frame_vip1.png" : "avatar_frame_vip2.png";
}

std::vector<int> societyEventMenuItems(uint8_t kind, bool ownRow)
{
    // On the player's own row only a record share has an item; an empty list makes openEventMenu
    // open no menu.
    if (ownRow) return kind == 2 ? std::vector<int>{kSocietyEventViewRecord} : std::vector<int>{};
    std::vector<int> items{kSocietyEventViewInfo};
    if (kind == 2) items.push_back(kSocietyEventViewRecord);
    if (kind == 1) items.push_back(kSocietyEventWatch);
    return items;
}

SocietyWatchDecision decideSocietyWatch(int roomServerId, int roomTableCount, bool serverListed, uint16_t serverId,
                                        uint16_t tableIndex)
{
    using Step = SocietyWatchDecision::Step;
    SocietyWatchDecision decision;
    if (roomServerId >= 0) {
        // A room is shown: only a share from that same server can lead anywhere.
        if (roomServerId != int(serverId)) return {Step::toast, u"请先退出当前房间！", 0};
        if (tableIndex == 0xFFFF) return {Step::toast, u"您已经在这里了！", 0};
        // The index comes from another player's record: only the room's own tables.
        if (int(tableIndex) >= roomTableCount) return decision;
        return {Step::lookOnTable, u"", tableIndex};
    }
    // With no room shown, a server missing from the list gives nothing; otherwise the share's
    // table index is passed on, 0xFFFF included.
    if (!serverListed) return decision;
    return {Step::enterServer, u"", tableIndex};
}

std::string societyChatHistoryPath(const std::string& userDataPath, uint32_t societyId)
{
    // For example society 42 gives "<user data>society/society_event_42.dat".
    return userDataPath + "society/society_event_" + std::to_string(societyId) + ".dat";
}

uint32_t loadSocietyChatHistory(const std::string& path, std::vector<tagRTSocietyEventInfo>& events)
{
    // The first 50 slots at most are read, whatever the file's size.
    std::string bytes;
    uint64_t size = 0;
    // At most 50 × 117 = 5850 bytes are read; size is compared on its own, apart from the bytes
    // read.
    if (cocos2d::readFileHead(path, kSocietyHistorySlots * kSocietyEventSlot, bytes, size) !=
            cocos2d::BoundedRead::Read ||
        size == 0)
        return 0;
    // Cut inside a slot: loaded as nothing, and kept aside whole instead of
    // being written over by the next save.
    if (size % kSocietyEventSlot != 0) {
        cocos2d::setAsideAsDamaged(path);
        return 0;
    }
    // Counting from the bytes read, not from size, keeps the loop within the buffer when the file
    // is longer than 50 slots.
    const size_t slots = bytes.size() / kSocietyEventSlot;
    uint32_t first = 0;
    bool any = false;
    for (size_t i = 0; i < slots; ++i) {
        const auto* slot = reinterpret_cast<const uint8_t*>(bytes.data()) + i * kSocietyEventSlot;
        // A damaged slot cannot be a record; the others still can. Nor is a
        // slot without a sender (a file of zero bytes, which a crash or a full
        // disk can leave) one: the save never writes one.
        if (readAt<uint16_t>(slot + offsetof(tagRTSocietyEventInfo, textLength)) > kSocietyEventMaxText) continue;
        const size_t senderAt = offsetof(tagRTSocietyEventInfo, sender) + offsetof(tagSocietyChatSender, userId);
        if (readAt<uint32_t>(slot + senderAt) == 0) continue;
        tagRTSocietyEventInfo event;
        std::memcpy(&event, slot, sizeof event);
        // The first kept slot's id is returned, and chatLogon sends it in the logon as the newest
        // event it holds.
        if (!any) first = event.eventId;
        any = true;
        events.push_back(event);
    }
    return first;
}

bool saveSocietyChatHistory(const std::string& path, const std::vector<tagRTSocietyEventInfo>& events)
{
    if (events.empty()) return false;
    std::vector<uint8_t> bytes;
    // The cap comes before sender-0 rows are dropped, so with such rows among the first 50 fewer
    // than 50 rows are written.
    const size_t rows = std::min(events.size(), kSocietyHistorySlots);
    for (size_t i = 0; i < rows; ++i) {
        const tagRTSocietyEventInfo& event = events[i];
        if (event.sender.userId == 0) continue;
        chatPut(bytes, &event, sizeof event);
    }
    // Written aside and moved into place: an interrupted write leaves the old file whole.
    if (cocos2d::AtomicFile::writeWhole(path, bytes.data(), bytes.size())) return true;
    // errno is read at once, before fprintf or strerror can change it.
    const int error = errno;
    std::fprintf(stderr, "society chat: cannot write the history %s (%s): the events shown are not kept\n",
                 path.c_str(), std::strerror(error));
    return false;
}
