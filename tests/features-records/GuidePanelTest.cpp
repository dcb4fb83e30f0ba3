// The guide on the generated resources with a fresh profile (a scratch
// user data folder): the first visit's overlay, hint and hidden tabs, the
// skip question, stepping through the twelve shipped positions to the end,
// the rules tab, and fixture positions with an empty title or a record off
// the board. The teacher and the hint are judged on the pixels; the run keeps
// screenshots of the overlay and a position.

#include "tests/support/EngineHarness.h"
#include "tests/support/PopupQueueScene.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "features/records/GuidePanel.h"
#include "game/board/ChessBoard.h"
#include "widgets/PopupLayer.h"
#include "widgets/TextListControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

using namespace cocos2d;

namespace {

// What the hint does to the button under it: the share of the button's
// pixels it changes and its strongest change, summed over the channels.
struct HintMark {
    // Fraction of the button's pixels, from 0 to 1, whose summed red, green and blue difference
    // reaches 24 between the two renders.
    double share = 0;
    // Largest summed difference over the three channels for any one pixel, so at most 765; alpha
    // is not compared.
    int strongest = 0;
};

// Renders the frame twice over the button's window box, first with the hint hidden and then shown,
// and compares the two readings pixel by pixel; the hint is left visible afterwards. For example,
// a pixel going from (100, 100, 100) to (110, 110, 110) changes by 30, so it counts toward the
// share.
HintMark hintOver(const qptest::EngineHarness& engine, Node* hint, Node* button)
{
    const qptest::PixelBox area = qptest::windowBox(engine, button);
    hint->setVisible(false);
    qptest::redraw(engine);
    const std::vector<Color4B> without = qptest::pixelsIn(engine, area);
    hint->setVisible(true);
    qptest::redraw(engine);
    const std::vector<Color4B> with = qptest::pixelsIn(engine, area);
    HintMark mark;
    size_t changed = 0;
    // Bounded by both readings, so a size mismatch compares only the common prefix instead of
    // reading past either vector.
    for (size_t k = 0; k < with.size() && k < without.size(); ++k) {
        const int change = std::abs(with[k].r - without[k].r) + std::abs(with[k].g - without[k].g) +
            std::abs(with[k].b - without[k].b);
        // A summed change of 24 is, for example, 8 on each channel; smaller flicker is not
        // counted.
        if (change >= 24) ++changed;
        mark.strongest = std::max(mark.strongest, change);
    }
    // The share is taken over the shown reading; an empty box gives 0 instead of dividing by zero.
    mark.share = with.empty() ? 0 : double(changed) / double(with.size());
    return mark;
}

// A hint the player notices: over most of the button, and a clear mark
// rather than a wash that reads as a disabled button.
void expectHintOver(const qptest::EngineHarness& engine, Node* hint, Node* button, const char* where)
{
    // ASSERT in a void helper leaves only this helper, so the calling test goes on to its next
    // check.
    ASSERT_NE(hint, nullptr) << where;
    const HintMark mark = hintOver(engine, hint, button);
    // More than a fifth of the button must change, and at least one pixel by 300, for example 100
    // on each channel.
    EXPECT_GT(mark.share, 0.2) << where;
    EXPECT_GE(mark.strongest, 300) << where;
}

class GuidePanelTest : public qptest::EngineTest {
protected:
    // The order matters: the design space and built resources come first, and the writable path is
    // pointed at the scratch folder before UserDefault is destroyed, so the next getInstance reads
    // a fresh profile with "GuideDone" unset.
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        applyDesignSpace(1280, 720);
        ASSERT_TRUE(restest::useBuiltResources());
        ASSERT_TRUE(folder.ok());
        FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        UserDefault::destroyInstance();
        // The global user points at this fixture's member; TearDown sets it back to null so no
        // later test sees a dangling pointer.
        CGlobalUserInfo::instance = &user;
        user.user().userId = 77;
        auto* queueScene = qptest::PopupQueueScene::create();
        // The queued boxes outlive the autorelease pool: the test keeps them.
        queueScene->take = [this](PopupLayer* box) {
            // Each queued box is retained here and released in TearDown, so the tests can inspect
            // boxes the guide has already let go of.
            box->retain();
            boxes.push_back(box);
        };
        scene = queueScene;
        engine->show(scene);
        // The guide is created after the scene is shown and is parented to the queue scene, so the
        // skip questions it raises go through take.
        guide = GuidePanel::create();
        scene->addChild(guide);
    }
    void TearDown() override
    {
        for (PopupLayer* box : boxes) box->release();
        CGlobalUserInfo::instance = nullptr;
        // Destroyed again so the next test does not reuse an instance tied to this test's scratch
        // folder.
        UserDefault::destroyInstance();
        qptest::EngineTest::TearDown();
    }
    // Defaults to false, so a fresh profile counts as a tutorial still pending.
    bool done() const { return UserDefault::getInstance()->getBoolForKey("GuideDone", false); }
    // Calls the guide's handler directly instead of clicking, so a press does not depend on layout
    // or hit testing.
    void press(ui::Button* button) { guide->onButton(button); }

