#pragma once
// The recommended games of the arena and the wealth room (room main 10): up
// to ten running games the server suggests watching, each shown as a card in
// the pairing view. The list keeps the records in arrival order with the card
// of each; the room builds, removes and lays out the cards through the
// hooks. The list's mutex guards the array only: hooks run outside it.
//
// Also the server's system message (1000/1), read here apart from its effects.

#include "session/RoomCatalogue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace cocos2d {
class Node;
}

#pragma pack(push, 1)
// One recommended game, 73 bytes.
struct RecommendedGameRecord {
    uint16_t tableId;
    uint32_t userId[2];
    char16_t nickname[2][11];
    uint8_t dan[2];
    uint16_t faceId[2];
    uint8_t memberLevel[2];
    uint32_t customFaceVersion[2]; // 0: stock avatar
    uint16_t watchers;
    uint8_t betStage; // 0 first stage, 1 second stage, 2 betting closed
};
// Sub 3: the watcher count and betting stage of one table, 5 bytes.
struct RecommendedGameCounts {
    uint16_t tableId;
    uint16_t watchers;
    uint8_t betStage;
};
// Main 1000 sub 1 up to its text.
struct SystemMessageHead {
    uint16_t flags;
    uint16_t unused1;
    uint16_t tableId;
    uint16_t count1;
    uint16_t unused2;
    uint16_t count2;
};
#pragma pack(pop)

static_assert(sizeof(RecommendedGameRecord) == 73, "RecommendedGameRecord is 73 bytes");
static_assert(offsetof(RecommendedGameRecord, userId) == 2, "user ids at 2");
static_assert(offsetof(RecommendedGameRecord, nickname) == 10, "nicknames at 10");
static_assert(offsetof(RecommendedGameRecord, dan) == 54, "dans at 54");
static_assert(offsetof(RecommendedGameRecord, faceId) == 56, "faces at 56");
static_assert(offsetof(RecommendedGameRecord, memberLevel) == 60, "member levels at 60");
static_assert(offsetof(RecommendedGameRecord, customFaceVersion) == 62, "face versions at 62");
static_assert(offsetof(RecommendedGameRecord, watchers) == 70, "watchers at 70");
static_assert(offsetof(RecommendedGameRecord, betStage) == 72, "bet stage at 72");
static_assert(sizeof(RecommendedGameCounts) == 5, "RecommendedGameCounts is 5 bytes");
static_assert(offsetof(RecommendedGameCounts, betStage) == 4, "bet stage at 4");
static_assert(sizeof(SystemMessageHead) == 12, "SystemMessageHead is 12 bytes");
static_assert(offsetof(SystemMessageHead, tableId) == 4, "table at 4");
static_assert(offsetof(SystemMessageHead, count1) == 6, "count 1 at 6");
static_assert(offsetof(SystemMessageHead, count2) == 10, "count 2 at 10");

namespace room {

// "竞猜第一阶段", "竞猜第二阶段", "竞猜截止投注"; empty for other stages.
std::u16string betStageText(uint8_t stage);
// The nickname of player 0 or 1, read with its bound.
std::u16string recommendedNickname(const RecommendedGameRecord& record, int player);

// The recommended-games view: its inner area grows past 600 so that every
// card of a long whole list can be scrolled to; card i sits in two columns
// (x 260 or 780) in rows 120 apart from the top.
float recommendedInnerHeight(size_t cards);
float recommendedCardX(size_t index);
float recommendedCardY(size_t index, size_t cards);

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
    void replaceAll(const uint8_t* body, size_t count);
    void applyCounts(const uint8_t* body, size_t count);
    void remove(uint16_t tableId);
    std::vector<cocos2d::Node*> takeAll();

    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
};

// A system message's parts; false for a body of the wrong size (at least 13
// bytes and exactly 12 + 2 x (count 1 + count 2)). The text stops at its NUL
// or after count 1 + count 2 units.
struct SystemMessage {
    uint16_t flags = 0;
    uint16_t tableId = 0;
    std::u16string text;
};
bool readSystemMessage(const uint8_t* body, size_t size, SystemMessage& message);

enum : uint16_t {
    kSystemFlagHall = 0x0001,
    kSystemFlagPopup = 0x0002,
    kSystemFlagLeave = 0x0100,
    kSystemFlagCloseTable = 0x0200,
    kSystemFlagClose = 0x0400,
};

} // namespace room
