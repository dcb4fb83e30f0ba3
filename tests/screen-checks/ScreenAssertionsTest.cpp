// The pixel assertions must fail where the player would be let down: an
// unreadable label, text cut by a clip, a node drawn under something else, a
// button a click cannot reach, a picture missing from the sheets.

#include "tests/support/ScreenAssertions.h"
#include "tests/support/ClipNode.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/MissingFrames.h"
#include "tests/support/TestFrames.h"
#include "tests/support/TouchCover.h"

#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace cocos2d;
using qptest::EngineTest;

namespace {

// Adds a system-font label with the given text colour at a scene position; a failed creation is
// recorded as a test failure but does not stop the test, so the caller gets nullptr back.
Label* addLabel(Node* parent, const std::string& text, float size, const Color4B& color, const Vec2& at)
{
    Label* label = Label::createWithSystemFont(text, "", size);
    EXPECT_NE(label, nullptr) << "no system font";
    if (!label) return nullptr;
    label->setTextColor(color);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

// contrastRatio should give the same figure in either argument order, because the lighter colour
// always goes on top of the ratio: black against white is (1.0 + 0.05) / (0.0 + 0.05) = 21, and
// two equal greys give 1.
TEST(ContrastTest, MatchesTheWcagFigures)
{
    struct Case {
        Color3B a, b;
        double ratio;
    } cases[] = {
        {Color3B(0, 0, 0), Color3B(255, 255, 255), 21.0},
        {Color3B(90, 90, 90), Color3B(90, 90, 90), 1.0},
        {Color3B(141, 93, 44), Color3B(192, 83, 42), 1.21}, // the old message box title
        {Color3B(119, 119, 119), Color3B(255, 255, 255), 4.48},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(qptest::contrastRatio(c.a, c.b), c.ratio, 0.01);
        EXPECT_NEAR(qptest::contrastRatio(c.b, c.a), c.ratio, 0.01);
    }
    // The required ratio depends on the font size: 23.5 still needs 4.5, while 24 already counts
    // as large text and needs only 3.0.
    EXPECT_EQ(qptest::requiredContrast(23.5f), 4.5);
    EXPECT_EQ(qptest::requiredContrast(24), 3.0);
}

class ScreenAssertionsTest : public EngineTest {
protected:
    // Each test starts on an opaque dark grey layer at z -10, so every later node draws above it.
    // Its colour (30,30,30) is the background that fault reports and pixel reads are compared
    // with.
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(30, 30, 30, 255)), -10);
        engine->show(scene);
    }
    Scene* scene = nullptr;
};

