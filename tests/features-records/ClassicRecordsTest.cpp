// The classic match records over small fixture tables in the test's own
// folder: the series and their sets in reverse table order, each set's
// games by their whole path (two series sharing a set number included),
// the member gate, the description lines as a table and the byte cuts.

#include "tests/support/ScratchFolder.h"

#include "common/KeySettings.h"
#include "common/XXTEA.h"
#include "engine/platform/FileUtils.h"
#include "features/records/ClassicRecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

// The same key goes into KeySettings and into writeTable, so what is written is what loading
// decrypts.
const std::string kClassicKey = "0123456789abcdef";

class ClassicRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key is loaded before any table is written. Series 1 and 5 both own a set numbered 3,
        // with different games.
        ASSERT_TRUE(folder.ok());
        KeySettings::getInstance()->loadFromText("DataFileKey=" + kClassicKey);
        FileUtils::getInstance()->addSearchPath(folder.path(), true);
        writeTable("matchtypeinfo.csv",
                   "MatchType,TypeName,MatchTypeInfo\r\n1,名人战,名人战的说明\r\n"
                   "5,会员杯,只给会员看的比赛\r\n");
        writeTable("matchmanualset.csv",
                   "MatchType,MainIndex,GameRule,Games,MatchName,MatchInfo\r\n"
                   "1,3,1,2,第一届,甲\r\n5,3,31,1,会员一届,乙\r\n1,4,6,1,第二届,丙\r\n"
                   "1,5,32,1,第三届,丁\r\n");
        writeTable("manual/matchtype1/gameset3/gameset3.csv",
                   "SubIndex,Result,Swap,BlackPlayer,WhitePlayer,Tournament,Round,DateTime,Alterlation\r\n"
                   "1,0,1,张三,李四,名人战,3,2020-05-01,\r\n2,1,0,王五,赵六,名人战,,2020-05-02,5\r\n");
        writeTable("manual/matchtype5/gameset3/gameset3.csv",
                   "SubIndex,Result,Swap,BlackPlayer,WhitePlayer,Tournament,Round,DateTime,Alterlation\r\n"
                   "7,2,0,会员甲,会员乙,会员杯,,2021-01-01,\r\n");
    }
    void TearDown() override
    {
        KeySettings::getInstance()->loadFromText("");
        // Destroying FileUtils drops the added search path for later tests.
        FileUtils::destroyInstance();
    }
    void writeTable(const std::string& relative, const std::string& text)
    {
        const std::string path = folder.path() + "/" + relative;
        std::string dir = path.substr(0, path.rfind('/'));
        ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
        size_t length = 0;
        unsigned char* cipher =
            xxteaEncrypt(reinterpret_cast<const unsigned char*>(text.data()), text.size(), kClassicKey, &length);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(cipher), std::streamsize(length));
        std::free(cipher);
    }
    qptest::ScratchFolder folder{"qp-classic-records"};
};

TEST_F(ClassicRecordsTest, SeriesSetsAndGamesComeFromTheirOwnFolders)
{
    std::vector<classic::MatchType> types;
    ASSERT_TRUE(classic::loadMatchTypes(types));
    // Types come in table order, so index 1 is series 5.
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[1].type, 5);
    EXPECT_EQ(types[1].info, "只给会员看的比赛");

    const std::vector<classic::MatchSet> sets = classic::loadMatchSets(1);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].name, "第三届") << "the last table row first";
    EXPECT_EQ(sets[1].name, "第二届");
    EXPECT_EQ(sets[2].name, "第一届");

    // Series 1 and 5 both have a set numbered 3: each opens its own games.
    const std::vector<std::string> searchPaths = FileUtils::getInstance()->getSearchPaths();
    // sets[2] is the first table row, 第一届, main index 3.
    const std::vector<classic::MatchGame> ones = classic::loadGameSet(sets[2]);
    const std::vector<classic::MatchGame> fives = classic::loadGameSet(classic::loadMatchSets(5).at(0));
    ASSERT_EQ(ones.size(), 2u);
    ASSERT_EQ(fives.size(), 1u);
    EXPECT_EQ(ones[0].black, "张三");
    // Round 3 is appended as " R3". The second game has no round, so nothing is added.
    EXPECT_EQ(ones[0].tournament, "名人战 R3");
    EXPECT_EQ(ones[1].tournament, "名人战") << "no round, no R";
    EXPECT_EQ(ones[1].alterlation, "5");
    EXPECT_EQ(ones[1].dateTime, "2020-05-02");
    EXPECT_EQ(fives[0].black, "会员甲");
    // Rule 31 comes from series 5's set row.
    EXPECT_EQ(fives[0].rule, 31) << "the rule comes from the set";
    // The path combines the series, the set and sub index 7, padded to three digits.
    EXPECT_EQ(classic::gameFilePath(fives[0]), "manual/matchtype5/gameset3/gameset3_game_007.cm");
    // Ten loads cycle over all three sets, and the search paths must end up as before.
    for (int i = 0; i < 10; ++i) classic::loadGameSet(sets[size_t(i % 3)]);
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), searchPaths) << "no folder is ever added";

    // A game without its file: no records, so an empty board and no description.
    EXPECT_FALSE(classic::loadGameRecords(ones[0]).has_value());
    // sets[0] is set 5, which has no game table here.
    EXPECT_TRUE(classic::loadGameSet(sets[0]).empty()) << "a set without its table has no games";
}

