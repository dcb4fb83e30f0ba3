// The panel base (lazy build, popup-panel touches, the shared timer) and
// the modal region catcher.

#include "WidgetFixture.h"

#include "engine/ui/UIButton.h"
#include "widgets/AboveLayer.h"
#include "widgets/DelayInitLayer.h"

using namespace cocos2d;
using widgettest::WidgetTest;

namespace {

class CountingPanel : public DelayInitLayer {
public:
    static CountingPanel* create()
    {
        auto* panel = new CountingPanel();
        panel->init();
        panel->autorelease();
        return panel;
    }
    void initUI() override { ++builds; }
    void onTimer(float) override { ++ticks; }
    using DelayInitLayer::enableTimer;
    int builds = 0;
    int ticks = 0;
};

class PanelBasesTest : public WidgetTest {
protected:
    // A button of the scene at that point, counting its clicks.
    void countingButton(const char* frame, const Vec2& at, int& clicks)
    {
        auto* button = ui::Button::create(frame, "", "", ui::Widget::TextureResType::PLIST);
        button->setPosition(at);
        // The listener captures the counter by reference, so the counter has to outlive the
        // button; each test keeps it as a local for the whole test.
        button->addClickEventListener([&clicks](Ref*) { ++clicks; });
        scene->addChild(button);
    }
};

// Each case lists `show` calls in order. `builds` counts `initUI` calls, so the panel is built on
// its first `show(true)` only, never on `show(false)`. Later shows reuse what was built, and
// visibility follows the last call.
TEST_F(PanelBasesTest, PanelBuildsOnceOnItsFirstShow)
{
    struct Case {
        std::vector<bool> shows;
        int builds;
        bool visible;
    } cases[] = {
        {{}, 0, false},
        {{false}, 0, false},
        {{false, true}, 1, true},
        {{true, true}, 1, true},
        {{true, false, true, false}, 1, false},
    };
    // A fresh panel for each case, so builds from one case never carry into the next.
    for (const Case& c : cases) {
        CountingPanel* panel = CountingPanel::create();
        for (bool show : c.shows) panel->show(show);
        EXPECT_EQ(panel->builds, c.builds);
        EXPECT_EQ(panel->isBuilt(), c.builds > 0);
        EXPECT_EQ(panel->isVisible(), c.visible);
    }
}

TEST_F(PanelBasesTest, PopupPanelHidesWhenATouchEndsOutsideIt)
{
    int clicks = 0;
    countingButton("std_button_no.png", Vec2(100, 100), clicks);

    CountingPanel* panel = CountingPanel::create();
    panel->setPanelSize(Size(600, 400));
    // The panel's edges lie half its size either side of the screen centre (640, 360): 640 - 600 /
    // 2 = 340 and 360 + 400 / 2 = 560.
    EXPECT_EQ(panel->panelLeft(), 340);
    EXPECT_EQ(panel->panelRight(), 940);
    EXPECT_EQ(panel->panelBottom(), 160);
    EXPECT_EQ(panel->panelTop(), 560);
    panel->installPopupPanelHandlers();
    scene->addChild(panel, 5);
    panel->show(true);
    // One frame runs before the first click, so the panel and the button are in the running scene
    // when touches arrive.
    engine->step(1);

    // The edges are inclusive: a click exactly at (`panelRight`, `panelTop`) counts as inside and
    // leaves the panel open.
    engine->click(Vec2(940, 560)); // the corner is inside
    EXPECT_TRUE(panel->isVisible());
    engine->click(Vec2(100, 100)); // outside: swallowed, then the panel hides
    EXPECT_FALSE(panel->isVisible());
    // The outside touch that hid the panel was swallowed, so the button under it saw nothing.
    EXPECT_EQ(clicks, 0);
    engine->click(Vec2(100, 100)); // a hidden panel takes nothing
    EXPECT_EQ(clicks, 1);
}

TEST_F(PanelBasesTest, ModalPanelSwallowsTouchesOnlyWhileVisible)
{
    int clicks = 0;
    countingButton("std_button_no.png", Vec2(100, 100), clicks);
    CountingPanel* panel = CountingPanel::create();
    // While visible, the panel swallows every touch, even one over the button, and never hides
    // itself for it.
    panel->installTouchHandlers();
    scene->addChild(panel, 5);
    engine->step(1);

    engine->click(Vec2(100, 100));
    EXPECT_EQ(clicks, 1) << "created hidden";
    panel->show(true);
    engine->click(Vec2(100, 100));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(panel->isVisible()) << "a modal panel stays open";
    panel->show(false);
    engine->click(Vec2(100, 100));
    EXPECT_EQ(clicks, 2);
}

// A modal layer shown on a panel (a board on its page) goes with the panel:
// its own flag stays set while the panel is hidden, but it is not drawn, so
// it takes no touch until the panel comes back.
TEST_F(PanelBasesTest, AModalLayerOnAHiddenPanelTakesNoTouch)
{
    int clicks = 0;
    countingButton("std_button_no.png", Vec2(100, 100), clicks);
    // The board is a child of the owner, so hiding the owner stops the board being drawn while the
    // board's own flag stays set.
    CountingPanel* owner = CountingPanel::create();
    scene->addChild(owner, 5);
    CountingPanel* board = CountingPanel::create();
    board->installTouchHandlers();
    owner->addChild(board, 10);
    owner->show(true);
    board->show(true);
    engine->step(1);

    engine->click(Vec2(100, 100));
    EXPECT_EQ(clicks, 0) << "shown on a shown panel";
    owner->show(false);
    engine->click(Vec2(100, 100));
    EXPECT_EQ(clicks, 1) << "the panel hidden";
    EXPECT_TRUE(board->isVisible());
    owner->show(true);
    engine->click(Vec2(100, 100));
    EXPECT_EQ(clicks, 1) << "back with its panel";
}

TEST_F(PanelBasesTest, TimerTicksEverySecondWhileThePanelIsInTheScene)
{
    CountingPanel* panel = CountingPanel::create();
    // The retain keeps the panel alive across `removeFromParent`, which could otherwise drop the
    // last reference before it is added again; the release at the end balances it.
    panel->retain();
    panel->enableTimer();
    scene->addChild(panel);
    // Three one-second ticks; the extra 0.02 s keeps the third tick from falling just past the end
    // of the wait.
    wait(3.02f);
    EXPECT_EQ(panel->ticks, 3);
    panel->removeFromParent();
    // Out of the scene, two full seconds pass with no tick.
    wait(2.0f);
    EXPECT_EQ(panel->ticks, 3);
    scene->addChild(panel);
    wait(1.02f);
    // Back in the scene, the timer resumes and one more second gives the fourth tick.
    EXPECT_EQ(panel->ticks, 4);
    panel->release();
}

TEST_F(PanelBasesTest, AboveLayerCatchesTouchesInsideItsRegionWhileVisible)
{
    int clicks = 0;
    countingButton("std_button_yes.png", Vec2(300, 300), clicks); // spans 240..360 x 275..325

    AboveLayer* above = AboveLayer::create();
    above->setContentSize(Size(50, 40));
    above->setPosition(Vec2(250, 280)); // covers 250..300 x 280..320
    scene->addChild(above, 10);
    engine->step(1);

    struct Case {
        Vec2 at;
        bool visible;
        int clicksAfter;
    } cases[] = {
        {{270, 300}, true, 0}, {{300, 320}, true, 0}, // the far corner is inside
        {{250, 280}, true, 0}, // the near corner too
        {{301, 300}, true, 1}, {{270, 300}, false, 2},
    };
    // The cases share one button and run in order, so `clicksAfter` is cumulative: the fourth case
    // gives the first click and the hidden layer the second.
    for (const Case& c : cases) {
        above->setVisible(c.visible);
        engine->click(c.at);
        EXPECT_EQ(clicks, c.clicksAfter) << c.at.x << "," << c.at.y;
    }
}

TEST_F(PanelBasesTest, AnAboveLayerOnAHiddenPageTakesNoTouch)
{
    int clicks = 0;
    countingButton("std_button_yes.png", Vec2(300, 300), clicks);
    Node* page = Node::create();
    scene->addChild(page, 10);
    AboveLayer* above = AboveLayer::create();
    above->setContentSize(Size(200, 200));
    above->setPosition(Vec2(200, 200));
    above->setVisible(true);
    page->addChild(above);
    engine->step(1);

    engine->click(Vec2(300, 300));
    EXPECT_EQ(clicks, 0) << "shown page";
    page->setVisible(false);
    engine->click(Vec2(300, 300));
    EXPECT_EQ(clicks, 1) << "the layer's own flag is still set, its page is hidden";

    // A page moved up by 100 carries its layer's region with it.
    page->setVisible(true);
    // The layer's region is taken on the screen, so the page's offset of 100 is added to the
    // layer's own y before the click is tested.
    page->setPosition(Vec2(0, 100));
    above->setContentSize(Size(200, 40));
    above->setPosition(Vec2(200, 180)); // on the screen 200..400 x 280..320
    engine->click(Vec2(300, 300));
    EXPECT_EQ(clicks, 1) << "inside the moved region";
    above->setPosition(Vec2(200, 280)); // on the screen 200..400 x 380..420
    engine->click(Vec2(300, 300));
    EXPECT_EQ(clicks, 2) << "where the region would be without its page";
}

} // namespace
