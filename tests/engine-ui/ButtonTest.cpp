// Buttons under scripted touches: which events arrive, how they look.

#include "UiFixture.h"

#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"

using namespace cocos2d;
using namespace cocos2d::ui;
using uitest::UiTest;

namespace {

// Each test reads, through takeEvents(), the event names logged since the previous call, and the
// call empties the log.
class ButtonTest : public UiTest {
protected:
    // A 100 x 40 button centred at (640, 360) that logs its touch events.
    Button* addButton(Node* parent = nullptr)
    {
        // A red normal picture and a green pressed one let the pixel checks tell them apart; the
        // empty name leaves the button with no disabled picture.
        Button* button =
            Button::create(frame("btn_n.png", 100, 40, Color4B(200, 40, 40, 255)),
                           frame("btn_p.png", 100, 40, Color4B(40, 200, 40, 255)), "", Widget::TextureResType::PLIST);
        button->setPosition(Vec2(640, 360));
        // Each touch event is logged by its name, so every test can compare whole event sequences
        // as vectors of strings.
        button->addTouchEventListener([this](Ref*, Widget::TouchEventType type) { log(uitest::touchName(int(type))); });
        (parent ? parent : scene)->addChild(button);
        return button;
    }
};

// One scripted gesture: a press, then the moves in order, then a release, with the event names the
// button should report for it.
struct TouchScript {
    const char* name;
    Vec2 press;
    std::vector<Vec2> moves;
    Vec2 release;
    std::vector<std::string> expected;
};

TEST_F(ButtonTest, ScriptedTouchesGiveTheseEvents)
{
    // The button spans x 590..690 and y 340..380. Releasing at (700,360) is outside and cancels;
    // moving back to (645,362) before the release ends normally. A press that starts outside gets
    // nothing, even when the touch ends inside. (590,340) is the lower-left corner pixel and still
    // hits.
    const TouchScript scripts[] = {
        {"tap inside", {640, 360}, {}, {640, 360}, {"BEGAN", "ENDED"}},
        {"release outside", {640, 360}, {{700, 360}}, {700, 360}, {"BEGAN", "MOVED", "CANCELED"}},
        {"out and back in", {640, 360}, {{700, 360}, {645, 362}}, {645, 362}, {"BEGAN", "MOVED", "MOVED", "ENDED"}},
        {"press outside", {700, 360}, {{640, 360}}, {640, 360}, {}},
        {"edge pixel", {590, 340}, {}, {590, 340}, {"BEGAN", "ENDED"}},
    };
    addButton();
    // All scripts run against the same button in turn, and takeEvents clears the log, so each
    // script is checked on its own.
    for (const TouchScript& script : scripts) {
        engine->press(script.press);
        for (const Vec2& move : script.moves) engine->moveTo(move);
        engine->release(script.release);
        EXPECT_EQ(takeEvents(), script.expected) << script.name;
    }
}

TEST_F(ButtonTest, StateOfTheButtonAndItsAncestorsGatesTouches)
{
    struct Case {
        const char* name;
        void (*setup)(Button*, Layout*);
        std::vector<std::string> expected;
    };
    // Brightness only changes the look, so a dim button still reports its touches. Hiding or
    // disabling the parent layout blocks the button as well as its own state would.
    const Case cases[] = {
        {"plain", [](Button*, Layout*) {}, {"BEGAN", "ENDED"}},
        {"disabled", [](Button* b, Layout*) { b->setEnabled(false); }, {}},
        {"touch off", [](Button* b, Layout*) { b->setTouchEnabled(false); }, {}},
        {"not bright still takes touches", [](Button* b, Layout*) { b->setBright(false); }, {"BEGAN", "ENDED"}},
        {"hidden", [](Button* b, Layout*) { b->setVisible(false); }, {}},
        {"hidden parent", [](Button*, Layout* p) { p->setVisible(false); }, {}},
        {"disabled parent", [](Button*, Layout* p) { p->setEnabled(false); }, {}},
    };
    for (const Case& c : cases) {
        // A fresh parent for each case keeps one case's state out of the next; removing it at the
        // end of the loop takes the button with it.
        Layout* parent = Layout::create();
        scene->addChild(parent);
        Button* button = addButton(parent);
        c.setup(button, parent);
        engine->click(Vec2(640, 360));
        EXPECT_EQ(takeEvents(), c.expected) << c.name;
        parent->removeFromParent();
    }
}

TEST_F(ButtonTest, ClickListenerRunsOnlyOnARelease)
{
    Button* button = addButton();
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    // Only this first gesture, released inside, counts; the second is dragged off to (800,360) and
    // released there, so it must not click.
    engine->click(Vec2(640, 360));
    engine->press(Vec2(640, 360));
    engine->moveTo(Vec2(800, 360));
    engine->release(Vec2(800, 360));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, DisabledWithoutDisabledPictureShowsTheNormalPictureInGrey)
{
    Button* button = addButton();
    engine->step();
    // A tolerance of 6 per channel is allowed around the normal picture's red.
    EXPECT_TRUE(qptest::colorNear(engine->pixelAt(Vec2(640, 360)), Color4B(200, 40, 40, 255), 6));

    button->setEnabled(false);
    engine->step();
    EXPECT_EQ(button->getRendererNormal()->getState(), Scale9Sprite::State::GRAY);
    Color4B grey = engine->pixelAt(Vec2(640, 360));
    // Grey means all three channels lie within 3 of each other.
    EXPECT_LE(std::abs(grey.r - grey.g), 3);
    EXPECT_LE(std::abs(grey.g - grey.b), 3);

    // Not bright gives the same look; bright again restores the colours.
    button->setEnabled(true);
    // setBright(false) alone also puts the normal renderer into the grey state, and
    // setBright(true) returns it to NORMAL.
    button->setBright(false);
    EXPECT_EQ(button->getRendererNormal()->getState(), Scale9Sprite::State::GRAY);
    button->setBright(true);
    EXPECT_EQ(button->getRendererNormal()->getState(), Scale9Sprite::State::NORMAL);
}

TEST_F(ButtonTest, DisabledPictureReplacesTheNormalOne)
{
    // Here the blue disabled picture is given and no pressed picture is. Disabling the button
    // hides the red normal renderer, so the centre shows blue.
    Button* button = Button::create(frame("d_n.png", 60, 30, Color4B::RED), "", frame("d_d.png", 60, 30, Color4B::BLUE),
                                    Widget::TextureResType::PLIST);
    button->setPosition(Vec2(200, 200));
    scene->addChild(button);
    button->setEnabled(false);
    engine->step();
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    EXPECT_TRUE(button->getRendererDisabled()->isVisible());
    EXPECT_TRUE(qptest::colorNear(engine->pixelAt(Vec2(200, 200)), Color4B(0, 0, 255, 255), 6));
}

TEST_F(ButtonTest, PressedPictureReplacesTheNormalOneAndZoomsOverFiftyMilliseconds)
{
    // The zoom runs with +0.1 and with -0.1, so the pressed picture should grow to 1.1 or shrink
    // to 0.9.
    for (float zoom : {0.1f, -0.1f}) {
        Button* button = addButton();
        button->setPressedActionEnabled(true);
        button->setZoomScale(zoom);
        button->setTitleText("OK");
        engine->press(Vec2(640, 360));
        EXPECT_TRUE(button->getRendererPressed()->isVisible());
        EXPECT_FALSE(button->getRendererNormal()->isVisible());
        // 25 ms in, the scale must not yet have reached its target. Another 30 ms makes 55 ms,
        // past the 50 ms zoom, so the scale must be there.
        engine->step(1, 0.025f);
        EXPECT_NE(button->getRendererPressed()->getScale(), 1 + zoom) << "half way";
        engine->step(1, 0.03f);
        EXPECT_FLOAT_EQ(button->getRendererPressed()->getScale(), 1 + zoom);
        EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScale(), 1 + zoom);
        engine->release(Vec2(640, 360));
        // After the release, one step must restore the normal picture and bring both the picture
        // and the title back to a scale of 1.
        engine->step();
        EXPECT_TRUE(button->getRendererNormal()->isVisible());
        EXPECT_FLOAT_EQ(button->getRendererPressed()->getScale(), 1);
        EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScale(), 1);
        // Removing the button and draining the log keep the second zoom pass free of the first
        // button's renderers and events.
        button->removeFromParent();
        takeEvents();
    }
}

