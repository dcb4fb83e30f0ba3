/*
 * Fills three maps from CSV tables and answers item lookups on them, and builds sprite-frame names
 * from item ids without any table. loadTable reads the rows, turns each row after the first into a
 * record with a per-table maker and keys it by one of its fields. Lookups hand out pointers into
 * these maps, which stay valid only until that map's next successful load clears it. Card lookups
 * read the set table and then the unique-item table, so both must be loaded for them to answer.
 */
#include "common/ItemManager.h"

#include "common/CSVParser.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"

#include <cstdlib>

// Cleared by the destructor only when it still points at the instance being destroyed.
ItemManager* ItemManager::instance = nullptr;

namespace {

// Integer columns keep the low bits that fit their field; a missing column
// reads 0.
uint32_t integerField(const cocos2d::ValueMap& row, const char* column)
{
    const auto it = row.find(column);
    if (it == row.end()) {
        return 0;
    }
    const std::string text = it->second.asString();
    // Text is parsed as base 10 and non-numeric text reads 0; callers then narrow, so "70000" in a
    // 16-bit column keeps 70000 - 65536 = 4464.
    return uint32_t(std::strtoll(text.c_str(), nullptr, 10));
}

std::string textField(const cocos2d::ValueMap& row, const char* column)
{
    const auto it = row.find(column);
    // A missing column reads as an empty string, the same as an empty cell.
    return it == row.end() ? std::string() : it->second.asString();
}

tagUniqueItemInfo uniqueItemFrom(const cocos2d::ValueMap& row)
{
    // Fields are copied as the row states them; mainType, subType and subId are not checked
    // against the bits of uniqueId.
    tagUniqueItemInfo info;
    info.uniqueId = integerField(row, "UniqueID");
    info.mainType = uint8_t(integerField(row, "MainType"));
    info.subType = uint8_t(integerField(row, "SubType"));
    info.subId = uint16_t(integerField(row, "SubID"));
    info.itemName = textField(row, "ItemName");
    info.description = textField(row, "Description");
    info.mainTypeInfo = textField(row, "MainTypeInfo");
    info.subTypeInfo = textField(row, "SubTypeInfo");
    return info;
}

// The columns the card-set and property-type tables share.
template <class TypeInfo>
void readTypeRange(TypeInfo& info, const cocos2d::ValueMap& row)
{
    // Both type records have these same field names, which is all the template needs.
    info.itemCounts = uint16_t(integerField(row, "ItemCounts"));
    info.itemIdBegin = uint16_t(integerField(row, "ItemIDBegin"));
    info.itemIdEnd = uint16_t(integerField(row, "ItemIDEnd"));
    info.source = uint16_t(integerField(row, "Source"));
    info.color = uint16_t(integerField(row, "Color"));
    info.name = textField(row, "Name");
    info.sourceDescription = textField(row, "SourceDescription");
}

tagCollectionTypeInfo collectionTypeFrom(const cocos2d::ValueMap& row)
{
    tagCollectionTypeInfo info;
    info.subTypeId = uint16_t(integerField(row, "SubTypeID"));
    readTypeRange(info, row);
    // These columns keep all 32 bits.
    info.gold = integerField(row, "Gold");
    info.silver = integerField(row, "Silver");
    info.experience = integerField(row, "Experience");
    info.loveliness = integerField(row, "Loveliness");
    info.popularity = integerField(row, "Popularity");
    return info;
}

tagPropertyTypeInfo propertyTypeFrom(const cocos2d::ValueMap& row)
{
    tagPropertyTypeInfo info;
    info.itemTypeId = uint16_t(integerField(row, "ItemTypeID"));
    readTypeRange(info, row);
    return info;
}

// Shared by the three loaders: the map is replaced only when the file holds
// at least one data row.
template <class Record, class MakeRecord, class KeyOf>
bool loadTable(const std::string& fileName, std::map<uint32_t, Record>& map, MakeRecord make, KeyOf keyOf)
{
    if (!cocos2d::FileUtils::getInstance()->isFileExist(fileName)) {
        return false;
    }
    cocos2d::ValueVector rows;
    loadCSVFile(fileName, rows, true);
    // The loop below starts at row 1, so row 0 never becomes a record and a file needs at least
    // two rows to count as loaded.
    if (rows.size() < 2) {
        return false;
    }
    // Cleared only after the checks above pass, so a failed load leaves the old map and its
    // pointers untouched.
    map.clear();
    for (size_t i = 1; i < rows.size(); ++i) {
        Record record = make(rows[i].asValueMap());
        const uint32_t key = keyOf(record);
        // emplace does not overwrite an existing key.
        map.emplace(key, std::move(record)); // the first of two equal keys stays
    }
    return true;
}

std::string numberedName(const char* prefix, unsigned n)
{
    // ("property_", 12) gives "property_12.png"; the number is written in decimal.
    return prefix + std::to_string(n) + ".png";
}

} // namespace

