// Sliders, check boxes, loading bars and menus under scripted touches.

#include "UiFixture.h"

#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UILoadingBar.h"
#include "engine/ui/UISlider.h"

using namespace cocos2d;
using namespace cocos2d::ui;
using uitest::UiTest;

namespace {

class ControlsTest : public UiTest {
protected:
    // A 200 x 20 slider centred at (640, 360).
    Slider* addSlider()
    {
        // The bar is 200 wide and centred at x 640, so it spans 540..740. The percent is (x - 540)
        // / 200 × 100.
        Slider* slider = Slider::create();
        slider->loadBarTexture(frame("bar.png", 200, 20, Color4B::GRAY), Widget::TextureResType::PLIST);
        slider->loadProgressBarTexture(frame("progress.png", 200, 20, Color4B::GREEN), Widget::TextureResType::PLIST);
        slider->loadSlidBallTextures(frame("ball.png", 30, 30, Color4B::WHITE), "", "", Widget::TextureResType::PLIST);
        slider->setPosition(Vec2(640, 360));
        // The test expects every event reported here to carry the type value 0, and logs the
        // percent as text.
        slider->addEventListener([this](Ref* sender, Slider::EventType type) {
            EXPECT_EQ(int(type), 0);
            log(std::to_string(static_cast<Slider*>(sender)->getPercent()));
        });
        scene->addChild(slider);
        return slider;
    }
};

TEST_F(ControlsTest, SliderFollowsPressAndDrag)
{
    struct Case {
        const char* name;
        float rotation;
        Vec2 press, move;
        std::vector<std::string> expected;
    };
    // Pressing at 590 gives 50 / 200 = 25, and dragging past the end at 760 stops at 100. At
    // percent 0 the 30-wide ball centred on 540 covers 525..555, so 530 is on the ball and gives
    // 0, as does 520. Turned, the top end is at y 460, so y 410 gives 25 and the centre gives 50.
    const Case cases[] = {
        {"flat: press at 1/4, drag to the right end", 0, {590, 360}, {760, 365}, {"25", "100"}},
        {"flat: on the ball standing out left of the bar", 0, {530, 360}, {520, 360}, {"0", "0"}},
        // Turned clockwise: the slider's left end is at the top.
        {"turned 90", 90, {640, 410}, {640, 360}, {"25", "50"}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh slider and removes it afterwards, so neither its rotation nor its
        // percent leaks into the next case.
        Slider* slider = addSlider();
        slider->setRotation(c.rotation);
        engine->press(c.press);
        engine->moveTo(c.move);
        engine->release(c.move);
        EXPECT_EQ(takeEvents(), c.expected) << c.name;
        slider->removeFromParent();
    }
}

TEST_F(ControlsTest, SliderPercentIsClampedAndMovesTheBall)
{
    Slider* slider = addSlider();
    // The percent is clamped into 0..100.
    slider->setPercent(150);
    EXPECT_EQ(slider->getPercent(), 100);
    slider->setPercent(-3);
    EXPECT_EQ(slider->getPercent(), 0);
    slider->setPercent(40);
    // The ball's position is in the slider's own space: 40 % of the 200 width is 80, and half of
    // the 20 height is 10.
    EXPECT_EQ(slider->getSlidBallRenderer()->getPosition(), Vec2(80, 10));
    EXPECT_TRUE(takeEvents().empty()) << "setting the percent reports nothing";

    slider->setScale9Enabled(true);
    slider->setContentSize(Size(320, 32));
    // At 320 x 32, 40 % of the width is 128 and half the height is 16.
    EXPECT_EQ(slider->getSlidBallRenderer()->getPosition(), Vec2(128, 16));

    slider->setTouchEnabled(false);
    engine->click(Vec2(640, 360));
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(ControlsTest, CheckBoxToggleReportsAndSetSelectedIsSilent)
{
    CheckBox* box = CheckBox::create(frame("cb.png", 40, 40, Color4B::GRAY), frame("cb.png", 40, 40, Color4B::GRAY),
                                     frame("cross.png", 30, 30, Color4B::BLACK), frame("cb.png", 40, 40, Color4B::GRAY),
                                     frame("cross.png", 30, 30, Color4B::BLACK), Widget::TextureResType::PLIST);
    box->setPosition(Vec2(300, 300));
    box->addEventListener([this](Ref*, CheckBox::EventType type) {
        log(type == CheckBox::EventType::SELECTED ? "SELECTED" : "UNSELECTED");
    });
    scene->addChild(box);
    // The enum values are pinned because code that stores them as integers depends on them.
    EXPECT_EQ(int(CheckBox::EventType::SELECTED), 0);
    EXPECT_EQ(int(CheckBox::EventType::UNSELECTED), 1);

    engine->click(Vec2(300, 300));
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getRendererFrontCross()->isVisible());
    engine->click(Vec2(300, 300));
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"SELECTED", "UNSELECTED"}));

    // Selecting from code raises no event; only a touch does.
    box->setSelected(true);
    EXPECT_TRUE(takeEvents().empty());
    // A release off the box does not toggle.
    engine->press(Vec2(300, 300));
    // The release lands 100 right of a 40-wide box, well off it, so the toggle is dropped and
    // nothing is reported.
    engine->moveTo(Vec2(400, 300));
    engine->release(Vec2(400, 300));
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(takeEvents().empty());

    box->setEnabled(false);
    engine->click(Vec2(300, 300));
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(ControlsTest, LoadingBarCropsItsPictureFromTheLeft)
{
    // The bar spans x 540..740. At 25 % only 540..590 is drawn, so 545 is blue and 600 shows the
    // black background.
    LoadingBar* bar = LoadingBar::create(frame("load.png", 200, 20, Color4B::BLUE), Widget::TextureResType::PLIST);
    bar->setPosition(Vec2(640, 100));
    scene->addChild(bar);
    bar->setPercent(25);
    engine->step();
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    EXPECT_TRUE(qptest::colorNear(engine->pixelAt(Vec2(545, 100)), Color4B(0, 0, 255, 255), 6));
    EXPECT_TRUE(qptest::colorNear(engine->pixelAt(Vec2(600, 100)), Color4B(0, 0, 0, 255), 6));
    bar->setPercent(300);
    EXPECT_EQ(bar->getPercent(), 100);
    engine->step();
    // After 300 is clamped to 100, the whole bar is drawn, up to 735 near its right end.
    EXPECT_TRUE(qptest::colorNear(engine->pixelAt(Vec2(735, 100)), Color4B(0, 0, 255, 255), 6));
}

