// The award popup: layout per type, the item strip, sounds and effects, the
// floating notice, outside touches and item buttons.

#include "BuiltResources.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScreenAssertions.h"

#include "common/DesignSpace.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "shell/GameGlobal.h"
#include "widgets/AwardPanel.h"

#include <set>

using namespace cocos2d;

namespace {

// Item ids that the tests pass to addAwardItem. The strip test also relies on kSilver being kGold
// + 1, since its loop alternates between the two with kGold + i % 2.
constexpr uint32_t kGold = 0x01010001;
constexpr uint32_t kSilver = 0x01010002;

// Gives each test a fresh scene shown by the engine, with the award panel added at z-order 100, on
// the program's built resources so that frame names such as the item frame resolve.
class AwardPanelTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        // Asserting in SetUp stops the test when the built resources cannot be found, because
        // every frame-name check after it would be meaningless.
        ASSERT_TRUE(restest::useBuiltResources());
        scene = Scene::create();
        engine->show(scene);
        panel = AwardPanel::create();
        scene->addChild(panel, 100);
    }

    // Turns seconds into engine steps, counting 0.04 s per step and rounding to the nearest by
    // adding 0.5 before truncating; for example, wait(1.0f) runs 25 steps.
    void wait(float seconds) { engine->step(int(seconds / 0.04f + 0.5f)); }

    Scene* scene = nullptr;
    AwardPanel* panel = nullptr;
};

// A pure table test with no scene, since panelSizeFor and effectsFor are static. Types 1 to 3 are
// 220 high, and types 4 to 8 are 320 bare and 400 with items. Type 3 alone narrows to 360 wide
// once it has items.
TEST(AwardPanelTables, SizesAndEffectsPerType)
{
    const struct {
        uint32_t type;
        Size bare, withItems;
    } sizes[] = {{1, {600, 220}, {560, 220}}, {2, {600, 220}, {560, 220}}, {3, {600, 220}, {360, 220}},
                 {4, {600, 320}, {560, 400}}, {5, {600, 320}, {560, 400}}, {6, {600, 320}, {560, 400}},
                 {7, {600, 320}, {560, 400}}, {8, {600, 320}, {560, 400}}};
    // Each type is checked both bare and with items, and the streamed type names the failing row.
    for (const auto& c : sizes) {
        EXPECT_EQ(AwardPanel::panelSizeFor(c.type, false), c.bare) << c.type;
        EXPECT_EQ(AwardPanel::panelSizeFor(c.type, true), c.withItems) << c.type;
    }
    const struct {
        uint32_t type;
        size_t items;
        int sound;
        bool fireworks, burst;
    } effects[] = {{1, 0, 40, false, true}, {2, 1, 40, false, true},  {3, 0, -1, false, false},
                   {4, 0, 41, true, false}, {5, 0, -1, false, false}, {6, 0, 42, false, false},
                   {6, 1, 40, false, true}, {7, 2, 41, true, false},  {8, 0, 44, false, false},
                   {0, 0, -1, false, false}};
    // The effects depend on the item count as well: type 6 bare plays 42 with no burst, but with
    // one item it plays 40 with a burst, like types 1 and 2. Type 0 gets no sound and no effect.
    for (const auto& c : effects) {
        const auto e = AwardPanel::effectsFor(c.type, c.items);
        EXPECT_EQ(e.sound, c.sound) << c.type << "/" << c.items;
        EXPECT_EQ(e.fireworks, c.fireworks) << c.type;
        EXPECT_EQ(e.burst, c.burst) << c.type;
    }
}

TEST_F(AwardPanelTest, AWinShowsTitleTextShineAndFireworks)
{
    std::set<std::string> texts;
    // The win text can differ between calls, so thirty calls collect the choices, and the set must
    // equal exactly these three frames.
    for (int i = 0; i < 30; ++i) {
        panel->showAward(AwardPanel::kGameWon, 0);
        texts.insert(panel->getResultTextFrame());
    }
    EXPECT_EQ(
        texts,
        (std::set<std::string>{"game_result_text_win1.png", "game_result_text_win2.png", "game_result_text_win3.png"}));
    panel->show(true);
    EXPECT_EQ(panel->getTitleFrame(), "game_result_title_win.png");
    EXPECT_EQ(panel->getPanelSize(), Size(600, 320));
    EXPECT_EQ(panel->getResultTextSprite()->getPosition(), Vec2(designCenterX, designCenterY));
    EXPECT_TRUE(panel->getShineSprite()->isVisible());
    Node* fireworks = panel->getChildByName(AwardPanel::kFireworksName);
    ASSERT_NE(fireworks, nullptr);
    EXPECT_FLOAT_EQ(fireworks->getScale(), 2.0f);
    // The angle is sampled before waiting, so the difference after 1 s measures the spin rate: 36
    // degrees, with 3 degrees of slack for step rounding.
    const float angle = panel->getShineSprite()->getRotation();
    wait(1.0f);
    EXPECT_NEAR(panel->getShineSprite()->getRotation() - angle, 36.0f, 3.0f) << "360 degrees in 10 s";
    EXPECT_FALSE(engine->screenshot("award_game_won").empty());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel->getResultTextSprite(), Vec2(designCenterX, designCenterY)));
    // Three seconds after show in all, the one-shot fireworks node must have gone from the panel.
    wait(2.0f);
    EXPECT_EQ(panel->getChildByName(AwardPanel::kFireworksName), nullptr) << "played once, then removed";

    // A loss on the same panel must switch the shine off and bring back no fireworks, so showAward
    // resets what the win set.
    panel->showAward(AwardPanel::kGameLost, 0);
    panel->show(true);
    EXPECT_FALSE(panel->getShineSprite()->isVisible());
    EXPECT_TRUE(panel->getResultTextFrame() == "game_result_text_lose1.png" ||
                panel->getResultTextFrame() == "game_result_text_lose2.png");
    EXPECT_EQ(panel->getChildByName(AwardPanel::kFireworksName), nullptr);
}