ItemManager::~ItemManager()
{
    if (instance == this) {
        instance = nullptr;
    }
}

bool ItemManager::loadUniqueItems(const std::string& fileName)
{
    return loadTable(fileName, _uniqueItems, uniqueItemFrom, [](const tagUniqueItemInfo& r) { return r.uniqueId; });
}

bool ItemManager::loadCollectionTypes(const std::string& fileName)
{
    return loadTable(fileName, _collectionTypes, collectionTypeFrom,
                     [](const tagCollectionTypeInfo& r) { return uint32_t(r.subTypeId); });
}

bool ItemManager::loadPropertyTypes(const std::string& fileName)
{
    return loadTable(fileName, _propertyTypes, propertyTypeFrom,
                     [](const tagPropertyTypeInfo& r) { return uint32_t(r.itemTypeId); });
}

const tagUniqueItemInfo* ItemManager::getItemInfo(uint32_t itemId) const
{
    const auto it = _uniqueItems.find(itemId);
    return it == _uniqueItems.end() ? nullptr : &it->second;
}

const tagCollectionTypeInfo* ItemManager::getCollectionTypeInfo(uint16_t subType) const
{
    const auto it = _collectionTypes.find(subType);
    return it == _collectionTypes.end() ? nullptr : &it->second;
}

// -1 for an unknown set keeps it apart from a known set with zero cards.
int ItemManager::getCollectionItemCount(uint16_t subType) const
{
    const tagCollectionTypeInfo* set = getCollectionTypeInfo(subType);
    return set ? int(set->itemCounts) : -1;
}

const tagUniqueItemInfo* ItemManager::getCollectionItem(uint16_t subType, uint16_t index) const
{
    const tagCollectionTypeInfo* set = getCollectionTypeInfo(subType);
    if (!set || index >= set->itemCounts) {
        return nullptr;
    }
    // Main type 4, the set's low 8 bits as sub type, and the card number wrapped to 16 bits; set 3
    // with itemIdBegin 10 and index 2 gives 0x04000000 | 0x030000 | 12 = 0x0403000C.
    const uint32_t itemId = 0x04000000u | uint32_t(subType & 0xFF) << 16 | ((set->itemIdBegin + index) & 0xFFFFu);
    return getItemInfo(itemId);
}

const tagUniqueItemInfo* ItemManager::findByMainType(uint8_t mainType, uint16_t number) const
{
    // Linear scan in ascending id order; the first match wins, even if later items share the
    // number.
    for (const auto& entry : _uniqueItems) {
        if (entry.second.mainType == mainType && entry.second.subId == number) {
            return &entry.second;
        }
    }
    return nullptr;
}

const tagUniqueItemInfo* ItemManager::findCollectionItem(uint16_t number) const
{
    return findByMainType(4, number);
}

const tagUniqueItemInfo* ItemManager::findPropertyItem(uint16_t number) const
{
    return findByMainType(5, number);
}

const tagUniqueItemInfo* ItemManager::findGameTitleItem(uint16_t number) const
{
    return findByMainType(3, number);
}

std::string ItemManager::getItemImageName(uint32_t itemId)
{
    static const char* const kPrefixes[8] = {nullptr,       "treasure_", "character_", "game_title_",
                                             "collection_", "property_", "society_",   "present_"};
    // Keeps itemId >> 24 within 1..7, so the null first prefix is never used; 0x05010003 gives
    // "property_3.png", and the sub type is not part of the name.
    if (itemId < 0x01000000u || itemId > 0x07FFFFFFu) {
        return std::string();
    }
    return numberedName(kPrefixes[itemId >> 24], itemId & 0xFFFFu);
}

float ItemManager::getItemImageScale(uint32_t itemId)
{
    // Cards and usable items are drawn smaller; every other main type, including ids out of range,
    // keeps full size.
    switch (itemId >> 24) {
    case 4: return 0.45f;
    case 5: return 0.6f;
    default: return 1.0f;
    }
}

std::string ItemManager::getCharacterImageName(uint16_t n)
{
    // Both bounds are inclusive, so 0 through 7 have a picture name.
    return n <= 7 ? numberedName("character_", n) : std::string();
}

std::string ItemManager::getGameTitleImageName(uint8_t n)
{
    return n <= 30 ? numberedName("game_title_", n) : std::string();
}

std::string ItemManager::getSocietyImageName(uint16_t n)
{
    return n <= 7 ? numberedName("society_", n) : std::string();
}

std::string ItemManager::getPropertyImageName(uint16_t n)
{
    // Numbers 95 and 96 reuse the pictures of 93 and 94; no upper bound is checked here.
    const unsigned shown = n == 95 ? 93 : n == 96 ? 94 : n;
    return numberedName("property_", shown);
}
