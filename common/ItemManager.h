#pragma once
// The item catalogue: names and descriptions of every item id, the card-set
// and property-type tables, and the picture names of items.
//
// Item id: bits 24..31 main type (1 treasure, 2 character, 3 game title,
// 4 collection card, 5 usable item, 6 society item, 7 present), bits 16..23
// sub type, bits 0..15 number within the sub type.

#include <cstdint>
#include <map>
#include <string>

struct tagUniqueItemInfo {
    uint32_t uniqueId = 0;
    uint8_t mainType = 0;
    uint8_t subType = 0;
    uint16_t subId = 0;
    std::string itemName;
    std::string description;
    std::string mainTypeInfo;
    std::string subTypeInfo;
};

struct tagCollectionTypeInfo {
    uint16_t subTypeId = 0;
    uint16_t itemCounts = 0;
    uint16_t itemIdBegin = 0;
    uint16_t itemIdEnd = 0;
    uint16_t source = 0;
    uint16_t color = 0;
    std::string name;
    std::string sourceDescription;
    uint32_t gold = 0;
    uint32_t silver = 0;
    uint32_t experience = 0;
    uint32_t loveliness = 0;
    uint32_t popularity = 0;
};

struct tagPropertyTypeInfo {
    uint16_t itemTypeId = 0;
    uint16_t itemCounts = 0;
    uint16_t itemIdBegin = 0;
    uint16_t itemIdEnd = 0;
    uint16_t source = 0;
    uint16_t color = 0;
    std::string name;
    std::string sourceDescription;
};

class ItemManager {
public:
    static constexpr uint32_t kGold = 0x01010001;
    static constexpr uint32_t kSilver = 0x01010002;

    static constexpr const char* kUniqueItemFile = "unique_item_info.csv";
    static constexpr const char* kCollectionTypeFile = "collection_type_info.csv";
    static constexpr const char* kPropertyTypeFile = "property_type_info.csv";

    // The one instance, set by the shell, which owns it.
    static ItemManager* instance;

    ItemManager() = default;
    ItemManager(const ItemManager&) = delete;
    ItemManager& operator=(const ItemManager&) = delete;
    ~ItemManager();

    // Each reads its enciphered table and replaces its map; a missing file or
    // one without a data row answers false and keeps the previous map. Of two
    // rows with the same key the first stays.
    bool loadUniqueItems(const std::string& fileName = kUniqueItemFile);
    bool loadCollectionTypes(const std::string& fileName = kCollectionTypeFile);
    bool loadPropertyTypes(const std::string& fileName = kPropertyTypeFile);

    const tagUniqueItemInfo* getItemInfo(uint32_t itemId) const;
    const tagCollectionTypeInfo* getCollectionTypeInfo(uint16_t subType) const;
    // -1 for a set that is not in the table.
    int getCollectionItemCount(uint16_t subType) const;
    // Card `index` of a set, or null past its last card or for an unknown set.
    const tagUniqueItemInfo* getCollectionItem(uint16_t subType, uint16_t index) const;
    // First item, in ascending id order, of main type 4 / 5 / 3 with this SubID.
    const tagUniqueItemInfo* findCollectionItem(uint16_t number) const;
    const tagUniqueItemInfo* findPropertyItem(uint16_t number) const;
    const tagUniqueItemInfo* findGameTitleItem(uint16_t number) const;

    const std::map<uint32_t, tagPropertyTypeInfo>& getPropertyTypes() const { return _propertyTypes; }

    // Picture names (sprite frames); no table needed.
    static std::string getItemImageName(uint32_t itemId);
    static float getItemImageScale(uint32_t itemId);
    static std::string getCharacterImageName(uint16_t n);
    static std::string getGameTitleImageName(uint8_t n);
    static std::string getSocietyImageName(uint16_t n);
    static std::string getPropertyImageName(uint16_t n);

private:
    const tagUniqueItemInfo* findByMainType(uint8_t mainType, uint16_t number) const;

    std::map<uint32_t, tagUniqueItemInfo> _uniqueItems;
    std::map<uint32_t, tagCollectionTypeInfo> _collectionTypes;
    std::map<uint32_t, tagPropertyTypeInfo> _propertyTypes;
};