TEST_F(AwardPanelTest, AnItemWithoutAPictureShowsTheUnknownMarkInItsFrameWithItsCount)
{
    // Outside every item family, and a property with no picture of its own.
    for (uint32_t id : {0x09000001u, 0x05000999u}) {
        SCOPED_TRACE(id);
        panel->showAward(AwardPanel::kRewards, 0);
        panel->addAwardItem(id, 3, 0);
        panel->show(true);
        wait(0.3f);
        const auto& items = panel->getAwardItems();
        ASSERT_EQ(items.size(), 1u);
        // windowBox is the button's box on screen and drawnBox the pixels actually drawn for the
        // icon. The mark must be at least half the frame's width and lie wholly inside it.
        const qptest::PixelBox frame = qptest::windowBox(*engine, items[0].button);
        const qptest::PixelBox mark = qptest::drawnBox(*engine, items[0].icon);
        ASSERT_FALSE(mark.empty()) << "the slot is not empty";
        EXPECT_GE(mark.width(), frame.width() / 2);
        EXPECT_TRUE(mark.x0 >= frame.x0 && mark.x1 <= frame.x1 && mark.y0 >= frame.y0 && mark.y1 <= frame.y1);
        EXPECT_EQ(items[0].count->getString(), "+3");
        EXPECT_TRUE(qptest::textDrawn(*engine, items[0].count));
        // Hides the panel so that the next id is shown from a closed panel.
        panel->show(false);
    }
}

TEST_F(AwardPanelTest, ItemsSitInAStripOf110PerItemThatBouncesWhenWider)
{
    // With two items, the strip places them 110 apart starting at x 50 (50 and 160), with counts
    // below at y 15. A positive count reads with a plus in green and a negative one in red.
    panel->showAward(AwardPanel::kRewards, 0);
    panel->addAwardItem(kGold, 100, 0);
    panel->addAwardItem(kSilver, -5, 1);
    panel->show(true);
    const auto& items = panel->getAwardItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].button->getPosition(), Vec2(50, 80));
    EXPECT_EQ(items[1].button->getPosition(), Vec2(160, 80));
    EXPECT_EQ(items[1].count->getPosition(), Vec2(160, 15));
    EXPECT_EQ(items[0].count->getString(), "+100");
    EXPECT_EQ(items[0].count->getColor(), Color3B(0, 255, 0));
    EXPECT_EQ(items[1].count->getString(), "-5");
    EXPECT_EQ(items[1].count->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(items[0].button->getTag(), int(kGold));
    // Only the second item, added with 1 as its last argument, carries one child more than the
    // first.
    EXPECT_EQ(items[0].button->getChildrenCount(), items[1].button->getChildrenCount() - 1) << "x2 mark";
    // The strip's width is n × 110 − 10, so two items give 210. At this width there is nothing to
    // scroll, and bounce stays off.
    EXPECT_EQ(panel->getItemStrip()->getContentSize(), Size(210, 140));
    EXPECT_FALSE(panel->getItemStrip()->isBounceEnabled());
    EXPECT_EQ(panel->getPanelSize(), Size(560, 220));
    // y is designCenterY − 110 + 30, where 110 is half the 220-high panel, which puts the strip 30
    // above that half-height mark below the centre.
    EXPECT_EQ(panel->getItemStrip()->getPosition(), Vec2(640, designCenterY - 110 + 30));
    wait(0.3f);
    EXPECT_FALSE(engine->screenshot("award_rewards_two_items").empty());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));

    // A second showAward must drop the items of the first.
    panel->showAward(AwardPanel::kRewards, 0);
    EXPECT_TRUE(panel->getAwardItems().empty()) << "a new award starts empty";
    // Six items with counts 0 to 5 give an inner width of 6 × 110 − 10 = 650. That is wider than
    // the 500 the visible strip is capped at, so bounce turns on.
    for (int i = 0; i < 6; ++i) panel->addAwardItem(kGold + uint32_t(i % 2), i, 0);
    EXPECT_EQ(panel->getItemStrip()->getInnerContainerSize(), Size(650, 140));
    EXPECT_EQ(panel->getItemStrip()->getContentSize(), Size(500, 140));
    EXPECT_TRUE(panel->getItemStrip()->isBounceEnabled());
    EXPECT_EQ(panel->getAwardItems()[0].count->getString(), "0") << "zero reads 0 in red";
    EXPECT_EQ(panel->getAwardItems()[0].count->getColor(), Color3B(255, 0, 0));

    // A draw with one item grows the panel to 560 × 400 and lifts the result text by 50. Being
    // shown with items puts a burst into the effect node.
    panel->showAward(AwardPanel::kDraw, 0);
    panel->addAwardItem(kGold, 10, 0);
    EXPECT_EQ(panel->getPanelSize(), Size(560, 400));
    EXPECT_EQ(panel->getResultTextSprite()->getPosition(), Vec2(designCenterX, designCenterY + 50));
    panel->show(true);
    EXPECT_GT(panel->getEffectNode()->getChildrenCount(), 0) << "burst with items";
}

