// The guide's tutorial over fixture positions in the test's own folder:
// the count of consecutive files, the page label and buttons, the skip
// question while pending, "GuideDone" set at once on the last position,
// and plain files with an empty title or a record off the board.

#include "tests/support/ScratchFolder.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "features/records/GuideTutorial.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

using TutorialBytes = std::vector<uint8_t>;

// A plain container: header {0, records, title, text}, three-byte records, two UTF-16 texts.
TutorialBytes position(const TutorialBytes& records, const std::u16string& title, const std::u16string& text)
{
    // Builds the file body in memory; put16 writes each value little-endian, low byte first.
    TutorialBytes bytes;
    auto put16 = [&](size_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    };
    put16(0);
    // Lengths are in bytes: the record count is the raw byte count, and each text counts two bytes
    // per UTF-16 unit. For position({7, 7, 1}, u"第0", u"说明") the header is {0, 0, 3, 0, 4, 0, 4,
    // 0}.
    put16(records.size());
    put16(title.size() * 2);
    put16(text.size() * 2);
    bytes.insert(bytes.end(), records.begin(), records.end());
    // The title comes before the text, each unit written little-endian with no terminator.
    for (const std::u16string* s : {&title, &text})
        for (char16_t unit : *s) put16(unit);
    return bytes;
}

class GuideTutorialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        // Searched in front of the defaults, so fixture files shadow any others of the same name.
        FileUtils::getInstance()->addSearchPath(folder.path(), true);
        FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        UserDefault::destroyInstance();
    }
    void TearDown() override
    {
        UserDefault::destroyInstance();
        // FileUtils is destroyed too, so the added search path and writable path do not leak into
        // the next test.
        FileUtils::destroyInstance();
    }
    void write(int index, const TutorialBytes& bytes)
    {
        // The file name comes from GuideTutorial::levelFile, so the test follows whatever naming
        // the tutorial reads.
        std::ofstream(folder / GuideTutorial::levelFile(index), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Passed to countLevels as the existence check, so counting sees exactly what FileUtils finds.
    static bool exists(const std::string& name) { return FileUtils::getInstance()->isFileExist(name); }
    qptest::ScratchFolder folder{"qp-guide-tutorial"};
};

TEST_F(GuideTutorialTest, TwelvePositionsEndTheTutorialOnTheLast)
{
    for (int i = 0; i < 12; ++i)
        write(i, position({7, 7, 1}, u"第" + std::u16string(1, char16_t(u'0' + i % 10)), u"说明"));
    // Index 12 is left missing and 13 is written, so counting must stop at the gap and give 12.
    write(13, position({}, u"after a gap", u""));
    GuideTutorial tutorial;
    tutorial.setLevelCount(GuideTutorial::countLevels(exists));
    ASSERT_EQ(tutorial.levelCount(), 12) << "counting stops at the first missing file";
    // True on a fresh profile because "GuideDone" is unset.
    EXPECT_TRUE(tutorial.refreshPending());
    EXPECT_EQ(tutorial.pageLabel(), "1 / 12");
    // There is no page before the first, so previous fails.
    EXPECT_FALSE(tutorial.previous());
    ASSERT_TRUE(tutorial.next());
    ASSERT_TRUE(tutorial.next());
    EXPECT_EQ(tutorial.pageLabel(), "3 / 12");
    while (tutorial.index() < 10) ASSERT_TRUE(tutorial.next());
    EXPECT_TRUE(tutorial.pending());
    EXPECT_FALSE(UserDefault::getInstance()->getBoolForKey("GuideDone", false));
    // Stepping to index 11 sets "GuideDone" at once; atLast turns true and pending false.
    ASSERT_TRUE(tutorial.next());
    EXPECT_TRUE(tutorial.atLast());
    EXPECT_FALSE(tutorial.pending()) << "the last position ends it at once";
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("GuideDone", false));
    EXPECT_FALSE(tutorial.next()) << "nothing beyond the last";
    EXPECT_EQ(tutorial.index(), 11);
    // restart returns to the first page and keeps the level count.
    tutorial.restart();
    EXPECT_EQ(tutorial.pageLabel(), "1 / 12");

    // With no count set there are no positions: an empty label and no next.
    GuideTutorial none;
    EXPECT_EQ(none.pageLabel(), "");
    EXPECT_FALSE(none.next());
}

TEST_F(GuideTutorialTest, LeavingWhilePendingAsksAndTheBasicTabNever)
{
    using Action = GuideTutorial::Action;
    using Answer = GuideTutorial::Answer;
    GuideTutorial tutorial;
    // While pending, every way of leaving asks to skip, but the basic tab goes ahead.
    for (Action action : {Action::Close, Action::RulesTab, Action::AdvancedTab, Action::TouchOutside})
        EXPECT_EQ(tutorial.answerFor(action), Answer::AskSkip) << int(action);
    EXPECT_EQ(tutorial.answerFor(Action::BasicTab), Answer::Proceed);
    // "No" or the time-out changes nothing: it asks again.
    EXPECT_EQ(tutorial.answerFor(Action::Close), Answer::AskSkip);
    // markDone stands for both "yes" and the skip button; afterwards every action goes ahead.
    tutorial.markDone(); // "yes", or the skip button
    for (Action action : {Action::Close, Action::RulesTab, Action::AdvancedTab, Action::TouchOutside})
        EXPECT_EQ(tutorial.answerFor(action), Answer::Proceed) << int(action);
    GuideTutorial later;
    // A new tutorial reads the persisted "GuideDone", so the skip lasts beyond this object.
    EXPECT_FALSE(later.refreshPending()) << "for good";
}

TEST_F(GuideTutorialTest, PlainFilesWithAnEmptyTitleOrARecordOffTheBoard)
{
    // Four three-byte records are all kept, including those whose third byte is 3 or 'A'; the
    // title has length 0.
    write(0, position({7, 7, 1, 8, 8, 2, 0, 0, 3, 6, 6, 'A'}, u"", u"黑先"));
    // An x of 15 makes loadLevel reject the whole file.
    write(1, position({7, 7, 1, 15, 3, 2}, u"坏", u"坏"));
    // A second stone on (7, 7) rejects the file.
    write(2, position({7, 7, 1, 7, 7, 2}, u"叠", u""));
    const auto first = GuideTutorial::loadLevel(0);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->text1.empty()) << "a title of length 0";
    EXPECT_EQ(first->text2, u"黑先");
    EXPECT_EQ(first->records.size(), 4u);
    EXPECT_FALSE(GuideTutorial::loadLevel(1).has_value()) << "x 15 is off the board";
    EXPECT_FALSE(GuideTutorial::loadLevel(2).has_value()) << "two stones on one cell";
    // Index 3 was never written, so loading it gives no value.
    EXPECT_FALSE(GuideTutorial::loadLevel(3).has_value()) << "missing";
}

} // namespace