TEST_F(ButtonTest, WithoutPressedPictureTheNormalPictureZoomsAtOnce)
{
    // With neither a pressed nor a disabled picture, the press is expected to scale the normal
    // renderer at once, with no frame step, to 1 - 0.05 = 0.95, and the release to scale it back
    // to 1.
    Button* button = Button::create(frame("z_n.png", 80, 30, Color4B::RED), "", "", Widget::TextureResType::PLIST);
    button->setPosition(Vec2(300, 300));
    button->setZoomScale(-0.05f);
    scene->addChild(button);
    engine->press(Vec2(300, 300));
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScale(), 0.95f);
    engine->release(Vec2(300, 300));
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScale(), 1.f);
}

TEST_F(ButtonTest, MirroredButtonStaysMirroredWhilePressed)
{
    Button* button = addButton();
    // The flip shows as a y scale of -1. With no zoom set, the test expects the press to scale
    // both axes by 1.1 and to keep the sign, so y becomes -1.1 and x 1.1.
    button->setFlippedY(true);
    button->setPressedActionEnabled(true);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleY(), -1);
    engine->press(Vec2(640, 360));
    engine->step(2);
    EXPECT_FLOAT_EQ(button->getRendererPressed()->getScaleY(), -1.1f);
    EXPECT_FLOAT_EQ(button->getRendererPressed()->getScaleX(), 1.1f);
    engine->release(Vec2(640, 360));
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleY(), -1);
}