TEST_F(AwardPanelTest, ANoticeFadesInRisesAndHidesItself)
{
    // A notice is the 360 × 220 panel with no shine.
    panel->showAward(AwardPanel::kNotice, 0);
    panel->addAwardItem(kGold, 50, 0);
    panel->show(true);
    EXPECT_EQ(panel->getPanelSize(), Size(360, 220));
    EXPECT_FALSE(panel->getShineSprite()->isVisible());
    const float titleY = panel->getTitleSprite()->getPositionY();
    // At 0.3 s the background is nearly faded in. At 1.2 s the panel is still visible with its
    // title risen by more than 20. By 1.6 s the panel has hidden itself.
    wait(0.3f);
    EXPECT_GT(panel->getBackgroundPanel()->getOpacity(), 240);
    wait(0.9f);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_GT(panel->getTitleSprite()->getPositionY(), titleY + 20) << "rising";
    wait(0.4f);
    EXPECT_FALSE(panel->isVisible()) << "hidden about 1.4 s after show";

    // A later showAward must undo the notice's rise and fade: the title goes back to panelTop and
    // the opacity returns to full.
    panel->showAward(AwardPanel::kRewards, 0);
    EXPECT_EQ(panel->getTitleSprite()->getPositionY(), panel->panelTop()) << "laid out again";
    EXPECT_EQ(panel->getBackgroundPanel()->getOpacity(), 255);
}

TEST_F(AwardPanelTest, OutsideTouchHidesAndItemButtonsOpenDetailsOnlyInTheMainScene)
{
    std::vector<uint32_t> opened;
    // Records the ids handed to the opener in place of opening a real detail popup.
    panel->itemDetailOpener = [&](uint32_t id) { opened.push_back(id); };
    panel->showAward(AwardPanel::kItemsObtained, 0);
    panel->addAwardItem(kGold, 1, 0);
    panel->show(true);
    engine->step();

    // The first item sits at (50, 80) in the strip's inner container and is converted to world
    // space so that the click lands on it.
    const Vec2 item = panel->getItemStrip()->getInnerContainer()->convertToWorldSpace(Vec2(50, 80));
    engine->click(item);
    engine->step();
    EXPECT_TRUE(opened.empty()) << "not in the main scene";
    // Item clicks reach the opener only while inGameScene is set. The flag is cleared right after,
    // so the rest of the test and later tests see it unset.
    GameGlobal::getInstance()->inGameScene = true;
    engine->click(item);
    engine->step();
    GameGlobal::getInstance()->inGameScene = false;
    EXPECT_EQ(opened, std::vector<uint32_t>{kGold});

    // A click inside the panel leaves it open, while one at (100, 100), outside it, hides it.
    engine->click(Vec2(designCenterX + 100, designCenterY)); // inside the panel
    engine->step();
    EXPECT_TRUE(panel->isVisible());
    engine->click(Vec2(100, 100));
    engine->step();
    EXPECT_FALSE(panel->isVisible());

    panel->show(true);
    // Clicking at the close button's position also hides the reopened panel.
    engine->click(panel->getCloseButton()->getPosition());
    engine->step();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(AwardPanelTest, LevelUpBannerJoinsTheTypesEffect)
{
    // A second argument of 1 puts exactly one child, the level-up banner, into the effect node.
    // That child must be gone 2.5 s later.
    panel->showAward(AwardPanel::kFailure, 1);
    panel->show(true);
    ASSERT_EQ(panel->getEffectNode()->getChildrenCount(), 1);
    wait(2.5f);
    EXPECT_EQ(panel->getEffectNode()->getChildrenCount(), 0) << "the banner removes itself";
}

} // namespace
