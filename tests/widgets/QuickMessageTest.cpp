// The toast: when one is made, its size, its life time, and that it never
// takes a touch from the screen beneath it.

#include "WidgetFixture.h"

#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/ui/UIButton.h"
#include "widgets/QuickMessageLayer.h"

using namespace cocos2d;
using widgettest::WidgetTest;

namespace {

using QuickMessageTest = WidgetTest;

// Durations below 0.01 s give no toast. The background is 28 wide per character and always 72
// high: twelve characters give 12 × 28 = 336, the ten digits give 280, and the empty text gives a
// zero width.
TEST_F(QuickMessageTest, MadeFromAHundredthOfASecondSizedByTextLength)
{
    EXPECT_EQ(QuickMessageLayer::show(u"太快了", 0.009f), nullptr);
    EXPECT_EQ(QuickMessageLayer::show(u"太快了", -1.0f), nullptr);
    struct Case {
        std::u16string text;
        Size size;
    } cases[] = {
        {u"您正在进行游戏，请先退出", Size(12 * 28, 72)},
        {u"0123456789", Size(280, 72)},
        {u"", Size(0, 72)},
    };
    for (const Case& c : cases) {
        QuickMessageLayer* toast = QuickMessageLayer::show(c.text, 0.01f);
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->getBackground()->getContentSize(), c.size);
        // 720 × 0.75 = 540, so background and label share one centre three quarters up the
        // 720-high screen, even before the toast is added to a scene.
        EXPECT_EQ(toast->getBackground()->getPosition(), Vec2(640, 720 * 0.75f));
        EXPECT_EQ(toast->getLabel()->getPosition(), Vec2(640, 720 * 0.75f));
    }
}

// wait() rounds to 0.04 s frames, so the 2.0 s case steps 47, 28, 10 and 5 frames, ending 3.6 s =
// 2.0 + 1.6 s after the add. The toast must still be there at seconds + 1.4 and gone by seconds +
// 1.6.
TEST_F(QuickMessageTest, StaysItsSecondsThenFadesAndIsGoneAfterOneAndAHalfMore)
{
    struct Case {
        float seconds;
    } cases[] = {{0.5f}, {2.0f}};
    for (const Case& c : cases) {
        QuickMessageLayer* toast = QuickMessageLayer::show(u"您正在进行游戏，请先退出游戏桌！", c.seconds);
        // Retained so the object outlives its own removal and isInScene can still read its parent.
        toast->retain();
        scene->addChild(toast, QuickMessageLayer::kZOrder);
        wait(c.seconds - 0.12f);
        EXPECT_EQ(toast->getLabel()->getOpacity(), 255) << c.seconds;
        EXPECT_EQ(toast->getBackground()->getOpacity(), 255) << c.seconds;
        // At seconds + 1.0 the label has almost faded while the background is only part way, so
        // the two do not fade over the same span.
        wait(1.0f + 0.12f);
        EXPECT_LT(toast->getLabel()->getOpacity(), 60) << c.seconds;
        EXPECT_GT(toast->getBackground()->getOpacity(), 50) << c.seconds;
        EXPECT_LT(toast->getBackground()->getOpacity(), 200) << c.seconds;
        EXPECT_TRUE(isInScene(toast));
        EXPECT_EQ(toast->getLocalZOrder(), 1000);
        wait(0.4f);
        EXPECT_TRUE(isInScene(toast)) << c.seconds;
        wait(0.2f);
        EXPECT_FALSE(isInScene(toast)) << c.seconds;
        toast->release();
    }
}

// Both clicks land on the toast, one at its centre and one off it, and both reach the button
// beneath, so the count is 2.
TEST_F(QuickMessageTest, ClickOnTheToastReachesTheButtonBeneath)
{
    int clicks = 0;
    auto* button = ui::Button::create("std_button_yes.png", "", "", ui::Widget::TextureResType::PLIST);
    button->setPosition(Vec2(640, 540));
    button->addClickEventListener([&](Ref*) { ++clicks; });
    scene->addChild(button);
    scene->addChild(QuickMessageLayer::show(u"棋社名称已存在", 3.0f), QuickMessageLayer::kZOrder);
    engine->step(1);
    engine->click(Vec2(640, 540));
    engine->click(Vec2(600, 530));
    EXPECT_EQ(clicks, 2);
}

// Taken out two frames after the add, the toast never fades: after 3 s its label is still opaque
// and its background runs no action.
TEST_F(QuickMessageTest, RemovedByItsOwnerBeforeTheTimerLeavesNoTimer)
{
    QuickMessageLayer* toast = QuickMessageLayer::show(u"好", 0.5f);
    toast->retain();
    scene->addChild(toast, QuickMessageLayer::kZOrder);
    engine->step(2);
    toast->removeFromParent();
    wait(3.0f);
    EXPECT_EQ(toast->getLabel()->getOpacity(), 255);
    EXPECT_EQ(toast->getBackground()->getNumberOfRunningActions(), 0);
    toast->release();
}

TEST_F(QuickMessageTest, ABackgroundOrLabelSetWhileFadingFadesToAndTheToastStillGoes)
{
    QuickMessageLayer* toast = QuickMessageLayer::show(u"好", 0.5f);
    toast->retain();
    scene->addChild(toast, QuickMessageLayer::kZOrder);
    // 0.7 s is 0.2 s past the 0.5 s still phase, so the parts set below arrive mid-fade.
    wait(0.7f); // fading
    auto* background = ui::Scale9Sprite::create();
    toast->setBackground(background);
    Label* label = Label::create();
    toast->setLabel(label);
    EXPECT_EQ(background->getParent(), toast);
    EXPECT_EQ(background->getPosition(), Vec2(640, 720 * 0.75f));
    EXPECT_EQ(label->getPosition(), Vec2(640, 720 * 0.75f));
    wait(1.1f);
    EXPECT_LT(label->getOpacity(), 60);
    EXPECT_TRUE(isInScene(toast));
    wait(0.6f);
    EXPECT_FALSE(isInScene(toast)) << "the new background's fade takes it away";

    // Without a background it goes after the same time.
    QuickMessageLayer* bare = QuickMessageLayer::show(u"好", 0.5f);
    bare->retain();
    // The background is dropped before the add, and the toast must still leave by 0.5 + 1.6 s.
    bare->setBackground(nullptr);
    bare->keepBelow(100);
    scene->addChild(bare, QuickMessageLayer::kZOrder);
    wait(0.5f + 1.6f);
    EXPECT_FALSE(isInScene(bare));
    bare->release();
    toast->release();
}

} // namespace
