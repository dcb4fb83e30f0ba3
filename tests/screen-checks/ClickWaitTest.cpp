// A test's click waits until the screen takes it: through the fade of a
// scene switch, and until a panel still closing over its target has gone;
// it steps no frame when the screen takes it already. A wait that runs to
// the ceiling fails at the line that asked for it and names what it waited
// for; one with a short limit only answers false.

#include "tests/support/EngineHarness.h"
#include "tests/support/Settle.h"
#include "tests/support/TestFrames.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/2d/TransitionFade.h"
#include "engine/2d/actions/DelayTime.h"
#include "engine/2d/actions/Hide.h"
#include "engine/2d/actions/Sequence.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/ui/UIButton.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

using namespace cocos2d;

namespace {

class ClickWaitTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        qptest::addSolidFrame("wait_button.png", 80, 40, Color4B(60, 170, 60, 255));
    }
    // A button at the centre of a new scene, counting its clicks.
    Scene* sceneWithButton()
    {
        Scene* scene = Scene::create();
        button = ui::Button::create("wait_button.png", "", "", ui::Widget::TextureResType::PLIST);
        button->setPosition(Vec2(640, 360));
        button->addClickEventListener([this](Ref*) { ++clicks; });
        scene->addChild(button);
        return scene;
    }
    Vec2 buttonCentre() const { return button->getParent()->convertToWorldSpace(button->getPosition()); }
    // Over the whole scene, taking every press while it shows, hidden after
    // `seconds` on the clock as a closing panel hides.
    static void coverFor(Scene* scene, float seconds)
    {
        LayerColor* cover = LayerColor::create(Color4B(0, 0, 0, 128));
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [cover](Touch*, Event*) { return cover->isVisible(); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, cover);
        scene->addChild(cover, 10);
        cover->runAction(Sequence::create(DelayTime::create(seconds), Hide::create()));
    }

    ui::Button* button = nullptr;
    int clicks = 0;
};

// Both clicks, at a point and on a node, land on the new scene's button
// that a fade of a second is still bringing in.
TEST_F(ClickWaitTest, AClickDuringASceneSwitchLandsOnceTheNewSceneRuns)
{
    const struct {
        const char* how;
        void (*click)(qptest::EngineHarness&, ui::Button*, const Vec2&);
    } clicksOf[] = {
        {"at its point", [](qptest::EngineHarness& e, ui::Button*, const Vec2& at) { e.click(at); }},
        {"on the node", [](qptest::EngineHarness& e, ui::Button* b, const Vec2&) { e.clickOn(b); }},
    };
    engine->show(Scene::create());
    for (const auto& one : clicksOf) {
        SCOPED_TRACE(one.how);
        clicks = 0;
        Scene* next = sceneWithButton();
        Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next));
        engine->step(5); // a fifth of the fade
        ASSERT_FALSE(Director::getInstance()->getEventDispatcher()->isEnabled()) << "the fade drops touches";
        one.click(*engine, button, buttonCentre());
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    }
}

// A panel still closing over the button takes the press until it hides:
// the click on the button waits for it; a click at a point does not know
// what it is meant for and goes to the panel.
TEST_F(ClickWaitTest, AClickOnANodeWaitsUntilThePanelOverItHasGone)
{
    Scene* scene = sceneWithButton();
    engine->show(scene);
    coverFor(scene, 0.5f);
    engine->step(1);
    engine->click(buttonCentre());
    EXPECT_EQ(clicks, 0) << "the cover took the click at a point";
    const unsigned frames = Director::getInstance()->getTotalFrames();
    engine->clickOn(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_GE(Director::getInstance()->getTotalFrames(), frames + 11) << "the clock ran to the cover's end";
}

// A screen that takes the press is clicked at once: tests that click while
// something moves on purpose keep their timing.
TEST_F(ClickWaitTest, AScreenThatTakesThePressIsClickedWithoutAFrame)
{
    engine->show(sceneWithButton());
    const unsigned frames = Director::getInstance()->getTotalFrames();
    engine->click(buttonCentre());
    engine->clickOn(button);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames);
}

// The ceiling's failure stands at the line that asked for the wait and names
// what it waited for; a wait with a short limit reports nothing.
class WaitCeilingTest : public qptest::EngineTest {};

TEST_F(WaitCeilingTest, TheCeilingFailsAtTheCallersLineAndShortLimitsStaySilent)
{
    ::testing::TestPartResultArray results;
    int line = 0;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // clang-format off
        line = __LINE__; qptest::reportCeiling(qptest::WaitSite("the pairing frame"), qptest::kAnswerCeiling);
        // clang-format on
        EXPECT_FALSE(qptest::waitWithoutFrames([] { return false; }, std::chrono::milliseconds(5)));
        EXPECT_FALSE(qptest::settle([] { return false; }, std::chrono::milliseconds(5)));
        EXPECT_FALSE(qptest::stepUntil([] { return false; }, 0.04f, std::chrono::milliseconds(5)));
    }
    ASSERT_EQ(results.size(), 1);
    const ::testing::TestPartResult& failure = results.GetTestPartResult(0);
    EXPECT_TRUE(failure.nonfatally_failed());
    EXPECT_EQ(failure.line_number(), line);
    EXPECT_EQ(std::string(failure.file_name()), __FILE__);
    EXPECT_NE(std::string(failure.message()).find("60 s in vain for the pairing frame"), std::string::npos)
        << failure.message();
}

} // namespace
