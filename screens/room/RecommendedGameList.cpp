/*
 * Keeps the recommended games as entries of a server record plus the card node drawing it, fed by
 * onMessage from four sub-messages. A mutex guards _entries, but every callback (buildCard,
 * removeCard, layout, showCounts) runs with the lock released. At most kMaxSingles entries are
 * kept, and the oldest goes first. Readers get copies of the entries.
 */
#include "screens/room/RecommendedGameList.h"

#include "session/RoomCatalogue.h"

#include <algorithm>

namespace room {

bool RecommendedGameList::onMessage(uint16_t sub, const uint8_t* body, size_t size)
{
    RecommendedGameUpdate update;
    // Messages the reader does not parse are refused here, before the switch.
    if (!readRecommendedGames(sub, body, size, update)) return false;
    switch (sub) {
    case kSubRecommendedOne: addOrUpdate(update.records.front()); break;
    case kSubRecommendedAll: replaceAll(update.records); break;
    case kSubRecommendedCounts: applyCounts(update.counts); break;
    case kSubRecommendedRemove: remove(update.tableId); break;
    default: return false;
    }
    return true;
}

void RecommendedGameList::addOrUpdate(const RecommendedGameRecord& record)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A known table only gets its record replaced: no card rebuild and no layout.
        for (Entry& entry : _entries) {
            if (entry.record.tableId != record.tableId) continue;
            entry.record = record; // the card stays as it is, in its place
            return;
        }
    }
    // The card is built outside the lock, since buildCard is a caller's callback.
    Entry added{record, buildCard ? buildCard(record) : nullptr};
    cocos2d::Node* dropped = nullptr;
    bool drop = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _entries.push_back(added);
        // Adding one entry past the cap drops exactly one, the front, which is the oldest added.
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
    // Entries without a card are dropped without anything to remove.
    for (const Entry& entry : _entries)
        if (entry.card) cards.push_back(entry.card);
    _entries.clear();
    return cards;
}

void RecommendedGameList::replaceAll(const std::vector<RecommendedGameRecord>& records)
{
    // The old cards are removed before any new card is built.
    for (cocos2d::Node* card : takeAll())
        if (removeCard) removeCard(card);
    for (const RecommendedGameRecord& record : records) {
        Entry entry{record, buildCard ? buildCard(record) : nullptr};
        std::lock_guard<std::mutex> lock(_mutex);
        _entries.push_back(entry);
    }
    if (layout) layout();
}

void RecommendedGameList::applyCounts(const std::vector<RecommendedGameCounts>& counts)
{
    for (const RecommendedGameCounts& table : counts) {
        // showCounts gets a copy of the updated entry, made under the lock, so the callback runs
        // unlocked. Tables not in the list are skipped.
        Entry changed;
        bool listed = false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            for (Entry& entry : _entries) {
                if (entry.record.tableId != table.tableId) continue;
                entry.record.watchers = table.watchers;
                entry.record.betStage = table.betStage;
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
    // Unlike replaceAll and remove, clearing asks for no layout.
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

// On a miss the out-parameter is left untouched.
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

} // namespace room
