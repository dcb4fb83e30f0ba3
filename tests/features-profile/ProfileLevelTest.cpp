// The level and its progress from the experience, up to the largest count.

#include "features/profile/ProfileRules.h"

#include <gtest/gtest.h>

#include <string>

// The cases fit a span of 100 × level: level 1 covers 0 to 99, level 2 covers 100 to 299, and
// level 5 starts at 1000. The text is progress/span, and the percent is rounded down, so 199 of
// 200 gives 99.
TEST(ProfileLevelTest, LevelProgressAndBarFromExperience)
{
    struct Case {
        uint32_t experience;
        uint32_t level;
        std::string text;
        int percent;
    };
    const Case cases[] = {
        {0, 1, "0/100", 0},   {99, 1, "99/100", 99}, {100, 2, "0/200", 0},     {299, 2, "199/200", 99},
        {300, 3, "0/300", 0}, {1000, 5, "0/500", 0}, {1250, 5, "250/500", 50},
    };
    for (const Case& c : cases) {
        const LevelProgress progress = levelProgress(c.experience);
        EXPECT_EQ(progress.level, c.level) << c.experience;
        EXPECT_EQ(progress.text, c.text) << c.experience;
        EXPECT_EQ(progress.percent, c.percent) << c.experience;
    }
    // The largest count: no overflow, a level whose span holds it.
    const LevelProgress top = levelProgress(4294967295u);
    // From the cases, level n starts at 50 × n × (n − 1) experience; at 4294967295 that puts the
    // level near 9268, above the 9000 checked.
    EXPECT_GT(top.level, 9000u);
    EXPECT_GE(top.percent, 0);
    EXPECT_LE(top.percent, 100);
    // A '-' would mean that some part of the text came out negative.
    EXPECT_EQ(top.text.find('-'), std::string::npos) << top.text;
}

TEST(ProfileLevelTest, ButtonsAndTextsOfAPage)
{
    struct Case {
        bool own;
        bool isFriend;
        bool blacklisted;
        bool ownButtons;
        bool addFriend;
        bool message;
    };
    // The player's own page gets only the own buttons. Another user gets add-friend unless already
    // a friend or blacklisted, and message whenever a friend, even when also blacklisted.
    const Case cases[] = {
        {true, false, false, true, false, false}, {false, false, false, false, true, false},
        {false, true, false, false, false, true}, {false, false, true, false, false, false},
        {false, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        const ProfileButtons buttons = profileButtons(c.own, c.isFriend, c.blacklisted);
        EXPECT_EQ(buttons.ownButtons, c.ownButtons);
        EXPECT_EQ(buttons.addFriend, c.addFriend) << c.own << c.isFriend << c.blacklisted;
        EXPECT_EQ(buttons.message, c.message) << c.own << c.isFriend << c.blacklisted;
    }
    EXPECT_EQ(gameRecordText(12, 3, 1), "12胜 3负 1和");
    EXPECT_EQ(guessRecordText(4, 5), "4胜 5败");
    EXPECT_EQ(guessIncomeText(-20), "-20银两");
    // The first three and last four digits are kept, and the four in between are masked.
    EXPECT_EQ(maskedPhone(u"13812345678"), u"138****5678");
}
