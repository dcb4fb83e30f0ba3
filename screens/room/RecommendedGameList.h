#pragma once
// The recommended games of the arena and the wealth room (room main 10): up
// to ten running games the server suggests watching, each shown as a card in
// the pairing view. The list keeps the records (session/RecommendedGameRecords.h)
// in arrival order with the card of each; the pairing view builds, removes and
// lays out the cards through the hooks. The list's mutex guards the array
// only: hooks run outside it.

#include "session/RecommendedGameRecords.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace cocos2d {
class Node;
}

namespace room {

class RecommendedGameList {
public:
    static constexpr size_t kMaxSingles = 10;

    struct Entry {
        RecommendedGameRecord record;
        cocos2d::Node* card = nullptr;
    };

    // Makes the card of a new entry (may give null); removes a card from the
    // screen; shows the counts of sub 3 on a card; places every card.
    std::function<cocos2d::Node*(const RecommendedGameRecord&)> buildCard;
    std::function<void(cocos2d::Node*)> removeCard;
    std::function<void(const Entry&)> showCounts;
    std::function<void()> layout;

    // A room message of main 10; false when its sub or size is refused (the
    // list is then untouched).
    bool onMessage(uint16_t sub, const uint8_t* body, size_t size);
    // Every card removed, the list emptied.
    void clear();

    size_t size() const;
    std::vector<Entry> entries() const;
    // False when that table is not listed.
    bool find(uint16_t tableId, Entry& entry) const;

private:
    void addOrUpdate(const RecommendedGameRecord& record);
    void replaceAll(const std::vector<RecommendedGameRecord>& records);
    void applyCounts(const std::vector<RecommendedGameCounts>& counts);
    void remove(uint16_t tableId);
    std::vector<cocos2d::Node*> takeAll();

    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
};

} // namespace room
