// The packaged data files: each parses through the program's own readers, and
// the catalogue, cards, pictures, names and filter agree with each other.

#include "ResourceTestSupport.h"

#include "common/CSVParser.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace {

// A new fixture is built for each test. TearDown destroys the FileUtils singleton, so every test
// starts from fresh search paths.
class TableResources : public ::testing::Test {
protected:
    void SetUp() override { restest::useBuiltResources(); }
    void TearDown() override { cocos2d::FileUtils::destroyInstance(); }

    // Rows after the header as column -> text.
    std::vector<std::map<std::string, std::string>> table(const std::string& name)
    {
        CSVParser parser;
        // This is EXPECT, not ASSERT: a failed parse still returns whatever rows the parser holds,
        // so the caller's size checks report it too.
        EXPECT_TRUE(parser.parse(name, true)) << name << ": " << parser.getError();
        parser.setHeader();
        std::vector<std::map<std::string, std::string>> rows;
        // Row 0 is the header, so data starts at 1. A column a row lacks is left out of its map,
        // not stored empty, and at() on it throws, which gtest reports as a failure.
        for (size_t r = 1; r < parser.getRows().size(); ++r) {
            std::map<std::string, std::string> row;
            for (const auto& column : parser.getHeader())
                if (const std::string* v = parser.getRows()[r].find(column)) row[column] = *v;
            rows.push_back(row);
        }
        return rows;
    }
};

// Counts UTF-8 code points: every byte that is not a continuation byte (10xxxxxx) starts one. For
// example, "ab" followed by one three-byte character is 5 bytes but 3 units.
size_t units(const std::string& utf8)
{
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

TEST_F(TableResources, EveryEncipheredTableParses)
{
    // Each line reads "source destination mode". Lines with fewer than three fields, lines
    // starting with '#', and lines whose mode is not enc are skipped.
    std::istringstream list(restest::readFile(restest::sourceRoot() + "/data/tables.txt"));
    std::string line;
    int tables = 0;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string src, dst, mode;
        if (!(fields >> src >> dst >> mode) || src[0] == '#' || mode != "enc") continue;
        // Record containers are binary: their own tests read them.
        if (dst.size() > 3 && dst.compare(dst.size() - 3, 3, ".cm") == 0) continue;
        // The whole path: tables in set folders share their names with nothing on the search paths.
        const std::string& name = dst;
        EXPECT_GE(table(name).size(), 1u) << name << " has no data row";
        ++tables;
    }
    // At least 29 enciphered tables must have been found.
    EXPECT_GE(tables, 29);
    // These pages are read by bare name through the search paths. Each page needs a title row of
    // Type 0 plus at least one more row.
    for (int page = 1; page <= 24; ++page) {
        const auto rows = table("introduction_" + std::to_string(page) + ".csv");
        ASSERT_GE(rows.size(), 2u) << page;
        EXPECT_EQ(rows[0].at("Type"), "0") << "page " << page << " starts with its title";
    }
}

TEST_F(TableResources, TheSocietyLevelsAreTwentyRisingRows)
{
    const auto rows = table("society_level.csv");
    // Exactly 20 rows, whose SocietyLevel runs 1 to 20 in row order.
    ASSERT_EQ(rows.size(), 20u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("SocietyLevel"), std::to_string(i + 1));
        // The rising check starts at level 3, which is compared with level 2. Level 2 is never
        // compared with level 1.
        if (i < 2) continue;
        for (const char* column : {"MaxMember", "EffectiveMember", "NeedHonor", "NeedMember", "CostFund"})
            EXPECT_GT(std::stoul(rows[i].at(column)), std::stoul(rows[i - 1].at(column))) << column << " " << i;
    }
}

