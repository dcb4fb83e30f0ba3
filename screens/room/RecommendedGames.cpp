/*
 * Turns room main 10 messages into the recommended-games list and gives the positions of its
 * cards; it also reads the system message body. onMessage checks each body's size against the
 * packed record sizes, copies the bytes into records and passes them to one of four private
 * updates. Each update changes _entries under _mutex, then calls buildCard, removeCard, showCounts
 * or layout only after the lock is released, so a hook may read the list back through size,
 * entries or find without waiting on the mutex. The free functions give the two-column position of
 * card i.
 */
#include "screens/room/RecommendedGames.h"

#include "common/BoundedText.h"

#include <algorithm>
#include <cstring>

namespace room {

std::u16string betStageText(uint8_t stage)
{
    switch (stage) {
    case 0: return u"竞猜第一阶段";
    case 1: return u"竞猜第二阶段";
    case 2: return u"竞猜截止投注";
    default: return u"";
    }
}

std::u16string recommendedNickname(const RecommendedGameRecord& record, int player)
{
    // player & 1 keeps any player number on one of the two 11-unit name slots: player 1 starts 22
    // bytes past the nickname field, and player 2 falls back to player 0.
    const size_t offset = offsetof(RecommendedGameRecord, nickname) + size_t(player & 1) * 11 * sizeof(char16_t);
    return fieldText(record, offset, 11);
}

float recommendedInnerHeight(size_t cards)
{
    // Rounds up to whole rows of two: 5 cards give 3 rows and 360, so the floor of 600 holds; 11
    // cards give 6 rows and 720.
    const size_t rows = (cards + 1) / 2;
    return std::max(600.0f, 120.0f * float(rows));
}

float recommendedCardX(size_t index)
{
    return index % 2 == 0 ? 260.0f : 780.0f;
}

float recommendedCardY(size_t index, size_t cards)
{
    // Counts down from the top so the first row sits highest: with 10 cards the height is 600,
    // card 0 is at y 540 and card 9 (row 4) is at 60.
    return recommendedInnerHeight(cards) - 60.0f - float(index / 2) * 120.0f;
}

bool RecommendedGameList::onMessage(uint16_t sub, const uint8_t* body, size_t size)
{
    constexpr size_t record = sizeof(RecommendedGameRecord);
    constexpr size_t counts = sizeof(RecommendedGameCounts);
    switch (sub) {
    case kSubRecommendedOne: {
        if (size != record) return false;
        RecommendedGameRecord one;
        std::memcpy(&one, body, record);
        addOrUpdate(one);
        return true;
    }
    case kSubRecommendedAll:
        // An empty body or a partial record is refused; 146 bytes are two 73-byte records.
        if (size < record || size % record != 0) return false;
        replaceAll(body, size / record);
        return true;
    case kSubRecommendedCounts:
        if (size < counts || size % counts != 0) return false;
        applyCounts(body, size / counts);
        return true;
    case kSubRecommendedRemove: {
        if (size != 2) return false;
        uint16_t table;
        // The table id is taken in the machine's byte order, as the records are.
        std::memcpy(&table, body, 2);
        remove(table);
        return true;
    }
    default: return false;
    }
}

void RecommendedGameList::addOrUpdate(const RecommendedGameRecord& record)
{
    {
        // A table already listed only gets its new record: no card is built and no hook runs, not
        // even layout.
        std::lock_guard<std::mutex> lock(_mutex);
        for (Entry& entry : _entries) {
            if (entry.record.tableId != record.tableId) continue;
            entry.record = record; // the card stays as it is, in its place
            return;
        }
    }
    // buildCard runs between the two locks, so the mutex is not held while the hook works.
    Entry added{record, buildCard ? buildCard(record) : nullptr};
    cocos2d::Node* dropped = nullptr;
    bool drop = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _entries.push_back(added);
        // The cap applies on this path only: an eleventh single add drops the front entry, which
        // is the oldest arrival, together with its card.
        if (_entries.size() > kMaxSingles) {
            dropped = _entries.front().card;
            _entries.erase(_entries.begin());
            drop = true;
        }
    }
    if (drop && dropped && removeCard) removeCard(dropped);
    if (layout) layout();
}

std::vector<cocos2d::Node*> RecommendedGameList::takeAll()
{
    std::vector<cocos2d::Node*> cards;
    std::lock_guard<std::mutex> lock(_mutex);
    for (const Entry& entry : _entries)
        if (entry.card) cards.push_back(entry.card);
    _entries.clear();
    return cards;
}

void RecommendedGameList::replaceAll(const uint8_t* body, size_t count)
{
    // Old cards go first, then each record gets its own entry and card; this path keeps every
    // record sent, so the list may grow past kMaxSingles.
    for (cocos2d::Node* card : takeAll())
        if (removeCard) removeCard(card);
    for (size_t i = 0; i < count; ++i) {
        Entry entry;
        std::memcpy(&entry.record, body + i * sizeof(RecommendedGameRecord), sizeof entry.record);
        entry.card = buildCard ? buildCard(entry.record) : nullptr;
        // The lock is taken once per record so that buildCard runs outside it.
        std::lock_guard<std::mutex> lock(_mutex);
        _entries.push_back(entry);
    }
    if (layout) layout();
}

void RecommendedGameList::applyCounts(const uint8_t* body, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        RecommendedGameCounts counts;
        std::memcpy(&counts, body + i * sizeof counts, sizeof counts);
        Entry changed;
        bool listed = false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            for (Entry& entry : _entries) {
                // Only the first entry of the table changes, and a table not listed is skipped;
                // the hook gets a copy taken under the lock. No layout follows, since no card
                // moves.
                if (entry.record.tableId != counts.tableId) continue;
                entry.record.watchers = counts.watchers;
                entry.record.betStage = counts.betStage;
                changed = entry;
                listed = true;
                break;
            }
        }
        if (listed && showCounts) showCounts(changed);
    }
}

void RecommendedGameList::remove(uint16_t tableId)
{
    cocos2d::Node* card = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto found = std::find_if(_entries.begin(), _entries.end(),
                                  [tableId](const Entry& entry) { return entry.record.tableId == tableId; });
        if (found != _entries.end()) {
            card = found->card;
            _entries.erase(found);
        }
    }
    if (card && removeCard) removeCard(card);
    // layout runs even when the table was not listed.
    if (layout) layout();
}

void RecommendedGameList::clear()
{
    // Unlike remove, clearing calls no layout.
    for (cocos2d::Node* card : takeAll())
        if (removeCard) removeCard(card);
}

size_t RecommendedGameList::size() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _entries.size();
}

std::vector<RecommendedGameList::Entry> RecommendedGameList::entries() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _entries;
}

bool RecommendedGameList::find(uint16_t tableId, Entry& entry) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (const Entry& listed : _entries) {
        if (listed.record.tableId != tableId) continue;
        entry = listed;
        return true;
    }
    return false;
}

bool readSystemMessage(const uint8_t* body, size_t size, SystemMessage& message)
{
    if (!body || size < sizeof(SystemMessageHead) + 1) return false;
    SystemMessageHead head;
    std::memcpy(&head, body, sizeof head);
    // The counts are added in size_t so two large 16-bit counts cannot wrap: count 1 = 3 and count
    // 2 = 2 give 5 units and need exactly 22 bytes.
    const size_t units = size_t(head.count1) + head.count2;
    if (size != sizeof head + 2 * units) return false;
    message.flags = head.flags;
    message.tableId = head.tableId;
    message.text = boundedText(body + sizeof head, units);
    return true;
}

} // namespace room
