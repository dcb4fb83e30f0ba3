// The introduction panel under the headless engine: fixture pages through
// the page reader as a table, the colours the page format gives, a help page
// from the enciphered resources, random bytes as a notice, and closing by a
// touch outside the frame or by the close button.

#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/PathHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "features/records/IntroductionPanel.h"
#include "widgets/TextListControl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

using namespace cocos2d;

namespace {

// Column order of the notice file; each row ends in CRLF.
const std::string kHeader = "Type,TitleColor,ContentColor,Title,Content,HyperLink\r\n";

class IntroductionPanelTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        ::setenv("APPDATA", folder.path().c_str(), 1);
        notice = getUserDataPath() + "gamenotice/gamenotice.csv";
        std::filesystem::create_directories(std::filesystem::path(notice).parent_path());
        scene = Scene::create();
        engine->show(scene);
        panel = IntroductionPanel::create();
        // z 1000 keeps the panel above anything else in the scene.
        scene->addChild(panel, 1000);
    }
    void TearDown() override
    {
        ::unsetenv("APPDATA");
        qptest::EngineTest::TearDown();
    }
    void writeNotice(const std::string& bytes)
    {
        // Truncated on every write, so each case starts from only its own bytes.
        std::ofstream out(notice, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Gives -1 when the panel has no list, unlike 0 for an empty list.
    int rows() const { return panel->getTextList() ? panel->getTextList()->getItemCount() : -1; }

    qptest::ScratchFolder folder;
    std::string notice;
    Scene* scene = nullptr;
    IntroductionPanel* panel = nullptr;
};

TEST_F(IntroductionPanelTest, PagesAsATable)
{
    // Page 14 is read from the built, enciphered resources, not from the notice file.
    ASSERT_TRUE(panel->showIntroduction(14)) << "help pages come enciphered from the resources";
    ASSERT_GT(rows(), 0);
    const std::string helpTitle = panel->getTitle();
    EXPECT_FALSE(helpTitle.empty());
    engine->step(2);
    Label* title = qptest::findLabel(panel, helpTitle);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, title)) << "the title on its orange ribbon";

    struct Case {
        const char* name;
        int page;
        std::string file; // the notice file's bytes
        bool loaded;
        // An empty string means the case expects the title from before it.
        std::string title; // "" keeps the title before
        int rows;
    };
    // Pages 0 and 26 are never loaded and only 25 reads the notice. Type-0 rows set the title and
    // add no row, the last one winning; types 1, 2, 3 and 9 each add one row.
    const Case cases[] = {
        {"page 0", 0, kHeader + "0,0,0,公告,,\r\n", false, "", 0},
        {"page 26", 26, kHeader + "0,0,0,公告,,\r\n", false, "", 0},
        {"header only", 25, kHeader, false, "", 0},
        {"no title row", 25, kHeader + "3,0,0,,段落,\r\n", true, "", 1},
        {"two titles", 25, kHeader + "0,0,0,旧标题,,\r\n3,0,0,,段落,\r\n0,0,0,新标题,,\r\n", true, "新标题", 1},
        {"four kinds", 25, kHeader + "1,2,0,标题,正文,\r\n2,0,1,小标题,正文,\r\n3,0,0,忽略,段落,\r\n9,0,0,,,\r\n", true,
         "", 4},
        {"link kept", 25, kHeader + "3,0,0,,看链接,file:///etc/passwd\r\n", true, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = panel->getTitle();
        writeNotice(c.file);
        // showIntroduction returns true even when the page yields nothing.
        EXPECT_TRUE(panel->showIntroduction(c.page)) << "true whatever the page gives";
        // Called again directly; its return tells whether the page loaded.
        EXPECT_EQ(panel->loadIntroduction(unsigned(c.page)), c.loaded);
        EXPECT_EQ(panel->getTitle(), c.title.empty() ? before : c.title);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_TRUE(panel->isVisible());
    }
    // The last case's row keeps its link exactly as written, with no check on it.
    EXPECT_EQ(panel->getTextList()->getItem(0)->hyperlink, "file:///etc/passwd");
}