TEST_F(TableResources, CatalogueCardsAndPicturesAgree)
{
    std::set<std::string> itemFrames;
    for (const auto& e : restest::atlasEntries())
        if (e.group == "item" || e.group == "collection") itemFrames.insert(e.name);
    // Indexed by MainType. Main is asserted to lie in 1..7, so the empty prefix at index 0 is
    // never used.
    const char* prefixes[] = {"",          "treasure_", "character_", "game_title_", "collection_",
                              "property_", "society_",  "present_"};
    std::map<uint32_t, std::map<std::string, std::string>> items;
    for (const auto& row : table("unique_item_info.csv")) {
        const uint32_t id = uint32_t(std::stoul(row.at("UniqueID")));
        ASSERT_TRUE(items.emplace(id, row).second) << "repeated id " << id;
        // UniqueID packs MainType into the top byte, SubType into the next byte and SubID into the
        // low 16 bits. For example, 0x04020017 gives main 4, sub 2 and number 23.
        const uint32_t main = id >> 24, sub = (id >> 16) & 0xFF, number = id & 0xFFFF;
        ASSERT_GE(main, 1u);
        ASSERT_LE(main, 7u);
        EXPECT_EQ(row.at("MainType"), std::to_string(main));
        EXPECT_EQ(row.at("SubType"), std::to_string(sub));
        EXPECT_EQ(row.at("SubID"), std::to_string(number));
        EXPECT_FALSE(row.at("ItemName").empty());
        // The picture number is normally the item number. Two main-type-5 numbers borrow the
        // pictures of other numbers.
        uint32_t shown = number;
        if (main == 5 && number == 95) shown = 93;
        if (main == 5 && number == 96) shown = 94;
        // For example, main 3 with number 7 looks for "game_title_7.png".
        EXPECT_TRUE(itemFrames.count(prefixes[main] + std::to_string(shown) + ".png")) << "no picture for item " << id;
        if (main == 3 && number >= 23 && number <= 30) {
            EXPECT_EQ(sub, 2u) << "ranking titles are limited titles";
        }
    }
    const auto sets = table("collection_type_info.csv");
    ASSERT_EQ(sets.size(), 8u);
    std::set<int> cards;
    for (const auto& set : sets) {
        // Each set row names its sub type, its colour and an inclusive range of card numbers.
        const int sub = std::stoi(set.at("SubTypeID")), count = std::stoi(set.at("ItemCounts"));
        const int begin = std::stoi(set.at("ItemIDBegin")), end = std::stoi(set.at("ItemIDEnd"));
        // The range is inclusive: cards 10 to 18 make 9 cards.
        EXPECT_EQ(end - begin + 1, count) << "set " << sub;
        EXPECT_TRUE(itemFrames.count("card_bg" + set.at("Color") + ".png")) << "set " << sub;
        EXPECT_TRUE(itemFrames.count("item_type_" + std::to_string(sub) + "_normal.png"));
        for (int n = begin; n <= end; ++n) {
            // The shared set catches any card that sits in two ranges.
            EXPECT_TRUE(cards.insert(n).second) << "card " << n << " in two sets";
            // Each card rebuilds the packed id with main type 4. For example, set 3, card 12 is
            // 0x0403000C.
            EXPECT_TRUE(items.count(0x04000000u | uint32_t(sub) << 16 | uint32_t(n)))
                << "card " << n << " not in the catalogue";
        }
        if (sub == 8) {
            EXPECT_EQ(count, 9) << "set 8 plays voice1..voice9";
        }
    }
    // The eight sets together hold 79 different card numbers.
    EXPECT_EQ(cards.size(), 79u);
    EXPECT_EQ(table("property_type_info.csv").size(), 5u);
}

// Pictures with a name drawn into them: the name is the one the screens
// write beside them (the bracket page's group tabs, the institutes' buildings
// on the map and the plaques on their sect cards).
TEST_F(TableResources, PicturesSpellTheNamesTheScreensUse)
{
    // Maps a frame name to the text its manifest entry must record. The four group tabs are fixed;
    // both institute pictures get their text from ResourceManager.
    std::map<std::string, std::string> spelled = {
        {"champion_group0.png", "青龙组"},
        {"champion_group1.png", "白虎组"},
        {"champion_group2.png", "朱雀组"},
        {"champion_group3.png", "玄武组"},
    };
    for (int id = 1; id <= 12; ++id) {
        const std::string name = toUtf8String(ResourceManager::getInstituteName(id));
        spelled[ResourceManager::getInstituteInfoImageName(id)] = name;
        // The building picture carries the name minus its trailing suffix. The cut uses the
        // suffix's UTF-8 byte length, not its character count.
        spelled[ResourceManager::getInstituteImageName(id)] = name.substr(0, name.size() - std::string("棋院").size());
    }
    size_t found = 0;
    for (const auto& e : restest::atlasEntries()) {
        const auto name = spelled.find(e.name);
        if (name == spelled.end()) continue;
        ++found;
        EXPECT_EQ(e.str("text"), name->second) << e.where;
    }
    // found counts only the atlas entries named in the map, so a missing or renamed frame leaves
    // it below the map's size.
    EXPECT_EQ(found, spelled.size());
}

