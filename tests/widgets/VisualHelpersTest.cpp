// Frame animations, cap insets, the widget switch, the effect sprite's
// states, ButtonEx's press zoom, the shine and the falling leaves.

#include "WidgetFixture.h"

#include "engine/2d/ClippingNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/ui/UIButton.h"
#include "widgets/BlinkNode.h"
#include "widgets/ButtonEx.h"
#include "widgets/EffectSprite.h"
#include "widgets/FrameAnimation.h"
#include "widgets/Leaves.h"
#include "widgets/WidgetHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <unistd.h>

using namespace cocos2d;
using widgettest::WidgetTest;
using widgettest::addFrame;

namespace {

using VisualHelpersTest = WidgetTest;

// Looks the frame up in the shared cache, where addFrame puts the frames built in these tests.
SpriteFrame* frameNamed(const std::string& name)
{
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// Frames are collected from _02 upward until a number is missing, so a lone _01 gives no animation
// and bird_06, after the gap at 05, is never reached. The run-once sprite shows frame 02 at first
// and has no parent until added.
TEST_F(VisualHelpersTest, FrameAnimationStartsAtFrameTwo)
{
    EXPECT_EQ(playFrameAnimation("missing.plist", "nothing", 1, 0.1f), nullptr);
    addFrame("lonely_01.png", 10, 10, Color4B::RED);
    EXPECT_EQ(playFrameAnimation("missing.plist", "lonely", 1, 0.1f), nullptr) << "frame 01 is never used";

    for (int n = 1; n <= 4; ++n) addFrame("bird_0" + std::to_string(n) + ".png", 10, 10, Color4B(60 * n, 0, 0, 255));
    addFrame("bird_06.png", 10, 10, Color4B::BLUE); // after a gap: not reached
    EXPECT_EQ(
        collectAnimationFrames("bird"),
        (std::vector<SpriteFrame*>{frameNamed("bird_02.png"), frameNamed("bird_03.png"), frameNamed("bird_04.png")}));

    Sprite* once = playFrameAnimation("missing.plist", "bird", 1, 0.1f);
    Sprite* forever = playFrameAnimation("missing.plist", "bird", 0, 0.1f);
    ASSERT_TRUE(once && forever);
    EXPECT_EQ(once->getParent(), nullptr);
    EXPECT_TRUE(once->isFrameDisplayed(frameNamed("bird_02.png")));
    once->retain();
    scene->addChild(once);
    scene->addChild(forever);
    // There are three frames of 0.1 s each. At 0.12 s the second one, bird_03, shows; after 0.42 s
    // in all, the single 0.3 s run has ended and the sprite has removed itself, while count 0
    // keeps looping.
    wait(0.12f);
    EXPECT_TRUE(once->isFrameDisplayed(frameNamed("bird_03.png")));
    wait(0.3f);
    EXPECT_FALSE(isInScene(once)) << "one run, then removed";
    wait(5);
    EXPECT_TRUE(isInScene(forever));
    EXPECT_GT(forever->getNumberOfRunningActions(), 0);
    once->release();
}

// The insets are the given share of the frame, centred. For 100 × 60 at 0.5 the size is 50 × 30
// and the origin is ((100 − 50) / 2, (60 − 30) / 2) = (25, 15). A share of 0 gives an empty
// rectangle at the middle, and a share above 1 or below 0 gives Rect::ZERO.
TEST_F(VisualHelpersTest, CapInsetsAreTheCentredPartOfTheFrame)
{
    addFrame("panel.png", 100, 60, Color4B::WHITE);
    struct Case {
        float ratio;
        Rect expected;
    } cases[] = {
        {0.5f, Rect(25, 15, 50, 30)}, {1.0f, Rect(0, 0, 100, 60)}, {0.0f, Rect(50, 30, 0, 0)},
        {1.5f, Rect::ZERO},           {-0.1f, Rect::ZERO},
    };
    for (const Case& c : cases) {
        Rect r = centeredCapInsets("panel.png", c.ratio);
        EXPECT_EQ(r.origin, c.expected.origin) << c.ratio;
        EXPECT_EQ(r.size, c.expected.size) << c.ratio;
    }
}

// A null widget must be taken without failing. Otherwise bright, enabled and touch all follow the
// flag, and running false before true shows each is switched back on.
TEST_F(VisualHelpersTest, WidgetSwitchSetsBrightEnabledAndTouch)
{
    setWidgetEnabled(nullptr, true);
    auto* button = ui::Button::create("std_button_yes.png", "", "", ui::Widget::TextureResType::PLIST);
    for (bool on : {false, true}) {
        setWidgetEnabled(button, on);
        EXPECT_EQ(button->isBright(), on);
        EXPECT_EQ(button->isEnabled(), on);
        EXPECT_EQ(button->isTouchEnabled(), on);
    }
}

// Fragment shaders of the two effects, in a folder on the search path.
class EffectSpriteTest : public VisualHelpersTest {
protected:
    // Each run gets its own mkdtemp folder on the search path, holding the two fragment shaders,
    // each only a bare main. TearDown removes the files before rmdir, which takes only empty
    // folders.
    void SetUp() override
    {
        VisualHelpersTest::SetUp();
        char pattern[] = "/tmp/qp_widgets_fsh_XXXXXX";
        folder = mkdtemp(pattern);
        std::ofstream(folder + "/effectgrey.fsh") << "// effectgrey: luma of the texel\nvoid main() {}\n";
        std::ofstream(folder + "/effectoutline.fsh") << "uniform vec3 u_outlineColor;\nvoid main() {}\n";
        FileUtils::getInstance()->addSearchPath(folder);
        addFrame("avatar.png", 40, 40, Color4B(200, 80, 80, 255));
    }
    void TearDown() override
    {
        std::remove((folder + "/effectgrey.fsh").c_str());
        std::remove((folder + "/effectoutline.fsh").c_str());
        rmdir(folder.c_str());
        VisualHelpersTest::TearDown();
    }
    std::string folder;
};

// An unknown frame gives no sprite. Effect 2 builds an outline program state once, with the
// uniforms checked below, and reuses it. Effect 1 switches to another state, 9 is ignored and
// leaves 1, and 0 brings back the sprite's own first state.
TEST_F(EffectSpriteTest, SwitchesBetweenOwnGreyAndOutline)
{
    EXPECT_EQ(EffectSprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    EffectSprite* sprite = EffectSprite::createWithSpriteFrameName("avatar.png");
    ASSERT_NE(sprite, nullptr);
    GLProgramState* own = sprite->getGLProgramState();

    sprite->setEffect(2);
    GLProgramState* outline = sprite->getGLProgramState();
    EXPECT_EQ(sprite->getEffectType(), 2);
    EXPECT_NE(outline, own);
    EXPECT_EQ(outline->getUniformVec3("u_outlineColor").y, 0.2f);
    EXPECT_EQ(outline->getUniformFloat("u_radius"), 0.01f);
    EXPECT_EQ(outline->getUniformFloat("u_threshold"), 1.75f);
    sprite->setEffect(2);
    EXPECT_EQ(sprite->getGLProgramState(), outline) << "built once";

    sprite->setEffect(1);
    EXPECT_EQ(sprite->getEffectType(), 1);
    EXPECT_NE(sprite->getGLProgramState(), own);
    sprite->setEffect(9);
    EXPECT_EQ(sprite->getEffectType(), 1);
    sprite->setEffect(0);
    EXPECT_EQ(sprite->getEffectType(), 0);
    EXPECT_EQ(sprite->getGLProgramState(), own);
}

// When zooming applies, the pressed scale of content and title is 1 + zoom. With no pressed frame,
// zoom −0.1 gives 0.9; with a pressed frame and the pressed action on, 0.1 gives 1.1; with the
// action off there is no zoom. Release brings both back to 1.
TEST_F(VisualHelpersTest, ButtonExContentFollowsThePressZoom)
{
    addFrame("big_button.png", 160, 60, Color4B(90, 140, 220, 255));
    addFrame("big_button_pressed.png", 160, 60, Color4B(50, 90, 180, 255));
    struct Case {
        const char* pressed;
        bool pressedAction;
        float zoom;
        float pressedScale;
    } cases[] = {
        {"", false, -0.1f, 0.9f},
        {"big_button_pressed.png", true, 0.1f, 1.1f},
        {"big_button_pressed.png", false, 0.1f, 1.0f},
    };
    for (const Case& c : cases) {
        ButtonEx* button = createButtonEx("big_button.png", c.pressed, "");
        ASSERT_NE(button, nullptr);
        button->setZoomScale(c.zoom);
        button->setPressedActionEnabled(c.pressedAction);
        button->setTitleText("确定");
        auto* icon = Sprite::createWithSpriteFrameName("leaf.png");
        button->addContent(icon);
        // (80, 30) is the middle of the 160 × 60 frame, before the button is placed.
        EXPECT_EQ(button->getContentNode()->getPosition(), Vec2(80, 30));
        button->setPosition(Vec2(640, 360));
        scene->addChild(button);
        // Set grey here so that the press can be seen to put the normal renderer back to NORMAL.
        button->getRendererNormal()->setState(ui::Scale9Sprite::State::GRAY);

        engine->press(Vec2(640, 360));
        wait(0.2f);
        EXPECT_FLOAT_EQ(button->getContentNode()->getScale(), c.pressedScale) << c.pressed << c.pressedAction;
        EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScale(), c.pressedScale) << c.pressed << c.pressedAction;
        EXPECT_EQ(button->getRendererNormal()->getState(), ui::Scale9Sprite::State::NORMAL);
        engine->release(Vec2(640, 360));
        wait(0.2f);
        EXPECT_FLOAT_EQ(button->getContentNode()->getScale(), 1.0f);
        EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScale(), 1.0f);
        button->removeFromParent();
    }
}

// A null target gives no node. A real one is wrapped in a single ClippingNode with alpha threshold
// 0.5 and two children.
TEST_F(VisualHelpersTest, BlinkNodeNeedsATarget)
{
    EXPECT_EQ(BlinkNode::create(nullptr), nullptr);
    addFrame("badge.png", 40, 40, Color4B::YELLOW);
    BlinkNode* blink = BlinkNode::create(Sprite::createWithSpriteFrameName("badge.png"));
    ASSERT_NE(blink, nullptr);
    ASSERT_EQ(blink->getChildrenCount(), 1);
    auto* clip = dynamic_cast<ClippingNode*>(blink->getChildren().at(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getAlphaThreshold(), 0.5f);
    EXPECT_EQ(clip->getChildrenCount(), 2);
}

// Draws from a list, then 0.5; counts the draws.
struct ScriptedDraws {
    std::vector<float> values;
    size_t taken = 0;
    // Past the end of the list it still counts the draw, through the comma expression, before
    // yielding 0.5.
    float operator()() { return taken < values.size() ? values[taken++] : (++taken, 0.5f); }
};

// Each leaf takes nine draws at creation, so 5 × 9 = 45. The fourth draw sets the scale as 0.5 +
// 0.5 × draw, so 0.1 × (k + 1) gives 0.55 to 0.75, and a zero fifth draw makes every leaf land
// within 5 s.
TEST_F(VisualHelpersTest, LeavesDrawInOrderAndAlwaysNumberFive)
{
    auto draws = std::make_shared<ScriptedDraws>();
    draws->values.assign(45 + 5 * 9, 0.5f);
    for (int k = 0; k < 5; ++k) {
        draws->values[9 * k + 0] = 0.2f; // rotation 34
        draws->values[9 * k + 2] = 0.3f; // x -500
        draws->values[9 * k + 3] = 0.1f * float(k + 1); // scale
        draws->values[9 * k + 4] = 0.0f; // falls in 5 s
    }
    // The second nine-draw block of each leaf holds the scale draws for its next fall: 0.9 down to
    // 0.5, which give scales of 0.95 down to 0.75.
    for (int j = 0; j < 5; ++j) draws->values[45 + 9 * j + 3] = 0.9f - 0.1f * float(j);

    Leaves* leaves = Leaves::createWithRandom([draws] { return (*draws)(); });
    EXPECT_EQ(draws->taken, 45u);
    ASSERT_EQ(leaves->getChildrenCount(), 5);
    for (int k = 0; k < 5; ++k) {
        Node* leaf = leaves->getChildren().at(k);
        EXPECT_FLOAT_EQ(leaf->getScale(), 0.5f + 0.05f * float(k + 1)) << k;
        EXPECT_FLOAT_EQ(leaf->getRotation(), 34) << k;
        EXPECT_EQ(leaf->getPosition(), Vec2(-500, 750)) << k;
        EXPECT_EQ(leaf->getLocalZOrder(), 100);
        EXPECT_EQ(leaf->getAnchorPoint(), Vec2(0.5f, 3));
    }
    scene->addChild(leaves);
    // By 5.2 s every leaf has landed and drawn nine more, so 45 + 45 = 90. The scales are compared
    // as a rounded multiset, so the order in which leaves took the blocks does not matter.
    wait(5.2f);
    EXPECT_EQ(draws->taken, 90u) << "each landed leaf draws 4 + 5 times";
    std::multiset<float> scales;
    for (Node* leaf : leaves->getChildren()) {
        EXPECT_EQ(leaf->getLocalZOrder(), 60);
        scales.insert(std::round(leaf->getScale() * 100) / 100);
    }
    EXPECT_EQ(scales, (std::multiset<float>{0.75f, 0.8f, 0.85f, 0.9f, 0.95f}));

    // From here every draw is the 0.5 past the list, and the count must stay at five every second
    // for 20 s.
    for (int second = 0; second < 20; ++second) {
        wait(1);
        EXPECT_EQ(leaves->getChildrenCount(), 5) << "after " << second << " s";
    }
}

} // namespace