TEST_F(ClassicRecordsTest, SeriesFourToEightAskNonMembers)
{
    // Series 4, 5 and 8 ask at member level 0 but not at level 1. Series 1, 3 and 9 never ask.
    for (uint16_t type : {4, 5, 8}) {
        EXPECT_TRUE(classic::asksForMembership(type, 0)) << type;
        EXPECT_FALSE(classic::asksForMembership(type, 1)) << type;
    }
    for (uint16_t type : {1, 3, 9}) EXPECT_FALSE(classic::asksForMembership(type, 0)) << type;
}

TEST(ClassicDescription, LinesAsATable)
{
    struct Case {
        uint8_t result, swap, rule;
        const char* round;
        const char* alterlation;
        const char* text;
    };
    // Results 0, 1 and 2 give 1:0, 0:1 and 0.5:0.5; result 7 gives VS with no spaces. Swap 1
    // appends " 交换", and an alterlation appends " 打点" plus its value. Rule 40 has no name, so that
    // line starts with a space.
    const Case cases[] = {
        {0, 0, 1, "", "", "黑 1:0 白\n赛事\n三手交换五手多打规则\n2020"},
        {1, 0, 2, "3", "", "黑 0:1 白\n赛事 R3\n三手交换五手两打规则\n2020"},
        {2, 0, 31, "", "", "黑 0.5:0.5 白\n赛事\n有禁手规则\n2020"},
        {7, 0, 32, "", "", "黑VS白\n赛事\n无禁手连换规则\n2020"},
        {0, 1, 6, "", "", "黑 1:0 白\n赛事\n无禁手规则 交换\n2020"},
        {0, 0, 5, "", "5", "黑 1:0 白\n赛事\n连换规则 打点5\n2020"},
        {0, 1, 40, "", "5", "黑 1:0 白\n赛事\n 交换 打点5\n2020"},
    };
    for (const Case& c : cases) {
        classic::MatchGame game;
        game.black = "黑";
        game.white = "白";
        game.result = c.result;
        game.swap = c.swap;
        game.rule = c.rule;
        // An empty round leaves the tournament without the " R" suffix.
        game.tournament = std::string("赛事") + (c.round[0] ? std::string(" R") + c.round : "");
        game.alterlation = c.alterlation;
        game.dateTime = "2020";
        EXPECT_EQ(classic::describe(game), c.text) << +c.result << " rule " << +c.rule;
    }
    const char* rules[] = {"",           "三手交换五手多打规则", "三手交换五手两打规则",
                           "索索夫规则", "塔拉-山口规则",        "连换规则",
                           "无禁手规则", "无禁手一手交换规则",   "无禁手两次交换规则"};
    // Rule 0 names nothing; rules 1..8 each have a name.
    for (int rule = 0; rule <= 8; ++rule) EXPECT_EQ(classic::ruleName(rule), rules[rule]) << rule;
}

TEST(ClassicDescription, ByteCutsNeverSplitACharacter)
{
    // 40 ASCII bytes fit under 99, so the whole string comes back.
    const std::string chinese(40, 'x');
    std::string text;
    // Each 字 is three bytes in UTF-8, so character boundaries fall at multiples of 3.
    for (int i = 0; i < 40; ++i) text += "字"; // 120 bytes
    EXPECT_EQ(classic::utf8Prefix(text, 99), text.substr(0, 99)) << "99 is a whole number of characters";
    // A cut is moved back to the last whole character, so 100 gives 99 and 98 gives 96. A leading
    // 'a' moves the boundaries to 1 + 3k, so 99 gives 97.
    EXPECT_EQ(classic::utf8Prefix(text, 100), text.substr(0, 99));
    EXPECT_EQ(classic::utf8Prefix(text, 98), text.substr(0, 96));
    EXPECT_EQ(classic::utf8Prefix("a" + text, 99), ("a" + text).substr(0, 97));
    EXPECT_EQ(classic::utf8Prefix(chinese, 99), chinese);
}

} // namespace
