/*
 * Keeps the collection's state and answers the pages' questions about it. Reply bodies arrive as
 * raw bytes: each take or read method checks the exact size, copies the records out with memcpy,
 * and updates either the owned-card map or the eight redeem counts, which the query methods then
 * read. A card's set and a set's rewards come from the catalogue, either one handed in or a
 * fallback that reads ItemManager::instance. The grid, list and voice helpers are static
 * arithmetic on the layout constants.
 */
#include "features/store/CollectionModel.h"

#include "common/BoundedText.h"
#include "common/ItemManager.h"
#include "common/UserLevel.h"
#include "common/tagGlobalUserData.h"
#include "features/store/StoreModel.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Forwards each lookup to ItemManager::instance and checks it at every call, so every lookup
// returns null while no manager exists instead of dereferencing it.
class ItemManagerCollectionCatalogue : public ICollectionCatalogue {
public:
    const tagCollectionTypeInfo* setInfo(uint8_t setId) const override
    {
        return ItemManager::instance ? ItemManager::instance->getCollectionTypeInfo(setId) : nullptr;
    }
    const tagUniqueItemInfo* cardAt(uint8_t setId, uint16_t index) const override
    {
        return ItemManager::instance ? ItemManager::instance->getCollectionItem(setId, index) : nullptr;
    }
    const tagUniqueItemInfo* findCard(uint16_t cardId) const override
    {
        return ItemManager::instance ? ItemManager::instance->findCollectionItem(cardId) : nullptr;
    }
    const tagUniqueItemInfo* itemInfo(uint32_t itemId) const override
    {
        return ItemManager::instance ? ItemManager::instance->getItemInfo(itemId) : nullptr;
    }
};

// Callers index the redeem counts with setId - 1, so 0 must be rejected here or it would read one
// slot before the array.
bool isSetId(unsigned setId)
{
    return setId >= 1 && setId <= CollectionModel::kSetCount;
}

// The sum is taken in unsigned int so it cannot wrap, then clamped to kMaxCount: 65,000 + 1,000
// gives 66,000 and returns 65,535.
uint16_t addCountSaturated(uint16_t count, uint16_t more)
{
    const unsigned sum = unsigned(count) + more;
    return sum > CollectionModel::kMaxCount ? CollectionModel::kMaxCount : uint16_t(sum);
}

} // namespace

// One function-local static holds no state of its own and is shared by every model without a
// catalogue.
const ICollectionCatalogue& itemManagerCatalogue()
{
    static const ItemManagerCollectionCatalogue catalogue;
    return catalogue;
}

// A null _catalogue means the program's catalogue, so setCatalogue(nullptr) returns a model to it.
const ICollectionCatalogue& CollectionModel::catalogue() const
{
    return _catalogue ? *_catalogue : itemManagerCatalogue();
}

// ---- replies ----

bool CollectionModel::takeCardList(const uint8_t* data, uint16_t size)
{
    // The body must be a whole number of records; an empty body passes the check and leaves no
    // cards.
    if (size % sizeof(tagItemUserDataItem) != 0) return false;
    // The map is cleared only after the size check, so a bad body keeps the old map.
    _cards.clear();
    for (size_t offset = 0; offset < size; offset += sizeof(tagItemUserDataItem)) {
        tagItemUserDataItem record;
        // memcpy rather than a cast, because the byte buffer carries no alignment for the record
        // type.
        std::memcpy(&record, data + offset, sizeof record);
        _cards.emplace(record.cardId, record); // a repeated card keeps its first record
    }
    return true;
}

bool CollectionModel::takeSetStates(const uint8_t* data, uint16_t size)
{
    if (size != sizeof(tagCollectionSetStates)) return false;
    // The body holds two parallel arrays: setIds[i] names the set whose count is counts[i]. Ids
    // {3, 0, ...} with counts {2, 5, ...} give set 3 a count of 2 and skip the 0.
    uint16_t setIds[kSetCount];
    uint16_t counts[kSetCount];
    std::memcpy(setIds, data + offsetof(tagCollectionSetStates, setIds), sizeof setIds);
    std::memcpy(counts, data + offsetof(tagCollectionSetStates, redeemCounts), sizeof counts);
    // Every count is zeroed first, so a set the body does not name reads 0 afterwards.
    _redeemCounts.fill(0);
    for (int i = 0; i < kSetCount; ++i)
        if (isSetId(setIds[i])) _redeemCounts[setIds[i] - 1] = counts[i];
    return true;
}

