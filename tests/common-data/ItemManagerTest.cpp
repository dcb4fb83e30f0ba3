/*
 * Tests ItemManager's static image-name rules and the tables it loads from enciphered CSV files.
 * The ItemTables fixture sets the shared KeySettings data key to kTestKey. table() writes each
 * table, XXTEA-enciphered with that same key, into an item_tables folder and returns its path for
 * the load calls. TearDown reloads the settings from the key file. The loaded tables exercise
 * quoted fields, short rows, duplicate ids, scans in ascending id order, collection sets resolved
 * through the unique-item table, and failed loads that keep the previous maps.
 */
#include "common/ItemManager.h"
#include "common/KeySettings.h"
#include "common/XXTEA.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The same sixteen characters go to the settings as DataFileKey and into xxteaEncrypt, so the
// manager can read the tables only with the key the settings hold.
const std::string kTestKey = "0123456789abcdef";

class ItemTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Replaces every setting in the shared singleton, so TearDown has to reload the key file
        // for later tests.
        KeySettings::getInstance()->loadFromText("DataFileKey=" + kTestKey);
        _dir = std::filesystem::absolute("item_tables");
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { KeySettings::getInstance()->loadFromFile(KeySettings::kFileName); }

    // Tables are always enciphered.
    std::string table(const std::string& name, const std::string& text)
    {
        size_t length = 0;
        // The cipher buffer belongs to the caller, hence the std::free below; length receives the
        // cipher size, which is not taken to equal text.size().
        unsigned char* cipher =
            xxteaEncrypt(reinterpret_cast<const unsigned char*>(text.data()), text.size(), kTestKey, &length);
        const std::string path = (_dir / name).string();
        // Binary mode keeps the cipher bytes unaltered; the temporary stream closes, and so
        // flushes, before the path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(cipher), std::streamsize(length));
        std::free(cipher);
        return path;
    }

    std::string uniqueItems()
    {
        // Ids pack MainType in the top byte, SubType in the next and SubID in the low 16 bits:
        // 67239946 is 0x0402000A, which is main 4, sub 2, SubID 10. The fifth card row repeats
        // that id, and the title row stops after ItemName.
        return table("unique_item_info.csv",
                     "UniqueID,MainType,SubType,SubID,ItemName,Description,MainTypeInfo,SubTypeInfo\r\n"
                     "16842753,1,1,1,金币,\"gold, the currency\",宝物,货币\r\n"
                     "67239946,4,2,10,card 10,,收藏,套装2\r\n" // 0x0402000A
                     "67239947,4,2,11,card 11,,收藏,套装2\r\n"
                     "67239948,4,2,12,card 12,,收藏,套装2\r\n"
                     "67239946,4,2,10,duplicate,,,\r\n"
                     "67305477,4,3,5,card 5 of set 3,,,\r\n" // 0x04030005
                     "67174405,4,1,5,card 5 of set 1,,,\r\n" // 0x04010005: lower id
                     "84279301,5,6,5,property 5,,,\r\n" // 0x05060005
                     "50397215,3,1,31,title 31\r\n" // 0x0301001F, short row
                     "100663297,6,0,65537,wide SubID,,,\r\n"); // SubID keeps its low 16 bits
    }

    // Shared by every test of the fixture; a table written under an existing name overwrites the
    // file.
    std::filesystem::path _dir;
};

} // namespace

