// Clipping layouts: nested clips intersect on screen and in hit tests.

#include "UiFixture.h"

#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"

using namespace cocos2d;
using namespace cocos2d::ui;
using uitest::UiTest;

namespace {

class ClippingTest : public UiTest {
protected:
    // outer: (100,100)-(300,300); inner: (150,150)-(350,350) in the world; a red fill covers everything.
    void SetUp() override
    {
        UiTest::SetUp();
        // The outer layout spans world 100..300 on both axes. The inner one sits at local (50,50),
        // so it spans world 150..350.
        outer = Layout::create();
        outer->setContentSize(Size(200, 200));
        outer->setPosition(Vec2(100, 100));
        outer->setClippingEnabled(true);
        inner = Layout::create();
        inner->setContentSize(Size(200, 200));
        inner->setPosition(Vec2(50, 50));
        inner->setClippingEnabled(true);
        Layout* fill = Layout::create();
        fill->setContentSize(Size(1000, 1000));
        // The fill sits at (-500,-500) in the inner layout and is 1000 wide, so it covers world
        // -350..650. Only the overlap of both clips, world 150..300, may show red.
        fill->setPosition(Vec2(-500, -500));
        fill->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        fill->setBackGroundColor(Color3B::RED);
        inner->addChild(fill);
        outer->addChild(inner);
        scene->addChild(outer);
        // One step renders the scene, so the pixel probes read a drawn frame.
        engine->step();
    }
    Layout* outer = nullptr;
    Layout* inner = nullptr;
};

TEST_F(ClippingTest, NestedClipsIntersect)
{
    // (160,160) lies in both clips and must be red. (120,120) is in the outer clip only, and
    // (320,320) is in the inner clip only. The last three points are outside both.
    const struct {
        Vec2 at;
        bool red;
    } probes[] = {
        {{200, 200}, true},  {{290, 290}, true},  {{160, 160}, true}, {{120, 120}, false}, // inside the outer clip only
        {{320, 320}, false}, // inside the inner clip only
        {{310, 200}, false}, {{200, 140}, false}, {{50, 50}, false},
    };
    for (const auto& probe : probes) {
        bool red = qptest::colorNear(engine->pixelAt(probe.at), Color4B(255, 0, 0, 255), 4);
        EXPECT_EQ(red, probe.red) << probe.at.x << "," << probe.at.y;
    }
}

TEST_F(ClippingTest, HitTestsOutsideAClippingAncestorMiss)
{
    Button* button =
        Button::create(frame("clip_btn.png", 300, 300, Color4B::GREEN), "", "", Widget::TextureResType::PLIST);
    button->setPosition(Vec2(100, 100)); // covers (100,100)-(400,400) in the world
    inner->addChild(button);
    button->addTouchEventListener([this](Ref*, Widget::TouchEventType t) { log(uitest::touchName(int(t))); });
    const struct {
        Vec2 at;
        bool hit;
    } cases[] = {{{200, 200}, true}, {{120, 120}, false}, {{320, 320}, false}, {{380, 200}, false}};
    // Only (200,200) lies inside both clipping ancestors. (120,120) falls outside the inner clip,
    // while (320,320) and (380,200) fall outside the outer clip. The hit test and a real click
    // must agree on every point.
    for (const auto& c : cases) {
        EXPECT_EQ(button->isClippingParentContainsPoint(c.at), c.hit) << c.at.x << "," << c.at.y;
        engine->click(c.at);
        EXPECT_EQ(takeEvents().empty(), !c.hit) << c.at.x << "," << c.at.y;
    }
}

} // namespace