    // Declared first, so the scratch folder exists before the other members and outlives them.
    qptest::ScratchFolder folder{"qp-guide-panel"};
    CGlobalUserInfo user;
    Scene* scene = nullptr;
    GuidePanel* guide = nullptr;
    std::vector<PopupLayer*> boxes;
};

TEST_F(GuidePanelTest, AFirstVisitIsLedThroughTheTutorialToItsEnd)
{
    guide->show(true);
    // The pending state is refreshed before the five frames, so the overlay, hint and hidden tabs
    // are checked against the fresh profile.
    guide->refreshGuideState();
    engine->step(5);
    EXPECT_TRUE(guide->getWelcomeOverlay()->isVisible());
    EXPECT_FALSE(guide->getRope()->isVisible());
    // On the first visit the three tabs stay hidden while the tutorial is pending.
    for (int tab : {0, 1, 2}) EXPECT_FALSE(guide->getTab(tab)->isVisible()) << tab;
    Node* hint = guide->getChildByName("Hint");
    ASSERT_NE(hint, nullptr);
    // The hint is a child of the guide while the next button sits in the panel, so the expected
    // position adds the panel's left and bottom to the button's position.
    EXPECT_EQ(hint->getPosition(),
              guide->getNextButton()->getPosition() + Vec2(guide->panelLeft(), guide->panelBottom()));
    expectHintOver(*engine, hint, guide->getNextButton(), "the next button");
    // The current frame is kept so that, three frames later, a different frame proves the hint is
    // animating.
    const SpriteFrame* shown = static_cast<Sprite*>(hint)->getSpriteFrame();
    engine->step(3);
    EXPECT_NE(static_cast<Sprite*>(hint)->getSpriteFrame(), shown) << "the hint plays";
    // The teacher stands on the veil: his own picture, not an empty sprite.
    Sprite* teacher = guide->getTeacher();
    const qptest::PixelBox stands = qptest::windowBox(*engine, teacher);
    // The window box must be over 100 pixels tall, or the teacher's picture was not found at all.
    ASSERT_GT(stands.height(), 100) << "the teacher's picture is found";
    const qptest::PixelBox drawn = qptest::drawnBox(*engine, teacher);
    // The drawn ink must fill over a third of the box's width and two thirds of its height; for a
    // 150-pixel-tall box that means more than 100 pixels of ink.
    EXPECT_GT(drawn.width(), stands.width() / 3);
    EXPECT_GT(drawn.height(), stands.height() * 2 / 3);
    const Size figure = teacher->getContentSize();
    EXPECT_TRUE(
        qptest::visibleOnTopAt(*engine, teacher, teacher->convertToWorldSpace(Vec2(figure.width, figure.height) / 2)));
    EXPECT_FALSE(engine->screenshot("guide_welcome").empty());
    press(guide->getOkButton());
    EXPECT_FALSE(guide->getWelcomeOverlay()->isVisible());

    // Leaving asks; "no" keeps the tutorial.
    press(guide->getCloseButton());
    // The close button and a touch outside each queue one question and neither answers it, so two
    // boxes wait and the tutorial stays.
    guide->onOutsideTouch();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->getContentLabel()->getString(), "是否跳过新手指导？");
    // The question closes itself after 30 seconds if left unanswered.
    EXPECT_EQ(boxes[0]->getAutoCloseSeconds(), 30u);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_FALSE(done());

    // Twelve shipped positions; the label is 1-based, so position index 0 reads "1 / 12".
    EXPECT_EQ(guide->getPageLabel()->getString(), "1 / 12");
    press(guide->getNextButton());
    press(guide->getNextButton());
    EXPECT_EQ(guide->getPageLabel()->getString(), "3 / 12");
    EXPECT_FALSE(guide->getLevelTitle()->getString().empty());
    engine->step(5);
    // After five frames the title must actually draw ink, not merely hold a non-empty string.
    EXPECT_TRUE(qptest::textDrawn(*engine, guide->getLevelTitle()));
    {
        // The title stands inside its backing (520 x 90 from y 545 up), clear of the frame.
        Label* title = guide->getLevelTitle();
        const qptest::PixelBox ink = qptest::drawnBox(*engine, title);
        // The backing rectangle is given in the title parent's coordinates and converted to a
        // window box; the ink must keep 4 pixels clear of its top and bottom.
        const qptest::PixelBox backing = qptest::windowBox(*engine, title->getParent(), Rect(680, 545, 520, 90));
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.y0, backing.y0 + 4);
        EXPECT_LE(ink.y1, backing.y1 - 4);
    }
    EXPECT_FALSE(engine->screenshot("guide_position").empty());
    while (guide->tutorial().index() < 10) press(guide->getNextButton());
    EXPECT_FALSE(done());
    // Moving to index 11, the last position, sets "GuideDone" at once without any further press.
    press(guide->getNextButton());
    EXPECT_TRUE(done()) << "the last position ends the tutorial at once";
    // Once the tutorial is done the hint moves to the close button, offset by (5, 5) with no panel
    // offset added.
    EXPECT_EQ(guide->getChildByName("Hint")->getPosition(), guide->getCloseButton()->getPosition() + Vec2(5, 5));
    expectHintOver(*engine, guide->getChildByName("Hint"), guide->getCloseButton(), "the close button");
    // A press at the last position keeps the page at 12.
    press(guide->getNextButton());
    EXPECT_EQ(guide->getPageLabel()->getString(), "12 / 12") << "nothing beyond the last";

    // The next show has the tabs.
    guide->show(false);
    guide->show(true);
    for (int tab : {0, 1, 2}) EXPECT_TRUE(guide->getTab(tab)->isVisible()) << tab;
    press(guide->getCloseButton());
    // With the tutorial done, close hides the panel directly; the box count is still 2, so no
    // question was queued.
    EXPECT_FALSE(guide->isVisible()) << "done: closing asks nothing";
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(GuidePanelTest, SkipEndsItForGoodAndTheBasicTabNeverAsks)
{
    guide->show(true);
    // Step to position 1 first so that the basic tab visibly brings the tutorial back to position
    // 0.
    press(guide->getNextButton());
    press(guide->getTab(GuidePanel::kBasicTab));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(guide->getPageLabel()->getString(), "1 / 12") << "back at position 0";
    press(guide->getTab(GuidePanel::kRulesTab));
    // While pending, the rules tab raises the skip question, unlike the basic tab.
    ASSERT_EQ(boxes.size(), 1u) << "the rules tab asks while pending";
    // The skip button ends the tutorial without answering the queued question and also hides the
    // panel.
    press(guide->getSkipButton());
    EXPECT_TRUE(done());
    EXPECT_FALSE(guide->isVisible());

    guide->show(true);
    // With the tutorial done, the rules tab opens its page instead of asking.
    press(guide->getTab(GuidePanel::kRulesTab));
    EXPECT_TRUE(guide->getPage(GuidePanel::kRulesTab)->isVisible());
    EXPECT_EQ(guide->getTitleLabel()->getString(), "规则介绍");
    EXPECT_TRUE(guide->getRulesPicture()->isVisible());
    for (int i = 0; i < GuidePanel::kRuleButtons; ++i) EXPECT_TRUE(guide->getRuleButton(i)->isEnabled()) << i;
    ASSERT_EQ(guide->getRuleButton(1)->getTitleText(), "三手交换五手多打规则");
    // Choosing a rule replaces the overview picture with the rule's text list and disables that
    // rule's button, leaving the others enabled.
    press(guide->getRuleButton(1));
    EXPECT_FALSE(guide->getRulesPicture()->isVisible());
    EXPECT_GT(guide->getRulesList()->getItemCount(), 0) << "page 15";
    EXPECT_FALSE(guide->getRuleButton(1)->isEnabled());
    EXPECT_TRUE(guide->getRuleButton(0)->isEnabled());
    engine->step(2);
    // Legibility is checked on both a disabled, chosen button and an enabled one.
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, guide->getRuleButton(1))) << "the chosen rule";
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, guide->getRuleButton(0))) << "a rule not chosen";
}