TEST(ItemManagerNames, ItemPictures)
{
    const struct {
        uint32_t id;
        const char* name;
        float scale;
    } cases[] = {
        {ItemManager::kGold, "treasure_1.png", 1.0f},
        {ItemManager::kSilver, "treasure_2.png", 1.0f},
        {0x02000003, "character_3.png", 1.0f},
        {0x0302001E, "game_title_30.png", 1.0f},
        {0x04020005, "collection_5.png", 0.45f},
        {0x0505FFFF, "property_65535.png", 0.6f},
        {0x06000007, "society_7.png", 1.0f},
        {0x07FFFFFF, "present_65535.png", 1.0f},
        {0x00FFFFFF, "", 1.0f},
        {0x08000000, "", 1.0f},
        {0xFF000001, "", 1.0f},
    };
    for (const auto& c : cases) {
        // In these cases the top byte picks the picture family (1 treasure, 2 character, 3 game
        // title, 4 collection, 5 property, 6 society, 7 present) and the low 16 bits give the
        // number, so 0x0505FFFF gives property_65535. Top bytes 0, 8 and above give an empty name;
        // collections scale to 0.45, properties to 0.6, and everything else to 1.
        EXPECT_EQ(ItemManager::getItemImageName(c.id), c.name) << std::hex << c.id;
        EXPECT_FLOAT_EQ(ItemManager::getItemImageScale(c.id), c.scale) << std::hex << c.id;
    }
}

TEST(ItemManagerNames, NumberedPictures)
{
    // Characters run from 0 to 7, game titles up to 30 and societies up to 7; one past each limit
    // gives an empty name.
    EXPECT_EQ(ItemManager::getCharacterImageName(0), "character_0.png");
    EXPECT_EQ(ItemManager::getCharacterImageName(7), "character_7.png");
    EXPECT_EQ(ItemManager::getCharacterImageName(8), "");
    EXPECT_EQ(ItemManager::getGameTitleImageName(30), "game_title_30.png");
    EXPECT_EQ(ItemManager::getGameTitleImageName(31), "");
    EXPECT_EQ(ItemManager::getSocietyImageName(7), "society_7.png");
    EXPECT_EQ(ItemManager::getSocietyImageName(8), "");
    // Property numbers 95 and 96 map onto pictures 93 and 94, while 93 and 97 keep their own
    // numbers.
    EXPECT_EQ(ItemManager::getPropertyImageName(95), "property_93.png");
    EXPECT_EQ(ItemManager::getPropertyImageName(96), "property_94.png");
    EXPECT_EQ(ItemManager::getPropertyImageName(97), "property_97.png");
    EXPECT_EQ(ItemManager::getPropertyImageName(93), "property_93.png");
}

TEST_F(ItemTables, UniqueItemsAndLookups)
{
    ItemManager items;
    ASSERT_TRUE(items.loadUniqueItems(uniqueItems()));

    const tagUniqueItemInfo* gold = items.getItemInfo(ItemManager::kGold);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->mainType, 1);
    EXPECT_EQ(gold->itemName, "金币");
    // The quoted field keeps its inner comma and loses its quotes.
    EXPECT_EQ(gold->description, "gold, the currency");
    EXPECT_EQ(gold->subTypeInfo, "货币");

    EXPECT_EQ(items.getItemInfo(0x0402000A)->itemName, "card 10") << "first of two equal ids stays";
    EXPECT_EQ(items.getItemInfo(0x12345678), nullptr);

    const tagUniqueItemInfo* shortRow = items.getItemInfo(0x0301001F);
    ASSERT_NE(shortRow, nullptr);
    EXPECT_EQ(shortRow->description, "") << "missing column reads empty";
    // The SubID column holds 65537, which is 0x10001; the 16-bit subId keeps the low part, 1.
    EXPECT_EQ(items.getItemInfo(0x06000001)->subId, 1) << "kept to the field's width";

    // Scans run in ascending id order.
    EXPECT_EQ(items.findCollectionItem(5)->uniqueId, 0x04010005u);
    EXPECT_EQ(items.findPropertyItem(5)->uniqueId, 0x05060005u);
    EXPECT_EQ(items.findGameTitleItem(31)->uniqueId, 0x0301001Fu);
    // Rows with SubID 5 exist under main types 4 and 5, yet nothing is found, so each scan is
    // limited to its own main type.
    EXPECT_EQ(items.findGameTitleItem(5), nullptr);
    EXPECT_EQ(items.findPropertyItem(10), nullptr);
}

