#pragma once
// The message box's state apart from its widgets: the message list with its
// read rule, the opened message, the claim in flight, the loading flag and
// the bet records (under their own mutex: the stakes list reads them).

#include "features/profile/MessageRecords.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The settings store the read state of broadcast messages lives in.
class IMessageReadStore {
public:
    virtual ~IMessageReadStore() = default;
    virtual bool isMarked(uint32_t messageId) = 0;
    virtual void mark(uint32_t messageId) = 0;
};

// "MessageID_<id>" in the program's settings (UserDefault).
class UserDefaultReadStore : public IMessageReadStore {
public:
    static std::string keyFor(uint32_t messageId) { return "MessageID_" + std::to_string(messageId); }
    bool isMarked(uint32_t messageId) override;
    void mark(uint32_t messageId) override;
};

namespace MessageRules {
// a + b, stopping at the largest 32-bit value.
uint32_t addSaturating(uint32_t a, uint32_t b);
// "系统消息", "玩家消息", "棋社消息", or empty for an unknown kind.
const char* kindName(uint8_t kind);
bool isRead(const tagMessageListItem& item, IMessageReadStore& store);
// At most 99 units, zero-terminated in the 100-unit field.
tagMessageSendRequest replyRequest(uint32_t recipientId, uint32_t ownId, const std::u16string& text);
} // namespace MessageRules

struct MessageAttachment {
    uint32_t itemId = 0;
    uint32_t count = 0;
};

// What the content view shows of the opened message.
struct MessageView {
    uint32_t messageId = 0;
    std::u16string sender;
    std::u16string content;
    bool replyShown = false;
    bool claimShown = false;
    bool claimed = false;
    MessageAttachment slots[4];
};

struct MessageClaimOutcome {
    std::vector<MessageAttachment> awarded; // the non-zero counts, in slot order
    uint32_t gold = 0;
    uint32_t silver = 0;
    bool marksShownMessage = false; // the claimed message is still the one shown
};

class MessageModel {
public:
    explicit MessageModel(IMessageReadStore& store) : _store(store) {}

    // 7/110: false unless whole records. Refills the list; true in `anyUnread` when a row is unread by the server.
    bool takeList(const uint8_t* data, size_t size, bool& anyUnread);
    const std::vector<tagMessageListItem>& items() const { return _items; }
    const tagMessageListItem* findItem(uint32_t messageId) const;
    void clearItems() { _items.clear(); }

    // 7/111: false for a wrong size or a message not in the list. Marks it read.
    bool takeContent(const uint8_t* data, size_t size);
    const MessageView& view() const { return _view; }
    void clearView() { _view = MessageView{}; }

    // The 7/113 request for the shown message remembers its id.
    void claimSent(uint32_t messageId) { _claimedId = messageId; }
    // 7/113: false unless 36 bytes.
    bool takeClaimResult(const uint8_t* data, size_t size, MessageClaimOutcome& outcome);

    // 15/100: false unless whole records.
    bool takeBetRecords(const uint8_t* data, size_t size);
    void clearBetRecords();
    size_t betRecordCount() const;
    std::vector<tagGameBetRecordItem> betRecords() const;

    bool loading = true;

private:
    IMessageReadStore& _store;
    std::vector<tagMessageListItem> _items;
    MessageView _view;
    uint32_t _claimedId = 0;
    mutable std::mutex _betMutex;
    std::vector<tagGameBetRecordItem> _bets;
};
