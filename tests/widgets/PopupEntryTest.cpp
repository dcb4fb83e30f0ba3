// The number and text entries: creation checks, value arithmetic, the step
// buttons at the bounds, and length limits counted in characters.

#include "WidgetFixture.h"

#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UISlider.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"

#include <climits>

using namespace cocos2d;
using widgettest::WidgetTest;

namespace {

using PopupEntryTest = WidgetTest;

// `create` returns nullptr unless min < max and min <= value <= max. Equal bounds (5, 5, 5) are
// refused, and the full range 0..UINT_MAX with the value at UINT_MAX is accepted.
TEST_F(PopupEntryTest, NumberEditNeedsMinBelowMaxAndValueInside)
{
    struct Case {
        uint32_t min, max, value;
        bool made;
    } cases[] = {
        {1, 180, 1, true},  {1, 180, 180, true}, {1, 180, 90, true},  {5, 5, 5, false},
        {10, 20, 9, false}, {10, 20, 21, false}, {20, 10, 15, false}, {0, UINT_MAX, UINT_MAX, true},
    };
    for (const Case& c : cases) {
        PopupNumberEdit* popup = PopupNumberEdit::create(u"主时限(分钟): ", c.min, c.max, c.value, false, 1);
        EXPECT_EQ(popup != nullptr, c.made) << c.min << ".." << c.max << " value " << c.value;
    }
}

TEST_F(PopupEntryTest, StepsStayInsideTheRange)
{
    struct Case {
        uint32_t min, max, value, step;
        int presses; // > 0 increase, < 0 decrease
        // A step of 0 moves by 1: 5 + 3 = 8. From 1000 with step 1000 the value stops at 9000,
        // since 10000 > 9500; down from 9500 it stops at 1500, since 500 < 1000. A step that would
        // pass a bound leaves the value where it is rather than clamping it. Near UINT_MAX,
        // UINT_MAX - 5 + 3 = UINT_MAX - 2, and one more step would be UINT_MAX + 1, so it is
        // refused without wrapping.
        uint32_t expected;
    } cases[] = {
        {1, 20, 20, 1, 1, 20}, // at max
        {1, 20, 1, 1, -1, 1}, // at min
        {1, 20, 5, 0, 3, 8}, // step 0 moves by 1
        {1000, 9500, 1000, 1000, 20, 9000}, // stops at the last step inside
        {1000, 9500, 9500, 1000, -20, 1500},
        {1, 20, 10, 1000, 1, 10}, // a step larger than max never jumps past it
        {1, 20, 10, 1000, -1, 10},
        {UINT_MAX - 10, UINT_MAX, UINT_MAX - 5, 3, 5, UINT_MAX - 2},
    };
    for (const Case& c : cases) {
        PopupNumberEdit* popup = PopupNumberEdit::create(u"n: ", c.min, c.max, c.value, false, c.step);
        ASSERT_NE(popup, nullptr);
        // The number of presses is the size of `presses`; its sign picks `stepUp` or `stepDown`.
        for (int i = 0; i < (c.presses > 0 ? c.presses : -c.presses); ++i) {
            if (c.presses > 0)
                popup->stepUp();
            else
                popup->stepDown();
        }
        EXPECT_EQ(popup->value, c.expected) << c.min << ".." << c.max << " from " << c.value << " step " << c.step;
    }
}

TEST_F(PopupEntryTest, SliderPercentAndValueFollowEachOther)
{
    struct Case {
        uint32_t min, max, value;
        int percent; // slider percent for value
        int newPercent;
        uint32_t newValue; // value for newPercent
    } cases[] = {
        {1, 180, 1, 0, 50, 90},
        {1, 180, 180, 100, 100, 180},
        {1, 120, 60, 49, 33, 40},
        {1000, 100000000, 1000, 0, 50, 50000500}, // beyond 2^32 / 100: no wrap-around
        {0, UINT_MAX, UINT_MAX / 2, 49, 100, UINT_MAX},
    };
    for (const Case& c : cases) {
        PopupNumberEdit* popup = PopupNumberEdit::create(u"n: ", c.min, c.max, c.value, false, 1);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getSlider()->getPercent(), c.percent) << c.min << ".." << c.max;
        EXPECT_EQ(popup->valueForPercent(c.newPercent), c.newValue) << c.min << ".." << c.max;
    }
}