bool CollectionModel::takeRedeemResult(const uint8_t* data, uint16_t size, tagCollectionRedeemResult& result)
{
    if (size != sizeof result) return false;
    std::memcpy(&result, data, sizeof result);
    const uint8_t setId = result.setId;
    // The result is copied out before this check, so the caller still gets the rewards for a set
    // id outside 1..8, while the counts and cards stay untouched.
    if (!isSetId(setId)) return true;
    _redeemCounts[setId - 1] = addCountSaturated(_redeemCounts[setId - 1], 1);
    // Each owned card whose catalogue set is this set loses one copy. Cards the catalogue does not
    // know map to set 0 and are never touched.
    for (auto it = _cards.begin(); it != _cards.end();) {
        if (setOfCard(it->first) != setId) {
            ++it;
            continue;
        }
        // An entry already at 0 leaves too rather than wrapping to 65,535.
        if (it->second.count <= 1) {
            // erase hands back the next iterator, which keeps the walk valid while it removes
            // entries; owns() turns false for the removed card.
            it = _cards.erase(it);
        } else {
            --it->second.count;
            ++it;
        }
    }
    return true;
}

bool CollectionModel::readRedeemFailure(const uint8_t* data, uint16_t size, std::u16string& text)
{
    if (size != sizeof(tagCollectionRedeemFailure)) return false;
    // The message field is read through boundedText with a bound of 32, and only an empty result
    // falls back to the fixed failure text.
    text = boundedText(data + offsetof(tagCollectionRedeemFailure, message), 32);
    if (text.empty()) text = u"兑换失败!";
    return true;
}

bool CollectionModel::takeCardGained(const uint8_t* data, uint16_t size)
{
    tagItemUserDataItem record;
    if (size != sizeof record) return false;
    std::memcpy(&record, data, sizeof record);
    // A gained record adds its count to any held copies, saturating, rather than replacing the
    // entry as the list reply does.
    addCard(record.cardId, record.count);
    return true;
}

void CollectionModel::addCard(uint16_t cardId, uint16_t count)
{
    auto found = _cards.find(cardId);
    if (found == _cards.end()) {
        // A new card starts at the given count, even 0; owns() is then true while cardCount reads
        // 0.
        _cards.emplace(cardId, tagItemUserDataItem{cardId, count});
    } else {
        found->second.count = addCountSaturated(found->second.count, count);
    }
}

// ---- the player's rewards ----

bool CollectionModel::applyRedeemReward(tagGlobalUserData& user, const tagCollectionRedeemResult& result)
{
    // Gold and silver are added only when above 0; the other three are added whenever non-zero.
    if (result.gold > 0) user.gold = StoreModel::addSaturated(user.gold, uint64_t(result.gold));
    if (result.silver > 0) user.silver = StoreModel::addSaturated(user.silver, uint64_t(result.silver));
    bool levelledUp = false;
    if (result.experience != 0) {
        // The level is read before and after the addition, so crossing one boundary or several at
        // once reports true.
        const uint32_t before = levelFromExperience(user.experience);
        user.experience = StoreModel::addSaturated(user.experience, result.experience);
        levelledUp = levelFromExperience(user.experience) > before;
    }
    if (result.popularity != 0) user.prestige = StoreModel::addSaturated(user.prestige, result.popularity);
    if (result.loveliness != 0) user.charm = StoreModel::addSaturated(user.charm, result.loveliness);
    return levelledUp;
}

std::vector<CollectionModel::Reward> CollectionModel::awardItems(const tagCollectionRedeemResult& result)
{
    std::vector<Reward> items;
    const int32_t gold = result.gold;
    const int32_t silver = result.silver;
    // The popup uses the same tests as applyRedeemReward: gold and silver only when above 0, the
    // rest when non-zero.
    if (gold > 0) items.push_back({kGoldItem, gold});
    if (silver > 0) items.push_back({kSilverItem, silver});
    if (result.experience != 0) items.push_back({kExperienceItem, result.experience});
    if (result.popularity != 0) items.push_back({kPopularityItem, result.popularity});
    if (result.loveliness != 0) items.push_back({kLovelinessItem, result.loveliness});
    return items;
}

// ---- state ----

uint16_t CollectionModel::cardCount(uint16_t cardId) const
{
    const auto found = _cards.find(cardId);
    return found == _cards.end() ? 0 : found->second.count;
}

uint16_t CollectionModel::redeemCount(uint8_t setId) const
{
    return isSetId(setId) ? _redeemCounts[setId - 1] : 0;
}

bool CollectionModel::selectSet(uint8_t setId)
{
    if (!isSetId(setId)) return false;
    _selectedSet = setId;
    return true;
}

