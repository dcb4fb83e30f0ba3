// The arena's countdowns and buttons and the rankings' row and my-data
// pictures as tables, without drawing.

#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "features/competitions/ArenaRules.h"
#include "features/competitions/RankRecords.h"

#include <gtest/gtest.h>

namespace {

// Season countdowns read in whole days once at least 86,400 seconds remain, floored: 90,000
// seconds is one day plus 3,600 and still reads one day. Below a day they read as hours, minutes
// and seconds, so 86,399 gives 23:59:59. Zero and negative values both clamp to 00:00:00.
TEST(ArenaRules, SeasonAndOpeningCountdowns)
{
    struct Season {
        int64_t left;
        const char* text;
    };
    for (const Season& c : {Season{90000, "1天"}, Season{172800, "2天"}, Season{86399, "23:59:59"},
                            Season{0, "00:00:00"}, Season{-30, "00:00:00"}})
        EXPECT_EQ(arena::seasonText(c.left), c.text) << c.left;

    struct Opening {
        int64_t t;
        const char* caption;
        const char* countdown;
        bool requery;
    };
    // From these cases, the display opens at 36,000 seconds into the day and closes at 82,800.
    // Open at 36,000: 82,800 − 36,000 = 46,800 s, or 13:00:00, to closing. Closed at 82,800:
    // 86,400 − 82,800 + 36,000 = 39,600 s, or 11:00:00, to the next opening. The day's end,
    // 86,400, still reads 10:00:00 without a requery. Any time past it asks for a requery and
    // shows the full ten hours.
    const Opening openings[] = {
        {35999, "闭馆中", "00:00:01", false}, {36000, "开放中", "13:00:00", false},
        {82799, "开放中", "00:00:01", false}, {82800, "闭馆中", "11:00:00", false},
        {83400, "闭馆中", "10:50:00", false}, {0, "闭馆中", "10:00:00", false},
        {86400, "闭馆中", "10:00:00", false}, {86401, "闭馆中", "10:00:00", true},
        {200000, "闭馆中", "10:00:00", true},
    };
    for (const Opening& c : openings) {
        const arena::OpeningState state = arena::openingState(c.t);
        EXPECT_EQ(state.caption, c.caption) << c.t;
        EXPECT_EQ(state.countdown, c.countdown) << c.t;
        EXPECT_EQ(state.requery, c.requery) << c.t;
    }
}

// The step depends on the shown level compared with the player's dan level, on the time and on
// whether an arena server is listed. The title depends only on the shown level and the dan. Shown
// level 10 is the championship whatever the dan. Another level than the player's own sends him
// back to his own. Entering stays possible at 83,400 even though the display closed at 82,800, but
// not at 84,600.
TEST(ArenaRules, TheEnterButtonByLevelHourAndServerList)
{
    using arena::EnterStep;
    struct Case {
        int shown, dan;
        int64_t t;
        bool listed;
        EnterStep step;
        const char* title;
    };
    const Case cases[] = {
        {10, 4, 40000, true, EnterStep::Championship, "查看比赛"},
        {6, 4, 40000, true, EnterStep::BackToOwnLevel, "我的竞技场"},
        {4, 4, 83400, true, EnterStep::Enter, "进入竞技场"}, // 23:10, past the display's closing
        {4, 4, 84600, true, EnterStep::Closed, "进入竞技场"}, // 23:30
        {4, 4, 35999, true, EnterStep::Closed, "进入竞技场"},
        {4, 4, 40000, false, EnterStep::Closed, "进入竞技场"}, // no arena server
        {4, 4, 90000, true, EnterStep::Closed, "进入竞技场"}, // past midnight: capped at 86,400
        {1, 0, 40000, true, EnterStep::Enter, "进入竞技场"}, // dan 0 stands on level 1
        {10, 12, 40000, true, EnterStep::Championship, "查看比赛"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(arena::enterStep(c.shown, c.dan, c.t, c.listed), c.step) << c.shown << " " << c.dan << " " << c.t;
        EXPECT_EQ(arena::enterTitle(c.shown, c.dan), c.title) << c.shown << " " << c.dan;
    }
    struct Map {
        int dan;
        float percent;
        int level;
    };
    // Dan levels map to a level and a map fill. Dan 0 stands on level 1 at 100%, dan 2 on level 2
    // at 100%, dan 5 on level 5 at 50% and dan 8 on level 8 at 0%. Dan 12 is held at level 10.
    for (const Map& c : {Map{2, 100, 2}, Map{5, 50, 5}, Map{8, 0, 8}, Map{0, 100, 1}, Map{12, 0, 10}}) {
        EXPECT_EQ(arena::mapPercentForDan(c.dan), c.percent) << c.dan;
        EXPECT_EQ(arena::levelForDan(c.dan), c.level) << c.dan;
    }
}

// levelInfo treats the level as a 1-based index into the table, so level 3 reads table[2]. Levels
// past the table's three rows, zero, negative values and 11 all give a default, empty ArenaInfo
// instead of reading out of range.
TEST(ArenaRules, ALevelWithoutARowReadsEmpty)
{
    std::vector<arena::ArenaInfo> table(3);
    table[2].name = "third";
    EXPECT_EQ(arena::levelInfo(table, 3).name, "third");
    for (int level : {4, 10, 0, -1, 11}) {
        const arena::ArenaInfo info = arena::levelInfo(table, level);
        EXPECT_TRUE(info.name.empty() && info.description.empty() && info.score.empty()) << level;
    }
}

// Row types 0 and 2 share the game-score look, and only types up to 2 show a score column. Each of
// types 3 to 10 has its own value name, icon and badge title. Types 11 and 255 give empty names
// and icon and badge 0.
TEST(RankingRules, RowsShowTheirTypesValueIconAndTopTenBadge)
{
    struct Look {
        uint8_t type;
        const char* valueName;
        std::string icon;
        int badge;
    };
    const Look looks[] = {
        {0, "GameScore", ItemManager::getCharacterImageName(2), 0},
        {2, "GameScore", ItemManager::getCharacterImageName(2), 0},
        {3, "ArenaScore", ItemManager::getCharacterImageName(3), 25},
        {4, "TotalSilver", "silver.png", 23},
        {5, "Silver", "silver.png", 24},
        {6, "Popularity", ItemManager::getCharacterImageName(5), 26},
        {7, "Loveliness", ItemManager::getCharacterImageName(6), 27},
        {8, "Finance", ItemManager::getCharacterImageName(7), 28},
        {9, "BetWinCounts", "user_bet_win_counts.png", 29},
        {10, "BetSumResult", "silver.png", 30},
        {11, "", "", 0},
        {255, "", "", 0},
    };
    for (const Look& c : looks) {
        const ranking::RowLook look = ranking::rowLook(c.type);
        EXPECT_EQ(look.valueName, c.valueName) << +c.type;
        EXPECT_EQ(look.icon, c.icon) << +c.type;
        EXPECT_EQ(look.badgeTitle, c.badge) << +c.type;
        EXPECT_EQ(look.showsScore, c.type <= 2) << +c.type;
    }

    struct Badge {
        uint8_t type;
        uint16_t rank;
        int32_t value;
        bool earns;
    };
    // A badge needs a rank from 1 to 10, so rank 0 and rank 11 fail. For types 4 and 5 the value
    // does not matter, even −5. Type 3 needs a value above zero: 0 fails and 1 earns. Types 0, 2
    // and 11 fail even at rank 1.
    const Badge badges[] = {
        {4, 1, 0, true},    {4, 10, -5, true},  {4, 11, 900, false}, {5, 10, 0, true},
        {3, 3, 0, false},   {3, 3, 1, true},    {6, 10, 2, true},    {10, 11, 5, false},
        {0, 1, 999, false}, {2, 1, 999, false}, {11, 1, 9, false},   {4, 0, 9, false},
    };
    for (const Badge& c : badges)
        EXPECT_EQ(ranking::earnsBadge(c.type, c.rank, c.value), c.earns) << +c.type << " rank " << c.rank;
    EXPECT_EQ(ranking::badgePicture(23), ItemManager::getItemImageName(0x03020017));

    // Only the first three ranks have a medal picture; rank 4 gives an empty name.
    EXPECT_EQ(ranking::medalPicture(1), "rank_1st.png");
    EXPECT_EQ(ranking::medalPicture(3), "rank_3rd.png");
    EXPECT_EQ(ranking::medalPicture(4), "");
    // The first argument set picks button6 for the row regardless of rank. Otherwise the rank's
    // parity alternates the background: rank 2 gives button1 and rank 3 gives button2.
    EXPECT_EQ(ranking::rowBackground(true, 1), "scale9_button6.png");
    EXPECT_EQ(ranking::rowBackground(false, 2), "scale9_button1.png");
    EXPECT_EQ(ranking::rowBackground(false, 3), "scale9_button2.png");
}

// myRank is filled as 10, 20, …, 70 so each case shows which slot its type reads. Type 3 reads
// slot 0 ("10"). Types 5 to 10 read slot type − 4, so type 5 gives "20" and type 10 gives "70".
// Type 4 shows the silver instead. Types 255 and 1 show the score with the dan picture, and an
// unknown type 42 blanks the icon and value.
TEST(RankingRules, MyDataFollowsTheSelectedType)
{
    ranking::OwnFigures own;
    own.score = 1234;
    own.dan = 6;
    own.silver = 5000;
    for (int i = 0; i < 7; ++i) own.myRank[i] = 10 * (i + 1);
    struct Case {
        uint8_t type;
        std::string icon, value, picture;
    };
    const std::string dan = ResourceManager::getDanImageName(6);
    const Case cases[] = {
        {255, ItemManager::getCharacterImageName(2), "1234", dan},
        {1, ItemManager::getCharacterImageName(2), "1234", dan},
        {3, ItemManager::getCharacterImageName(3), "10", "blank.png"},
        {4, "silver.png", "5000", "blank.png"},
        {5, "silver.png", "20", "blank.png"},
        {6, ItemManager::getCharacterImageName(5), "30", "blank.png"},
        {9, "user_bet_win_counts.png", "60", "blank.png"},
        {10, "silver.png", "70", "blank.png"},
        {42, "blank.png", "", "blank.png"},
    };
    for (const Case& c : cases) {
        const ranking::MyData data = ranking::myData(c.type, own);
        EXPECT_EQ(data.icon, c.icon) << +c.type;
        EXPECT_EQ(data.value, c.value) << +c.type;
        EXPECT_EQ(data.picture, c.picture) << +c.type;
    }
}

} // namespace
