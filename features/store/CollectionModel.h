#pragma once
// The card collection without its widgets: the owned cards, the redeem
// counts of the eight sets, the selected set, the replies of plaza main 12
// and the rules the pages draw by (owned count, collected, rewards, the
// redeem check, the card grid). The panel feeds it the replies and draws it.

#include "features/store/CollectionRecords.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct tagCollectionTypeInfo;
struct tagGlobalUserData;
struct tagUniqueItemInfo;

// What the collection reads of the item catalogue.
class ICollectionCatalogue {
public:
    virtual ~ICollectionCatalogue() = default;
    // The set's row of the set table; null for a set without one.
    virtual const tagCollectionTypeInfo* setInfo(uint8_t setId) const = 0;
    // Card `index` of a set; null past its last card or where the catalogue lacks it.
    virtual const tagUniqueItemInfo* cardAt(uint8_t setId, uint16_t index) const = 0;
    // The catalogue item of a card id; null when no set holds it.
    virtual const tagUniqueItemInfo* findCard(uint16_t cardId) const = 0;
    // Any catalogue item, for the card detail.
    virtual const tagUniqueItemInfo* itemInfo(uint32_t itemId) const = 0;
};

// The program's catalogue (ItemManager::instance, read at every call).
const ICollectionCatalogue& itemManagerCatalogue();

class CollectionModel {
public:
    static constexpr uint8_t kSetCount = 8;
    static constexpr uint8_t kVoiceSet = 8;
    static constexpr uint16_t kMaxCount = 0xFFFF;
    static constexpr size_t kMaxRewards = 4;
    static constexpr uint16_t kFirstVoiceSound = 47;
    static constexpr uint16_t kLastVoiceSound = 55;
    static constexpr int kSetTabTagBase = 10000;
    static constexpr float kCardViewWidth = 734;
    static constexpr float kCardViewMinHeight = 410;
    static constexpr int kCardColumns = 5;

    static constexpr uint32_t kGoldItem = 0x01010001;
    static constexpr uint32_t kSilverItem = 0x01010002;
    static constexpr uint32_t kExperienceItem = 0x02010004;
    static constexpr uint32_t kPopularityItem = 0x02010005;
    static constexpr uint32_t kLovelinessItem = 0x02010006;

    struct Reward {
        uint32_t itemId = 0;
        int64_t amount = 0;
        bool operator==(const Reward& other) const { return itemId == other.itemId && amount == other.amount; }
    };

    explicit CollectionModel(const ICollectionCatalogue* catalogue = nullptr) : _catalogue(catalogue) {}
    // Null: the program's catalogue.
    void setCatalogue(const ICollectionCatalogue* catalogue) { _catalogue = catalogue; }
    const ICollectionCatalogue& catalogue() const;

    // The replies: false, and nothing changed, for a body of the wrong size.
    // 400: replaces the owned cards; of two records of one card the first stays.
    bool takeCardList(const uint8_t* data, uint16_t size);
    // 401: the redeem counts; set ids outside 1..8 are skipped.
    bool takeSetStates(const uint8_t* data, uint16_t size);
    // 403: the set's redeem count rises and each of its owned cards is
    // lowered by one; the result is handed back for the player's counters.
    bool takeRedeemResult(const uint8_t* data, uint16_t size, tagCollectionRedeemResult& result);
    // 404: the server's text, or "兑换失败!" when it is empty.
    static bool readRedeemFailure(const uint8_t* data, uint16_t size, std::u16string& text);
    // 405: count more of a card.
    bool takeCardGained(const uint8_t* data, uint16_t size);
    // Counts never wrap: they stop at 65,535.
    void addCard(uint16_t cardId, uint16_t count = 1);

    // A redemption's rewards on the player's counters (each stops at the
    // largest 32-bit value); true when the experience raised his level.
    static bool applyRedeemReward(tagGlobalUserData& user, const tagCollectionRedeemResult& result);
    // What the reward popup lists, in the order gold, silver, experience,
    // popularity, loveliness.
    static std::vector<Reward> awardItems(const tagCollectionRedeemResult& result);

    const std::map<uint16_t, tagItemUserDataItem>& cards() const { return _cards; }
    bool owns(uint16_t cardId) const { return _cards.count(cardId) != 0; }
    // 0 for a card not in the map.
    uint16_t cardCount(uint16_t cardId) const;
    // 0 for a set outside 1..8.
    uint16_t redeemCount(uint8_t setId) const;

    uint8_t selectedSet() const { return _selectedSet; }
    // False, and nothing changed, outside 1..8.
    bool selectSet(uint8_t setId);
    void resetSelection() { _selectedSet = kSetCount; }

    // The cards of a set in index order, up to the first the catalogue lacks.
    std::vector<const tagUniqueItemInfo*> cardsOf(uint8_t setId) const;
    // Owned entries of the set with a count above 0.
    int ownedCount(uint8_t setId) const;
    // In the map (whatever its count) or its set was redeemed.
    bool isCollected(uint16_t cardId, uint8_t setId) const;
    // At most four of the set's rewards, in the order of the reward table
    // (gold, silver, experience, loveliness, popularity).
    std::vector<Reward> rewardList(uint8_t setId) const;
    // Every card of the set is in the map, whatever its count.
    bool isComplete(uint8_t setId) const;

    // The card grid: the card view's height for n cards and card i's centre.
    static float cardViewHeight(int cardCount);
    struct GridPoint {
        float x = 0;
        float y = 0;
    };
    static GridPoint cardPosition(int index, float viewHeight);
    // Where the set list stands for a set: set 8 at the top (100), set 1 at the bottom (0).
    static float setListPercent(uint8_t setId);
    // The voice of a card of set 8, kept within the voice sounds 47..55.
    static uint16_t voiceSound(uint16_t cardId, uint16_t itemIdBegin);

    enum class TagTarget { none, setTab, card };
    // Buttons are told apart by tag: 10000 + N the tab of set N, 1..9999 a card.
    static TagTarget tagTarget(int tag);

private:
    // Set of a card id by the catalogue; 0 when unknown.
    uint8_t setOfCard(uint16_t cardId) const;

    const ICollectionCatalogue* _catalogue = nullptr;
    std::map<uint16_t, tagItemUserDataItem> _cards;
    std::array<uint16_t, kSetCount> _redeemCounts{};
    uint8_t _selectedSet = kSetCount;
};