uint8_t CollectionModel::setOfCard(uint16_t cardId) const
{
    // The catalogue item's subType is taken as the set id; an unknown card gives 0, which matches
    // no set in 1..8.
    const tagUniqueItemInfo* item = catalogue().findCard(cardId);
    return item ? item->subType : 0;
}

std::vector<const tagUniqueItemInfo*> CollectionModel::cardsOf(uint8_t setId) const
{
    std::vector<const tagUniqueItemInfo*> cards;
    // A set without a row has no cards; its entry is never read.
    if (!catalogue().setInfo(setId)) return cards;
    // Indexes upward until the catalogue returns null; the 0xFFFF test stops the loop before the
    // uint16_t index would wrap to 0 and repeat the set.
    for (uint16_t index = 0;; ++index) {
        const tagUniqueItemInfo* card = catalogue().cardAt(setId, index);
        if (!card || index == 0xFFFF) break;
        cards.push_back(card);
    }
    return cards;
}

int CollectionModel::ownedCount(uint8_t setId) const
{
    int owned = 0;
    // Walks the whole map and asks the catalogue for each card's set, so the cost grows with all
    // owned cards, not just this set's.
    for (const auto& entry : _cards)
        if (entry.second.count > 0 && setOfCard(entry.first) == setId) ++owned;
    return owned;
}

bool CollectionModel::isCollected(uint16_t cardId, uint8_t setId) const
{
    // Once a set has been redeemed, every card of it reads as collected, even after
    // takeRedeemResult removed its last copies.
    return owns(cardId) || redeemCount(setId) > 0;
}

std::vector<CollectionModel::Reward> CollectionModel::rewardList(uint8_t setId) const
{
    std::vector<Reward> rewards;
    const tagCollectionTypeInfo* set = catalogue().setInfo(setId);
    if (!set) return rewards;
    // Rewards are pushed in table order and only the fifth, popularity, checks kMaxRewards, so
    // with all five present popularity is the one left out.
    if (set->gold > 0) rewards.push_back({kGoldItem, set->gold});
    if (set->silver > 0) rewards.push_back({kSilverItem, set->silver});
    if (set->experience != 0) rewards.push_back({kExperienceItem, set->experience});
    if (set->loveliness > 0) rewards.push_back({kLovelinessItem, set->loveliness});
    if (set->popularity > 0 && rewards.size() < kMaxRewards) rewards.push_back({kPopularityItem, set->popularity});
    return rewards;
}

bool CollectionModel::isComplete(uint8_t setId) const
{
    // A set with no catalogue row or no cards gives an empty list, so it counts as complete.
    for (const tagUniqueItemInfo* card : cardsOf(setId))
        if (!owns(card->subId)) return false;
    return true;
}

// ---- layout ----

float CollectionModel::cardViewHeight(int cardCount)
{
    // Integer division runs before the float conversion: 12 cards give 2 rows, 2 × 212 + 198 =
    // 622; 3 cards give 0 rows, 198, raised to the 410 minimum.
    const float rows = float(std::max(cardCount, 0) / kCardColumns);
    return std::max(kCardViewMinHeight, rows * 212 + 198);
}

CollectionModel::GridPoint CollectionModel::cardPosition(int index, float viewHeight)
{
    // Columns are 150 apart from x = 67; rows step down 212 from 99 below the top. Index 7 in a
    // 622-high view is column 2, row 1, which gives (367, 311).
    const int column = index % kCardColumns;
    const int row = index / kCardColumns;
    return {150.0f * float(column) + 67, viewHeight - 99 - 212.0f * float(row)};
}

float CollectionModel::setListPercent(uint8_t setId)
{
    // Set 1 gives (1 − 0/7) × 100 = 100, set 8 gives (1 − 7/7) × 100 = 0, and set 4 gives about
    // 57.1.
    return (1.0f - float(setId - 1) / 7.0f) * 100.0f;
}

uint16_t CollectionModel::voiceSound(uint16_t cardId, uint16_t itemIdBegin)
{
    // Counted in ints, so a card below the set's first id cannot wrap to a far sound.
    const int sound = int(kFirstVoiceSound) + int(cardId) - int(itemIdBegin);
    // The sound is clamped to 47..55: with itemIdBegin 300, card 302 gives 49 and card 320 gives
    // 67, clamped to 55.
    return uint16_t(std::min(std::max(sound, int(kFirstVoiceSound)), int(kLastVoiceSound)));
}

CollectionModel::TagTarget CollectionModel::tagTarget(int tag)
{
    // Checked from the top down: 10000 and above is a set tab, 1..9999 a card, and 0 or negative
    // nothing.
    if (tag >= kSetTabTagBase) return TagTarget::setTab;
    if (tag >= 1) return TagTarget::card;
    return TagTarget::none;
}
