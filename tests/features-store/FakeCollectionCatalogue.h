#pragma once
// A card catalogue made on the spot for the collection's tests. Card ids
// match the generated card art (collection_<id>.png), so screens draw them.

#include "common/ItemManager.h"
#include "features/store/CollectionModel.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace collectiontest {

struct SetRewards {
    uint32_t gold = 0, silver = 0, experience = 0, loveliness = 0, popularity = 0;
};

class FakeCollectionCatalogue : public ICollectionCatalogue {
public:
    // A set of `count` cards from `begin`; the cards in `missing` are left
    // out of the item table, as a catalogue that lacks them.
    void addSet(uint8_t setId, uint16_t begin, uint16_t count, const SetRewards& rewards = {}, uint16_t color = 1,
                const std::set<uint16_t>& missing = {})
    {
        tagCollectionTypeInfo& set = _sets[setId];
        set.subTypeId = setId;
        set.itemCounts = count;
        set.itemIdBegin = begin;
        set.itemIdEnd = uint16_t(begin + count - 1);
        set.color = color;
        set.name = "第" + std::to_string(setId) + "套";
        set.sourceDescription = "来源" + std::to_string(setId);
        set.gold = rewards.gold;
        set.silver = rewards.silver;
        set.experience = rewards.experience;
        set.loveliness = rewards.loveliness;
        set.popularity = rewards.popularity;
        for (uint16_t id = begin; id < begin + count; ++id)
            if (!missing.count(id)) addCard(setId, id);
    }
    // A card whose set has no row in the set table.
    void addCard(uint8_t setId, uint16_t cardId)
    {
        const uint32_t itemId = 0x04000000u | uint32_t(setId) << 16 | cardId;
        tagUniqueItemInfo& item = _items[itemId];
        item.uniqueId = itemId;
        item.mainType = 4;
        item.subType = setId;
        item.subId = cardId;
        item.itemName = "卡" + std::to_string(cardId);
        item.description = "说明" + std::to_string(cardId);
    }

    const tagCollectionTypeInfo* setInfo(uint8_t setId) const override
    {
        const auto found = _sets.find(setId);
        return found == _sets.end() ? nullptr : &found->second;
    }
    const tagUniqueItemInfo* cardAt(uint8_t setId, uint16_t index) const override
    {
        const tagCollectionTypeInfo* set = setInfo(setId);
        if (!set || index >= set->itemCounts) return nullptr;
        return itemInfo(0x04000000u | uint32_t(setId) << 16 | uint16_t(set->itemIdBegin + index));
    }
    const tagUniqueItemInfo* findCard(uint16_t cardId) const override
    {
        for (const auto& entry : _items)
            if (entry.second.subId == cardId) return &entry.second;
        return nullptr;
    }
    const tagUniqueItemInfo* itemInfo(uint32_t itemId) const override
    {
        const auto found = _items.find(itemId);
        return found == _items.end() ? nullptr : &found->second;
    }

private:
    std::map<uint8_t, tagCollectionTypeInfo> _sets;
    std::map<uint32_t, tagUniqueItemInfo> _items;
};

} // namespace collectiontest