TEST_F(ButtonTest, RotatedButtonIsHitInItsTurnedArea)
{
    Button* button = addButton();
    // Turned 90 degrees, the 100 x 40 box stands 40 wide and 100 tall around (640,360), spanning x
    // 620..660 and y 310..410.
    button->setRotation(90);
    engine->click(Vec2(640, 400)); // 40 above the centre: inside once turned
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"BEGAN", "ENDED"}));
    engine->click(Vec2(680, 360)); // 40 right of the centre: outside once turned
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(ButtonTest, SwallowingLayerAboveBlocksTheButton)
{
    addButton();
    Layout* cover = Layout::create();
    cover->setContentSize(Size(1280, 720));
    cover->setTouchEnabled(true);
    cover->addTouchEventListener(
        [this](Ref*, Widget::TouchEventType t) { log(std::string("cover ") + uitest::touchName(int(t))); });
    // At z order 10 the full-screen cover lies above the button. By default it swallows the touch,
    // so only the cover reports. With swallowing off, both hear each phase, the cover first.
    scene->addChild(cover, 10);
    engine->click(Vec2(640, 360));
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"cover BEGAN", "cover ENDED"}));

    cover->setSwallowTouches(false);
    engine->click(Vec2(640, 360));
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"cover BEGAN", "BEGAN", "cover ENDED", "ENDED"}));
}

TEST_F(ButtonTest, ScaleNineButtonTakesTheCallersSizeAndCentresItsTitle)
{
    // A button with no pictures. In scale-nine mode it keeps the caller's size, and the title sits
    // at half of it: 261 / 2 = 130.5 and 376 / 2 = 188.
    Button* button = Button::create();
    button->setScale9Enabled(true);
    button->setContentSize(Size(261, 376));
    button->setTitleText("Title");
    EXPECT_EQ(button->getContentSize(), Size(261, 376));
    EXPECT_EQ(button->getTitleRenderer()->getPosition(), Vec2(130.5f, 188));
    EXPECT_EQ(button->getRendererNormal()->getContentSize(), Size(261, 376));
    // Renderers are not children; ordinary children are.
    EXPECT_EQ(button->getChildrenCount(), 0);
    button->addChild(Node::create());
    EXPECT_EQ(button->getChildrenCount(), 1);
}

TEST_F(ButtonTest, PlainButtonSizeFollowsItsNormalPicture)
{
    Button* button = addButton();
    EXPECT_EQ(button->getContentSize(), Size(100, 40));
    EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Without scale nine, the content size follows the 100 x 40 normal picture, so asking for 10 x
    // 10 is expected to change nothing.
    button->setContentSize(Size(10, 10));
    EXPECT_EQ(button->getContentSize(), Size(100, 40));
}

TEST_F(ButtonTest, OpacityAndColourCascadeIntoRenderersAndTitle)
{
    Button* button = addButton();
    button->setTitleText("A");
    button->setOpacity(128);
    button->setColor(Color3B(100, 100, 100));
    // Opacity 128 and colour (100,100,100) set on the button must reach the normal renderer and
    // the title as their displayed values.
    EXPECT_EQ(button->getRendererNormal()->getDisplayedOpacity(), 128);
    EXPECT_EQ(button->getTitleRenderer()->getDisplayedOpacity(), 128);
    EXPECT_EQ(button->getRendererNormal()->getDisplayedColor(), Color3B(100, 100, 100));
}

TEST_F(ButtonTest, TitleFontFallsBackWhenTheNamedFontIsMissing)
{
    Button* button = addButton();
    // This font name is not found; the title must still be laid out with a non-zero width and keep
    // its text.
    button->setTitleFontName("zhunyuan.ttf");
    button->setTitleFontSize(20);
    button->setTitleText("确定");
    ASSERT_NE(button->getTitleRenderer(), nullptr);
    EXPECT_GT(button->getTitleRenderer()->getContentSize().width, 0);
    EXPECT_EQ(button->getTitleText(), "确定");
}

} // namespace