TEST_F(IntroductionPanelTest, RowKindsAndColoursOfThePageFormat)
{
    // Title colour 2 and content colour 8; type 3 ignores its title column and type 9 is a spacer.
    writeNotice(kHeader + "1,2,8,标题,看不见,\r\n2,0,1,小标题,正文,\r\n3,0,0,忽略,段落,\r\n9,0,0,,,\r\n");
    ASSERT_TRUE(panel->showIntroduction(25));
    engine->step();
    TextListControl* list = panel->getTextList();
    ASSERT_EQ(list->getItems().size(), 4u);
    auto label = [&](int row, const std::string& text) { return qptest::findLabel(list->getItems().at(row), text); };
    // Heading with paragraph, title with paragraph, paragraph (its title ignored), spacer.
    ASSERT_NE(label(0, "标题"), nullptr);
    ASSERT_NE(label(1, "小标题"), nullptr);
    EXPECT_EQ(label(2, "忽略"), nullptr);
    ASSERT_NE(label(2, "段落"), nullptr);
    // The spacer row is 20 high; a paragraph row is its label plus 20, and a type-2 row is its
    // content label plus 52.
    EXPECT_FLOAT_EQ(list->getItems().at(3)->getContentSize().height, 20.f);
    const float paragraph = label(2, "段落")->getContentSize().height;
    EXPECT_FLOAT_EQ(list->getItems().at(2)->getContentSize().height, paragraph + 20);
    EXPECT_FLOAT_EQ(list->getItems().at(1)->getContentSize().height, label(1, "正文")->getContentSize().height + 52);

    EXPECT_EQ(label(0, "标题")->getTextColor(), Color4B(255, 0, 0, 255));
    // A colour index above 7 gives a fully transparent label.
    EXPECT_EQ(label(0, "看不见")->getTextColor().a, 0) << "an index above 7 is not seen";
    EXPECT_EQ(label(1, "小标题")->getTextColor(), Color4B(108, 49, 10, 255)) << "0 is brown";
    // Hiding colours above 7 is off by default, so it is set only on this panel's list.
    EXPECT_EQ(TextListControl::create()->hideUnknownColours, false) << "other lists keep the body colour";
}

TEST_F(IntroductionPanelTest, EveryColourOfThePageFormatReadsOnThePage)
{
    // Each colour index as a starred title on its plate, as a plain title and as a paragraph.
    std::string rows;
    // For each colour from 0 to 7: a type-1 row in that title and content colour and a type-2 row
    // with that title colour.
    for (int colour = 0; colour <= 7; ++colour) {
        const std::string n = std::to_string(colour);
        rows += "1," + n + "," + n + ",标题" + n + ",正文" + n + ",\r\n2," + n + ",0,小标题" + n + ",正文,\r\n";
    }
    writeNotice(kHeader + rows);
    ASSERT_TRUE(panel->showIntroduction(25));
    engine->step(5);
    engine->screenshot("introduction-every-colour");
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel->getTextList()));
    // The shipped help page with a green section title.
    panel->showIntroduction(14);
    engine->step(5);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel));
}

TEST_F(IntroductionPanelTest, RandomBytesAsANoticeShowNothing)
{
    // A fixed seed makes the twenty random files the same on every run; each is 0 to 2999 bytes
    // long.
    std::mt19937 random(45);
    for (int round = 0; round < 20; ++round) {
        std::string bytes(size_t(random() % 3000), '\0');
        for (char& b : bytes) b = char(random());
        writeNotice(bytes);
        panel->showIntroduction(25);
        engine->step();
        // Random bytes never yield a row naming a valid kind, so the list stays empty.
        EXPECT_EQ(rows(), 0) << "no row of random bytes names a kind";
    }
}

TEST_F(IntroductionPanelTest, TouchesOutsideTheFrameAndTheCloseButtonClose)
{
    writeNotice(kHeader + "0,0,0,游戏公告,,\r\n1,0,0,维护,周二上午停机维护两小时。,\r\n3,1,0,,其余时间照常开放。,\r\n");
    ASSERT_TRUE(panel->showIntroduction(25));
    engine->step(5);
    Label* title = qptest::findLabel(panel, "游戏公告");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, title));
    engine->screenshot("introduction-notice");

    // The clicks lie inside, near and past the right edge of an 800 x 540 frame centred on (640,
    // 360), which would span x 240 to 1040 and y 90 to 630.
    engine->click(Vec2(640, 360));
    engine->step();
    EXPECT_TRUE(panel->isVisible()) << "inside the frame";
    engine->click(Vec2(1030, 620));
    engine->step();
    EXPECT_TRUE(panel->isVisible()) << "just inside the right edge";
    engine->click(Vec2(1050, 360));
    engine->step();
    EXPECT_FALSE(panel->isVisible()) << "outside the 800 x 540 frame";

    panel->showIntroduction(14);
    engine->step(5);
    engine->screenshot("introduction-help-page");
    ui::Button* close = panel->getCloseButton();
    const Size size = close->getContentSize();
    // Clicks the centre of the close button's content, converted to world space.
    engine->click(close->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    engine->step();
    EXPECT_FALSE(panel->isVisible());
}

} // namespace