TEST_F(ScreenAssertionsTest, LegibilityNamesEachLowContrastLabelTheUserSees)
{
    addLabel(scene, "清楚 clear", 20, Color4B(240, 240, 240, 255), Vec2(300, 600));
    addLabel(scene, "看不清 dim", 20, Color4B(60, 60, 60, 255), Vec2(300, 300));
    // 3.8:1: enough for large text only.
    addLabel(scene, "大字 large", 30, Color4B(120, 120, 120, 255), Vec2(800, 600));
    addLabel(scene, "小字 small", 20, Color4B(120, 120, 120, 255), Vec2(800, 300));
    // Dark on dark but ringed in white: the ring carries it.
    Label* ringed = addLabel(scene, "描边 ring", 28, Color4B(40, 40, 40, 255), Vec2(800, 450));
    ringed->enableOutline(Color4B::WHITE, 3);
    // Not seen, so not judged: hidden, covered, veiled, off the window.
    Node* hidden = Node::create();
    hidden->setVisible(false);
    scene->addChild(hidden);
    addLabel(hidden, "藏起 hidden", 20, Color4B(35, 35, 35, 255), Vec2(300, 450));
    addLabel(scene, "盖住 covered", 20, Color4B(35, 35, 35, 255), Vec2(1000, 150));
    LayerColor* cover = LayerColor::create(Color4B(200, 200, 200, 255), 300, 100);
    cover->setPosition(Vec2(900, 100));
    scene->addChild(cover, 5);
    addLabel(scene, "遮罩 veiled", 20, Color4B(35, 35, 35, 255), Vec2(300, 120));
    LayerColor* veil = LayerColor::create(Color4B(0, 0, 0, 160), 300, 100);
    veil->setPosition(Vec2(150, 70));
    scene->addChild(veil, 5);
    addLabel(scene, "外面 outside", 20, Color4B(35, 35, 35, 255), Vec2(-400, 300));
    // The frame is stepped once so that the checks below have something drawn to read.
    engine->step(1);

    // Only five labels are visible to the player: clear, dim, large, small and ringed. The hidden,
    // covered, veiled and off-window labels must not be counted. Grey 120 on grey 30 works out to
    // about (0.188 + 0.05) / (0.013 + 0.05) ≈ 3.8, which fails at size 20 and passes at size 30.
    int judged = 0;
    std::vector<qptest::LegibilityFault> faults = qptest::illegibleLabels(*engine, nullptr, &judged);
    EXPECT_EQ(judged, 5);
    ASSERT_EQ(faults.size(), 2u);
    // The order of the faults is not part of the contract, so they are sorted by x: dim at x=300
    // comes before small at x=800.
    std::sort(faults.begin(), faults.end(), [](auto& a, auto& b) { return a.position.x < b.position.x; });
    EXPECT_EQ(faults[0].text, "看不清 dim");
    EXPECT_NEAR(faults[0].position.x, 300, 2);
    EXPECT_NEAR(faults[0].position.y, 300, 2);
    EXPECT_LT(faults[0].ratio, 2.0);
    // The reported background is the colour sampled behind the text, and here it should be the
    // base layer's grey.
    EXPECT_TRUE(qptest::colorNear(Color4B(faults[0].background, 255), Color4B(30, 30, 30, 255)));
    EXPECT_EQ(faults[1].text, "小字 small");
    EXPECT_NEAR(faults[1].ratio, 3.8, 0.1);
    EXPECT_EQ(faults[1].required, 4.5);

    ::testing::AssertionResult verdict = qptest::allLabelsLegible(*engine);
    // allLabelsLegible wraps the same judgement as a gtest AssertionResult, and its message names
    // each failing label by its text and its rounded position.
    EXPECT_FALSE(verdict);
    EXPECT_NE(std::string(verdict.message()).find("\"看不清 dim\" at (300,300)"), std::string::npos)
        << verdict.message();
    // The checks leave the scene as it was.
    EXPECT_TRUE(qptest::colorNear(engine->pixelAt(Vec2(5, 5)), Color4B(30, 30, 30, 255)));
    EXPECT_EQ(ringed->getTextColor(), Color4B(40, 40, 40, 255));
}

TEST_F(ScreenAssertionsTest, LegibilityJudgesTheTintedColour)
{
    // Tinted white -> yellow on dark: judged by the colour drawn.
    Label* tinted = addLabel(scene, "染色 tint", 20, Color4B::WHITE, Vec2(300, 400));
    // A node colour tints the label. White text tinted (255,220,0) is drawn yellow and passes on
    // the dark grey. The same white tinted (50,50,50) is drawn close to the background, so only
    // that label fails.
    tinted->setColor(Color3B(255, 220, 0));
    Label* tintedDark = addLabel(scene, "暗染 dark", 20, Color4B::WHITE, Vec2(800, 400));
    tintedDark->setColor(Color3B(50, 50, 50));
    engine->step(1);
    std::vector<qptest::LegibilityFault> faults = qptest::illegibleLabels(*engine);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].text, "暗染 dark");
}

TEST_F(ScreenAssertionsTest, TextDrawnFailsWhenAClipCutsTheText)
{
    Label* whole = addLabel(scene, "完整的文字", 24, Color4B::WHITE, Vec2(400, 500));
    // The clip keeps x 300..420 and y 200..300. The six-character label is centred at x=400, so
    // its right half falls beyond x=420 and gets cut, while the unclipped label draws whole.
    qptest::ClipNode* clip = qptest::ClipNode::create(Rect(300, 200, 120, 100));
    scene->addChild(clip);
    Label* cut = addLabel(clip, "被裁掉的文字", 24, Color4B::WHITE, Vec2(400, 250));
    engine->step(1);
    EXPECT_TRUE(qptest::textDrawn(*engine, whole));
    EXPECT_FALSE(qptest::textDrawn(*engine, cut));
    // Hiding a label must make textDrawn fail too, so an invisible label never counts as drawn.
    whole->setVisible(false);
    EXPECT_FALSE(qptest::textDrawn(*engine, whole));
}

