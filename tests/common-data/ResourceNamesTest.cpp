/*
 * Tests ResourceManager's static name helpers, which turn numbers into picture file names and
 * institute titles and wrap or fall back on out-of-range input. The last test drives the word
 * filter through the shared manager, handing file bytes straight to onWordFilterLoaded, so no file
 * read or frame loop is involved.
 */
#include "common/ResourceManager.h"

#include <gtest/gtest.h>

#include <string>

TEST(ResourceManagerNames, Avatars)
{
    const struct {
        uint16_t face;
        const char* name;
    } cases[] = {
        {0, "avatar_boy_0.png"},  {1, "avatar_boy_1.png"},   {5, "avatar_boy_5.png"},
        {6, "avatar_girl_0.png"}, {11, "avatar_girl_5.png"}, {12, "avatar_boy_0.png"},
        {17, "avatar_boy_5.png"}, {23, "avatar_girl_5.png"}, {65535, "avatar_boy_3.png"},
    };
    for (const auto& c : cases) {
        // Faces cycle every 12: 0 to 5 are boys and 6 to 11 are girls, so 17 gives boy 5, 23 gives
        // girl 5, and 65535 mod 12 is 3, which gives boy 3.
        EXPECT_EQ(ResourceManager::getAvatarImageName(c.face), c.name) << c.face;
    }
}

TEST(ResourceManagerNames, DanBadgesAndSocietyLogos)
{
    EXPECT_EQ(ResourceManager::getDanImageName(1), "dan_1.png");
    EXPECT_EQ(ResourceManager::getDanImageName(9), "dan_9.png");
    // Levels 1 to 9 keep their number, while 0 and anything above 9 fall back to 1.
    EXPECT_EQ(ResourceManager::getDanImageName(0), "dan_1.png");
    EXPECT_EQ(ResourceManager::getDanImageName(10), "dan_1.png");
    EXPECT_EQ(ResourceManager::getDanImageName(255), "dan_1.png");

    const struct {
        unsigned n;
        const char* name;
    } logos[] = {
        {0, "society_logo_01.png"},  {8, "society_logo_09.png"},  {9, "society_logo_10.png"},
        {27, "society_logo_28.png"}, {28, "society_logo_01.png"}, {4294967295u, "society_logo_04.png"},
    };
    for (const auto& c : logos) {
        // Logos 01 to 28 come from n mod 28 plus one, written with two digits: 4294967295 mod 28
        // is 3, which gives 04.
        EXPECT_EQ(ResourceManager::getSocietyLogoName(c.n), c.name) << c.n;
    }
}

TEST(ResourceManagerNames, Institutes)
{
    // Names exist for 1 to 12, and 0 and 13 give an empty string.
    EXPECT_EQ(ResourceManager::getInstituteName(1), u"丽江棋院");
    EXPECT_EQ(ResourceManager::getInstituteName(7), u"宝岛棋院");
    EXPECT_EQ(ResourceManager::getInstituteName(12), u"应天棋院");
    EXPECT_EQ(ResourceManager::getInstituteName(0), u"");
    EXPECT_EQ(ResourceManager::getInstituteName(13), u"");
    EXPECT_EQ(ResourceManager::getInstituteImageName(3), "institute_3.png");
    EXPECT_EQ(ResourceManager::getInstituteInfoImageName(12), "institute_info_12.png");
    // The frame name passes through unchanged.
    EXPECT_EQ(ResourceManager::getFrameName("any_frame.png"), "any_frame.png");
}

TEST(ResourceManagerWordFilter, LoadedFlagAndChecksThroughTheManager)
{
    ResourceManager* resources = ResourceManager::getInstance();
    EXPECT_FALSE(resources->isLoaded());
    // Before any load the manager reports not loaded and forbids nothing.
    EXPECT_TRUE(resources->isTextClean(u"bad")) << "nothing is forbidden before the file is read";

    // An unreadable file still counts as loaded, with an empty filter.
    resources->onWordFilterLoaded(cocos2d::Data());
    EXPECT_TRUE(resources->isLoaded());
    EXPECT_TRUE(resources->isTextClean(u"bad"));

    const std::string file = "bad;坏;";
    cocos2d::Data data;
    data.copy(reinterpret_cast<const unsigned char*>(file.data()), ssize_t(file.size()));
    // A second call replaces the empty filter; here each word, 坏 included, is followed by a ';'.
    resources->onWordFilterLoaded(data);
    EXPECT_FALSE(resources->isTextClean(u"so bad"));
    std::u16string text = u"坏 bad";
    // Each unit of a found word becomes '*' and the space is kept; false means the text was
    // changed.
    EXPECT_FALSE(resources->maskFilteredWords(text));
    EXPECT_EQ(text, u"* ***");
}