TEST_F(TableResources, RandomNicknamesFitAndPassTheFilter)
{
    std::vector<std::string> words;
    // The filter holds words separated by ';'.
    std::stringstream filter(restest::readFile(restest::builtRoot() + "/config/filter.stf"));
    std::string word;
    while (std::getline(filter, word, ';'))
        if (!filter.eof()) words.push_back(word);
    ASSERT_GE(words.size(), 40u);
    for (const auto& w : words) {
        EXPECT_FALSE(w.empty());
        // Every word needs at least one character that is not '*'.
        EXPECT_NE(w.find_first_not_of('*'), std::string::npos);
    }
    std::map<std::string, std::vector<std::string>> lists;
    // Each column is gathered on its own and empty cells are skipped, so the lists may differ in
    // length.
    for (const auto& row : table("name_lib.csv"))
        for (const auto& [column, value] : row)
            if (!value.empty()) lists[column].push_back(value);
    for (const char* column : {"Prefix", "LastName", "BoyName", "GirlName"})
        ASSERT_FALSE(lists[column].empty()) << column;
    // Every prefix, last name and given name from either list is tried. ASSERT stops at the first
    // nickname that fails.
    for (const auto& p : lists["Prefix"])
        for (const auto& l : lists["LastName"])
            for (const char* given : {"BoyName", "GirlName"})
                for (const auto& g : lists[given]) {
                    const std::string nick = p + l + g;
                    // The length is counted in code points through units, not in bytes.
                    ASSERT_GE(units(nick), 2u);
                    ASSERT_LE(units(nick), 10u) << nick;
                    ASSERT_EQ(nick.find(' '), std::string::npos) << nick;
                    // Any filter word appearing anywhere inside the nickname fails it.
                    for (const auto& w : words) ASSERT_EQ(nick.find(w), std::string::npos) << nick << " holds " << w;
                }
}

TEST_F(TableResources, TheTwelveInstitutesAreListedInOrderUnderTheirNames)
{
    const auto rows = table("instituteinfo.csv");
    ASSERT_EQ(rows.size(), 12u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int id = int(i + 1);
        // The columns are checked before at() is called, so a missing column stops the test with a
        // message instead of an exception.
        for (const char* column : {"InstituteID", "Name", "Style", "Info"})
            ASSERT_TRUE(rows[i].count(column)) << column << " in row " << id;
        EXPECT_EQ(rows[i].at("InstituteID"), std::to_string(id));
        // Row i must carry exactly the name ResourceManager gives institute i + 1.
        EXPECT_EQ(rows[i].at("Name"), toUtf8String(ResourceManager::getInstituteName(id)));
        EXPECT_FALSE(rows[i].at("Style").empty()) << id;
        EXPECT_FALSE(rows[i].at("Info").empty()) << id;
    }
}

TEST_F(TableResources, TheArenaHasItsTenLevelsAndTheRankingsTheirElevenTypes)
{
    const auto levels = table("arena_info.csv");
    ASSERT_EQ(levels.size(), 10u);
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].at("Index"), std::to_string(i + 1)) << "rows in level order";
        EXPECT_FALSE(levels[i].at("Name").empty()) << i;
    }
    const auto types = table("rank_list.csv");
    ASSERT_EQ(types.size(), 11u);
    for (size_t i = 0; i < types.size(); ++i) {
        // Rank types count from 0, while arena indexes count from 1.
        EXPECT_EQ(types[i].at("RankType"), std::to_string(i));
        EXPECT_FALSE(types[i].at("Name").empty()) << i;
        EXPECT_FALSE(types[i].at("Description").empty()) << i;
    }
}

TEST_F(TableResources, PackagedServerConfigNamesTheLoopbackServer)
{
    // Read through the search paths set in SetUp. The two entries are version plus one server map.
    const auto config = cocos2d::FileUtils::getInstance()->getValueMapFromFile("serverconfig.conf");
    ASSERT_EQ(config.size(), 2u);
    ASSERT_TRUE(config.count("version"));
    for (const auto& [key, value] : config) {
        if (key == "version") continue;
        // asValueMap expects every entry other than version to be a nested map.
        const auto& server = value.asValueMap();
        EXPECT_EQ(server.at("logon_address").asString(), "127.0.0.1");
        EXPECT_EQ(server.at("status").asString(), "normal");
    }
}

} // namespace