TEST_F(GuidePanelTest, TheSkipQuestionEndsTheTutorialOnlyOnYes)
{
    guide->show(true);
    press(guide->getOkButton());
    // Close asks, "no" keeps; a touch outside asks, the time-out keeps; close again, "yes" ends.
    const auto ask = [&](bool outside) {
        const size_t before = boxes.size();
        outside ? guide->onOutsideTouch() : press(guide->getCloseButton());
        EXPECT_EQ(boxes.size(), before + 1);
        if (boxes.size() == before) return static_cast<PopupLayer*>(nullptr);
        scene->addChild(boxes.back(), 1000);
        engine->step(13); // the scale-in
        return boxes.back();
    };
    const auto click = [&](PopupLayer* box, int result) {
        // The answer buttons are found by their result tag in the box's menu.
        Node* button = box->getButtonMenu()->getChildByTag(result);
        ASSERT_NE(button, nullptr) << result;
        // The button's position is turned into world space through its parent and divided by
        // uiScale before engine->click.
        engine->click(button->getParent()->convertToWorldSpace(button->getPosition()) / uiScale);
        engine->step(5);
    };

    PopupLayer* box = ask(false);
    ASSERT_NE(box, nullptr);
    click(box, PopupLayer::kResultNo);
    // An answered box is removed from its parent.
    EXPECT_EQ(box->getParent(), nullptr) << "answered";
    EXPECT_TRUE(guide->isVisible());
    EXPECT_FALSE(done());

    box = ask(true);
    ASSERT_NE(box, nullptr);
    // 31 steps of 1.0 go past the 30-second auto-close; the further 20 frames let the box finish
    // closing.
    engine->step(31, 1.0f);
    engine->step(20);
    EXPECT_EQ(box->getParent(), nullptr) << "closed by the time-out";
    EXPECT_TRUE(guide->isVisible());
    EXPECT_FALSE(done());
    // The hint is still there, so the time-out left the tutorial pending.
    EXPECT_NE(guide->getChildByName("Hint"), nullptr) << "still pending";

    box = ask(false);
    ASSERT_NE(box, nullptr);
    // Only "yes" marks the tutorial done and hides the panel.
    click(box, PopupLayer::kResultYes);
    EXPECT_TRUE(done());
    EXPECT_FALSE(guide->isVisible());
}

