/*
 * Turns raw reply buffers into the message box's data, apart from its widgets. takeList replaces
 * the message records. takeContent marks one message read and builds the MessageView of what is
 * shown. takeClaimResult totals the rewards and marks the shown message claimed only when it
 * matches the id stored by claimSent. takeBetRecords appends bet records under their mutex. Under
 * the read rule in MessageRules, kinds 1 and 3 keep their read state in the store, and kinds 0 and
 * 2 keep it in the record's read byte.
 */
#include "features/profile/MessageModel.h"

#include "common/BoundedText.h"
#include "common/ItemManager.h"
#include "engine/platform/UserDefault.h"

#include <cstring>
#include <limits>

namespace MessageRules {

uint32_t addSaturating(uint32_t a, uint32_t b)
{
    const uint32_t most = std::numeric_limits<uint32_t>::max();
    // The headroom is checked before adding so the sum never wraps: 4294967290 + 10 gives
    // 4294967295, while 5 + 10 gives 15.
    return b > most - a ? most : a + b;
}

const char* kindName(uint8_t kind)
{
    switch (kind) {
    case 0:
    case 1: return "系统消息";
    case 2: return "玩家消息";
    case 3: return "棋社消息";
    default: return "";
    }
}

bool isRead(const tagMessageListItem& item, IMessageReadStore& store)
{
    // Kinds 0 and 2 trust the server's read byte. Kinds 1 and 3 ask the store, which takeContent
    // marks when they are opened. Any other kind reads as unread.
    switch (item.kind) {
    case 0:
    case 2: return item.read != 0;
    case 1:
    case 3: return store.isMarked(item.messageId);
    default: return false;
    }
}

tagMessageSendRequest replyRequest(uint32_t recipientId, uint32_t ownId, const std::u16string& text)
{
    tagMessageSendRequest request{};
    request.kind = 2;
    request.recipientId = recipientId;
    request.userId = ownId;
    request.reserved = 0;
    // The text is written through the field's byte offset inside the request.
    storeBoundedText(reinterpret_cast<uint8_t*>(&request) + offsetof(tagMessageSendRequest, text), 100, text);
    return request;
}

} // namespace MessageRules

bool MessageModel::takeList(const uint8_t* data, size_t size, bool& anyUnread)
{
    anyUnread = false;
    // A size that splits a record is rejected before the old list is cleared, so a bad reply keeps
    // the previous rows; zero bytes with a null pointer make an empty list.
    if (size % sizeof(tagMessageListItem) != 0 || (size != 0 && !data)) return false;
    _items.clear();
    for (size_t offset = 0; offset < size; offset += sizeof(tagMessageListItem)) {
        tagMessageListItem item;
        std::memcpy(&item, data + offset, sizeof item);
        // anyUnread looks only at the read byte, so kinds 1 and 3 count as unread here even when
        // the store has them marked.
        if (item.read == 0) anyUnread = true;
        _items.push_back(item);
    }
    // An empty reply leaves loading set; the panel's one-second timer is then what clears it.
    if (!_items.empty()) loading = false;
    return true;
}

const tagMessageListItem* MessageModel::findItem(uint32_t messageId) const
{
    for (const tagMessageListItem& item : _items)
        if (item.messageId == messageId) return &item;
    return nullptr;
}

bool MessageModel::takeContent(const uint8_t* data, size_t size)
{
    tagMessageContent record;
    // Only exact-size buffers are taken, and the message must already be in the list, so content
    // arriving after the list was cleared is refused.
    if (size != sizeof record || !data) return false;
    std::memcpy(&record, data, sizeof record);
    tagMessageListItem* row = nullptr;
    for (tagMessageListItem& item : _items)
        if (item.messageId == record.messageId) {
            row = &item;
            break;
        }
    if (!row) return false;

    // Kinds 1 and 3 are marked in the store as well as by the read byte, because isRead asks the
    // store for them.
    if (row->kind == 1 || row->kind == 3) _store.mark(row->messageId);
    row->read = 1;

    MessageView view;
    view.messageId = record.messageId;
    view.content = fieldText(record, offsetof(tagMessageContent, content), 100);
    const std::u16string sender = fieldText(record, offsetof(tagMessageContent, sender), 17);
    // Player messages show only the sender and the reply button. They return before any attachment
    // field is read.
    if (row->kind == 2) {
        view.replyShown = true;
        view.sender = sender;
        _view = view;
        return true;
    }
    // Kind 3 shows its sender, while kinds 0 and 1 leave it empty.
    if (row->kind == 3) view.sender = sender;
    // A zero first id means no attachments. Otherwise each of the four slots copies its id, and a
    // slot with id 0 keeps count 0.
    if (record.itemIds[0] != 0) {
        view.claimShown = true;
        for (int slot = 0; slot < 4; ++slot) {
            view.slots[slot].itemId = record.itemIds[slot];
            view.slots[slot].count = record.itemIds[slot] ? record.itemCounts[slot] : 0;
        }
        view.claimed = record.claimed != 0;
    }
    _view = view;
    return true;
}

bool MessageModel::takeClaimResult(const uint8_t* data, size_t size, MessageClaimOutcome& outcome)
{
    outcome = MessageClaimOutcome{};
    tagMessageClaimResult result;
    if (size != sizeof result || !data) return false;
    std::memcpy(&result, data, sizeof result);
    // Slots are read in order up to the first zero id: ids {5, 0, 7, 0} yield only slot 0.
    for (int slot = 0; slot < 4 && result.itemIds[slot] != 0; ++slot) {
        const uint32_t id = result.itemIds[slot];
        const uint32_t count = result.itemCounts[slot];
        if (count != 0) outcome.awarded.push_back(MessageAttachment{id, count});
        // The catalogue's ids decide: silver shares gold's sub type, so the sub type cannot.
        if (id == ItemManager::kGold) outcome.gold = MessageRules::addSaturating(outcome.gold, count);
        if (id == ItemManager::kSilver) outcome.silver = MessageRules::addSaturating(outcome.silver, count);
    }
    // The result names no message: only the one the claim was sent for may turn "已领".
    outcome.marksShownMessage = _claimedId != 0 && _view.messageId == _claimedId;
    if (outcome.marksShownMessage) _view.claimed = true;
    // The remembered id is cleared on every result, so a second result for the same claim marks
    // nothing.
    _claimedId = 0;
    return true;
}

bool MessageModel::takeBetRecords(const uint8_t* data, size_t size)
{
    if (size % sizeof(tagGameBetRecordItem) != 0 || (size != 0 && !data)) return false;
    // An empty batch is accepted but leaves loading unchanged.
    if (size == 0) return true;
    loading = false;
    std::lock_guard<std::mutex> lock(_betMutex);
    for (size_t offset = 0; offset < size; offset += sizeof(tagGameBetRecordItem)) {
        tagGameBetRecordItem record;
        std::memcpy(&record, data + offset, sizeof record);
        _bets.push_back(record);
    }
    return true;
}

void MessageModel::clearBetRecords()
{
    std::lock_guard<std::mutex> lock(_betMutex);
    _bets.clear();
}

size_t MessageModel::betRecordCount() const
{
    std::lock_guard<std::mutex> lock(_betMutex);
    return _bets.size();
}

std::vector<tagGameBetRecordItem> MessageModel::betRecords() const
{
    std::lock_guard<std::mutex> lock(_betMutex);
    // Returns a copy, so callers can walk it without holding the lock.
    return _bets;
}