TEST_F(ControlsTest, MenuItemShowsSelectedWhilePressedAndActivatesOnReleaseInside)
{
    // The full-screen layout below the menu shows whether a touch the menu does not take passes
    // through; it logs only the began phase.
    Layout* below = Layout::create();
    below->setContentSize(Size(1280, 720));
    below->setTouchEnabled(true);
    below->addTouchEventListener([this](Ref*, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::BEGAN) log("below");
    });
    scene->addChild(below);

    Menu* menu = Menu::create();
    // The menu stays at the origin, so the item's position (400,400) is also its world position.
    EXPECT_EQ(menu->getPosition(), Vec2::ZERO);
    Sprite* normal = Sprite::createWithSpriteFrameName(frame("m_n.png", 80, 40, Color4B::RED));
    Sprite* selected = Sprite::createWithSpriteFrameName(frame("m_s.png", 80, 40, Color4B::GREEN));
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, [this](Ref*) { log("activated"); });
    item->setPosition(Vec2(400, 400));
    menu->addChild(item);
    scene->addChild(menu, 1);
    EXPECT_EQ(item->getContentSize(), Size(80, 40));

    engine->press(Vec2(400, 400));
    EXPECT_TRUE(selected->isVisible());
    EXPECT_FALSE(normal->isVisible());
    engine->release(Vec2(400, 400));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"activated"}));

    engine->press(Vec2(400, 400));
    // Moving off the item while still pressed drops its selected look, and the later release
    // outside does not activate it.
    engine->moveTo(Vec2(600, 400));
    EXPECT_FALSE(selected->isVisible());
    engine->release(Vec2(600, 400));
    EXPECT_TRUE(takeEvents().empty()) << "release outside";

    engine->click(Vec2(800, 600));
    // (800,600) misses the item, so the menu does not take the touch and the layout below hears
    // it.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"below"})) << "a miss passes to the layer below";
}

} // namespace