TEST_F(PopupEntryTest, NumberEditUnderTheMouse)
{
    PopupNumberEdit* popup = PopupNumberEdit::create(u"主时限(分钟): ", 1, 180, 30, false, 10);
    int result = 0;
    uint32_t chosen = 0;
    popup->setCallback([&](int r) {
        result = r;
        chosen = popup->value;
    });
    // The retain keeps the popup readable after OK takes it out of the scene; the release at the
    // end balances it.
    popup->retain();
    scene->addChild(popup);
    wait(0.4f);
    EXPECT_EQ(popup->getValueLabel()->getString(), "主时限(分钟): 30");

    engine->click(Vec2(640 + 310, 360)); // increase
    engine->click(Vec2(640 + 310, 360));
    // With step 10, two presses take 30 to 50, and the slider shows (50 - 1) * 100 / 179
    // truncated.
    EXPECT_EQ(popup->value, 50u);
    EXPECT_EQ(popup->getSlider()->getPercent(), int(49.0 * 100 / 179));
    EXPECT_EQ(popup->getValueLabel()->getString(), "主时限(分钟): 50");
    engine->click(Vec2(640 - 310, 360)); // decrease
    EXPECT_EQ(popup->value, 40u);

    // A press on the slider's right end: the value follows its percent.
    engine->click(popup->getSlider()->convertToWorldSpace(
        Vec2(popup->getSlider()->getContentSize().width - 1, popup->getSlider()->getContentSize().height / 2)));
    // A press on the slider sets the value from the slider's percent through `valueForPercent`.
    EXPECT_EQ(popup->value, popup->valueForPercent(popup->getSlider()->getPercent()));
    EXPECT_GE(popup->getSlider()->getPercent(), 99);

    engine->click(Vec2(760, 160 + 52)); // OK of the 800 x 400 box: 360 - 200 + 52
    EXPECT_EQ(result, 1);
    // The callback receives 1 for OK and reads the value it reports at that moment.
    EXPECT_EQ(chosen, popup->value);
    EXPECT_FALSE(isInScene(popup));
    popup->release();
}

TEST_F(PopupEntryTest, NoCancelLeavesOneButtonInTheMiddle)
{
    for (int kind = 0; kind < 2; ++kind) {
        // The cast gives both branches of the conditional the common type `PopupLayer*`. With the
        // flag set to true, both popups keep a single button tagged 1, centred at x 640.
        PopupLayer* popup = kind == 0 ? static_cast<PopupLayer*>(PopupStringEdit::create(u"可以输入棋谱说明", 29, true))
                                      : PopupNumberEdit::create(u"请申明第五手棋的打点数目: ", 1, 20, 1, true, 1);
        scene->addChild(popup);
        wait(0.4f);
        auto& items = popup->getButtonMenu()->getChildren();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items.at(0)->getTag(), 1);
        EXPECT_EQ(items.at(0)->getPositionX(), 640);
        popup->removeFromParent();
    }
}

TEST_F(PopupEntryTest, TextEntryCountsCharactersNotBytes)
{
    struct Case {
        uint32_t maxLength;
        const char* typed;
        std::u16string expected;
    } cases[] = {
        {10, "青枰弈苑五子棋社团大会比赛", u"青枰弈苑五子棋社团大"},
        {5, "abcdefg", u"abcde"},
        {15, "pass word", u"pass word"},
    };
    for (const Case& c : cases) {
        PopupStringEdit* popup = PopupStringEdit::create(u"请输入新棋社名称", c.maxLength, false);
        std::u16string reported;
        popup->setCallback([&](int result) {
            // Only result 1 is recorded, so `reported` stays empty unless OK is pressed.
            if (result == 1) reported = popup->getText();
        });
        scene->addChild(popup);
        wait(0.4f);
        popup->getEditBox()->openKeyboard();
        engine->typeText(c.typed);
        engine->step(1);
        popup->getEditBox()->closeKeyboard();
        EXPECT_EQ(popup->getText(), c.expected) << c.typed;
        engine->click(Vec2(760, 360 - 150 + 52)); // OK
        EXPECT_EQ(reported, c.expected) << c.typed;
    }
}

} // namespace