TEST_F(ScreenAssertionsTest, VisibleOnTopAtFailsUnderAnotherNode)
{
    // LayerColor is placed by its lower-left corner. "below" spans 100..300 on both axes and
    // "above" spans 150..250, so (200,200) lies in both layers while (120,120) lies only in
    // "below".
    LayerColor* below = LayerColor::create(Color4B(200, 40, 40, 255), 200, 200);
    below->setPosition(Vec2(100, 100));
    scene->addChild(below, 1);
    LayerColor* above = LayerColor::create(Color4B(40, 40, 200, 255), 100, 100);
    above->setPosition(Vec2(150, 150));
    scene->addChild(above, 2);
    engine->step(1);
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, above, Vec2(200, 200)));
    EXPECT_FALSE(qptest::visibleOnTopAt(*engine, below, Vec2(200, 200)));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, below, Vec2(120, 120)));
    // Whatever visibleOnTopAt does to isolate a node, it must leave that node's visibility as it
    // found it.
    EXPECT_TRUE(below->isVisible());
}

} // namespace

// The touch check names a button drawn under another one that takes its
// press, and nothing while the cover is hidden or the button is disabled.
TEST_F(ScreenAssertionsTest, CoveredControlsNamesAButtonUnderAnother)
{
    // Registers a plain 40×40 frame under this name, so buttons loading from PLIST frames find it.
    qptest::addSolidFrame("probe_button.png", 40, 40, Color4B(200, 120, 40, 255));
    auto button = [&](const Vec2& at, int z) {
        ui::Button* made = ui::Button::create("probe_button.png", "", "", ui::Widget::TextureResType::PLIST);
        made->setPosition(at);
        scene->addChild(made, z);
        return made;
    };
    // "under" is centred at (200,200) and covers 180..220. "cover" is centred at (210,205), one z
    // higher, and spans 190..230 by 185..225, so it contains under's centre. The third button at
    // x=400 overlaps nothing.
    ui::Button* under = button(Vec2(200, 200), 1);
    under->setName("under");
    ui::Button* cover = button(Vec2(210, 205), 2);
    button(Vec2(400, 200), 1);
    engine->step();

    int judged = 0;
    std::vector<qptest::CoveredControl> covered = qptest::coveredControls(*engine, nullptr, &judged);
    // All three enabled buttons are judged, but only "under" is reported, and it is reported at
    // its centre.
    EXPECT_EQ(judged, 3);
    ASSERT_EQ(covered.size(), 1u);
    EXPECT_NE(covered[0].control.find("under"), std::string::npos) << covered[0].control;
    EXPECT_EQ(covered[0].centre, Vec2(200, 200));
    EXPECT_FALSE(qptest::noControlCovered(*engine));

    // While the cover is hidden nothing takes under's press; once the cover is shown again,
    // disabling "under" takes it out of judgement altogether.
    cover->setVisible(false);
    EXPECT_TRUE(qptest::noControlCovered(*engine));
    cover->setVisible(true);
    under->setEnabled(false); // not clickable anywhere: not judged
    EXPECT_TRUE(qptest::noControlCovered(*engine));
}

// Every picture asked for by a name no sheet holds is reported once.
TEST_F(ScreenAssertionsTest, MissingFrameCheckCollectsTheNamesAskedFor)
{
    // The check collects the frame names asked for from the point it is constructed, so it must
    // exist before the lookups below.
    qptest::MissingFrameCheck check;
    qptest::addSolidFrame("there.png", 8, 8, Color4B(1, 2, 3, 255));
    EXPECT_NE(Sprite::createWithSpriteFrameName("there.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("absent.png"), nullptr);
    // "absent.png" is asked for twice, by createWithSpriteFrameName and by setSpriteFrame, yet
    // take() must list it only once, in the order first asked.
    Sprite::create()->setSpriteFrame("absent.png");
    ui::Button::create("gone.png", "", "", ui::Widget::TextureResType::PLIST);
    EXPECT_EQ(check.take(), (std::vector<std::string>{"absent.png", "gone.png"}));
    // take() hands over the collected names and empties the list, so a second call returns
    // nothing.
    EXPECT_TRUE(check.take().empty());
}
