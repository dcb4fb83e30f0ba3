// The game-notice page of the introduction panel: read from the user data
// folder, title from the Type 0 row, nothing shown for a missing or empty page.

#include "features/records/IntroductionPanel.h"
#include "TestFolder.h"
#include "engine/base/Director.h"
#include "widgets/TextListControl.h"

#include <gtest/gtest.h>

namespace {

// The panel reads its page from gamenotice/gamenotice.csv in the user data folder; the argument
// picks the page asked for.
TEST(IntroductionPanel, TheNoticePageComesFromTheDownloadedTable)
{
    TestFolder folder;
    IntroductionPanel* panel = IntroductionPanel::create();
    ASSERT_NE(panel, nullptr);
    // create() gives an autoreleased panel, so it is retained to survive the frames the test runs.
    panel->retain();
    const std::string notice = folder.userData() + "gamenotice/gamenotice.csv";

    EXPECT_FALSE(panel->loadIntroduction(25)) << "no file yet";
    TestFolder::write(notice, "Type,TitleColor,ContentColor,Title,Content,HyperLink\r\n");
    // A header alone is not a page, so loading still fails.
    EXPECT_FALSE(panel->loadIntroduction(25)) << "a header without rows is no page";

    // Two Type 0 rows give the title and the later one wins; the three rows of other types become
    // list items in file order, each keeping its colors, content and link.
    TestFolder::write(notice,
                      "Type,TitleColor,ContentColor,Title,Content,HyperLink\r\n"
                      "0,0,0,旧标题,,\r\n1,1,0,维护,周二停机维护。,http://x\r\n"
                      "0,0,0,公告,,\r\n3,9,0,,看不见的段落,\r\n7,0,0,,,\r\n");
    panel->show(true);
    ASSERT_TRUE(panel->loadIntroduction(25));
    // One frame lets the panel lay out its content before the title and list are read.
    cocos2d::Director::getInstance()->mainLoop(0);
    EXPECT_EQ(panel->getTitle(), "公告") << "the later title row wins";
    TextListControl* list = panel->getTextList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 3);
    EXPECT_EQ(list->getItem(0)->content, "周二停机维护。");
    EXPECT_EQ(list->getItem(0)->hyperlink, "http://x");
    // The second item comes from the Type 3 row, whose title color is 9.
    EXPECT_EQ(list->getItem(1)->titleColor, 9);

    // Asking for another page fails, empties the list and leaves the title as it was.
    EXPECT_FALSE(panel->loadIntroduction(26));
    EXPECT_EQ(list->getItemCount(), 0);
    EXPECT_EQ(panel->getTitle(), "公告") << "a failed load keeps the title";
    panel->cleanup();
    panel->release();
    cocos2d::Director::getInstance()->mainLoop(0); // drains the autorelease pool
}

} // namespace