TEST_F(ItemTables, CollectionSets)
{
    ItemManager items;
    ASSERT_TRUE(items.loadUniqueItems(uniqueItems()));
    // Set 2 holds 3 items with SubIDs 10 to 12, and its quoted SourceDescription keeps its comma;
    // the row for set 3 stops after ItemIDEnd.
    ASSERT_TRUE(items.loadCollectionTypes(
        table("collection_type_info.csv",
              "SubTypeID,ItemCounts,ItemIDBegin,ItemIDEnd,Source,Color,Name,SourceDescription,Gold,Silver,Experience,"
              "Loveliness,Popularity\r\n"
              "2,3,10,12,1,4,四季,\"商店, 活动\",100,2000,30,4,5\r\n"
              "3,1,5,5\r\n")));

    const tagCollectionTypeInfo* set = items.getCollectionTypeInfo(2);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->name, "四季");
    EXPECT_EQ(set->sourceDescription, "商店, 活动");
    EXPECT_EQ(set->silver, 2000u);
    EXPECT_EQ(set->popularity, 5u);
    EXPECT_EQ(items.getCollectionTypeInfo(3)->gold, 0u) << "missing column reads 0";

    EXPECT_EQ(items.getCollectionItemCount(2), 3);
    // An unknown set id gives -1 rather than 0.
    EXPECT_EQ(items.getCollectionItemCount(99), -1);
    EXPECT_EQ(items.getCollectionItem(2, 0)->uniqueId, 0x0402000Au);
    EXPECT_EQ(items.getCollectionItem(2, 2)->uniqueId, 0x0402000Cu);
    EXPECT_EQ(items.getCollectionItem(2, 3), nullptr);
    EXPECT_EQ(items.getCollectionItem(99, 0), nullptr);
    // Set 3 gives 0x04030005 and not the lower 0x04010005, so the set id selects the SubType byte
    // of the collection id; for set 2, index 3 lies past its ItemCounts of 3.
    EXPECT_EQ(items.getCollectionItem(3, 0)->uniqueId, 0x04030005u);
}

TEST_F(ItemTables, UnusableFilesKeepThePreviousMaps)
{
    ItemManager items;
    ASSERT_TRUE(items.loadUniqueItems(uniqueItems()));
    EXPECT_FALSE(items.loadUniqueItems(table("header_only.csv", "UniqueID,MainType\r\n")));
    EXPECT_FALSE(items.loadUniqueItems((_dir / "missing.csv").string()));
    // A blank line straight after the header fails the whole load rather than being skipped, even
    // though a data row follows it.
    EXPECT_FALSE(items.loadUniqueItems(table("blank_first.csv", "UniqueID\r\n\r\n1\r\n")));
    // Gold is still found after three failed loads, so a failure leaves the earlier map in place.
    EXPECT_NE(items.getItemInfo(ItemManager::kGold), nullptr);

    // A new table replaces the old one entirely.
    ASSERT_TRUE(items.loadUniqueItems(table("new.csv", "UniqueID,ItemName\r\n7,seven\r\n")));
    EXPECT_EQ(items.getItemInfo(ItemManager::kGold), nullptr);
    EXPECT_EQ(items.getItemInfo(7)->itemName, "seven");

    ASSERT_TRUE(items.loadPropertyTypes(
        table("property_type_info.csv", "ItemTypeID,ItemCounts,Name\r\n5,24,道具\r\n5,1,dup\r\n")));
    // Property types are keyed by ItemTypeID, and the first of two equal ids stays, as with unique
    // items.
    ASSERT_EQ(items.getPropertyTypes().size(), 1u);
    EXPECT_EQ(items.getPropertyTypes().at(5).name, "道具");
    EXPECT_EQ(items.getPropertyTypes().at(5).itemCounts, 24);
}