// Positions of the test's own, found before the shipped ones.
class GuideFixtureTest : public GuidePanelTest {
protected:
    void SetUp() override
    {
        // The search path is added in front (true), so these files are found before the shipped
        // positions of the same name.
        GuidePanelTest::SetUp();
        ASSERT_TRUE(positions.ok());
        FileUtils::getInstance()->addSearchPath(positions.path(), true);
    }
    void write(int index, const std::vector<uint8_t>& records, const std::u16string& title)
    {
        // Header of four little-endian 16-bit fields: 0, the record byte count, the title byte
        // count and a text length of 2. For write(0, {7, 7, 1}, u"") it is {0, 0, 3, 0, 0, 0, 2,
        // 0}, followed by 7, 7, 1 and the two bytes of 说.
        std::vector<uint8_t> bytes{0, 0, uint8_t(records.size()), 0, uint8_t(title.size() * 2), 0, 2, 0};
        bytes.insert(bytes.end(), records.begin(), records.end());
        // The single unit 说 is appended as the text, matching the text length of 2 in the header.
        for (char16_t unit : title + u"说") {
            bytes.push_back(uint8_t(unit));
            bytes.push_back(uint8_t(unit >> 8));
        }
        // The file is named level_0_<index>.cm in the fixture folder.
        std::ofstream(positions / ("level_0_" + std::to_string(index) + ".cm"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    qptest::ScratchFolder positions{"qp-guide-positions"};
};

TEST_F(GuideFixtureTest, AnEmptyTitleAndARecordOffTheBoard)
{
    // One record at (7, 7) with value 1 and an empty title.
    write(0, {7, 7, 1}, u"");
    // The second record's x of 20 lies off the board.
    write(1, {7, 7, 1, 20, 3, 2}, u"坏");
    guide->show(true);
    EXPECT_EQ(guide->getLevelTitle()->getString(), "");
    // The single record of position 0 puts a black stone on cell (7, 7).
    EXPECT_EQ(guide->getBoard()->model().cells[boardIndex(7, 7)].colour, kStoneBlack);
    press(guide->getNextButton());
    EXPECT_EQ(guide->tutorial().index(), 1);
    // The off-board record makes the whole position empty, not just that stone, and the title "坏"
    // is not shown either.
    EXPECT_EQ(guide->getBoard()->model().cells[boardIndex(7, 7)].colour, 0) << "an empty position";
    EXPECT_EQ(guide->getLevelTitle()->getString(), "");
}

} // namespace
