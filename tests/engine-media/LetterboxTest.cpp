// Window pixels -> design coordinates under SHOW_ALL, and the translation of
// SDL input into engine touches, mouse and key events.

#include "tests/support/EngineHarness.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerMouse.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/platform/GLViewImpl.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <vector>

using namespace cocos2d;
using qptest::EngineHarness;

namespace {

// One touch callback: its phase letter and the location the engine reported.
struct TouchRecord {
    char phase; // b, m, e, c
    Vec2 location;
};

// Records every touch phase through a fixed-priority listener.
std::vector<TouchRecord>* recordTouches(EngineHarness& engine)
{
    // The caller owns the returned vector. The callbacks keep only a raw pointer to it, so the
    // vector must outlive every event this listener receives.
    auto* records = new std::vector<TouchRecord>();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [records](Touch* t, Event*) {
        records->push_back({'b', t->getLocation()});
        // Returning true claims the touch, which is what lets its move, end and cancel reach this
        // listener.
        return true;
    };
    listener->onTouchMoved = [records](Touch* t, Event*) { records->push_back({'m', t->getLocation()}); };
    listener->onTouchEnded = [records](Touch* t, Event*) { records->push_back({'e', t->getLocation()}); };
    listener->onTouchCancelled = [records](Touch* t, Event*) { records->push_back({'c', t->getLocation()}); };
    engine.director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    return records;
}

struct LetterboxCase {
    int windowW, windowH;
    int touchX, touchY; // window pixels, origin top-left
    float designX, designY; // expected, origin bottom-left
    // The viewport expected in window pixels.
    Rect viewport;
};

TEST(Letterbox, WindowPointsMapToDesignCoordinates)
{
    // For 800 x 600 the scale is min(800 / 1280, 600 / 720) = 0.625, so the design fills 450 rows
    // with 75 above and below. Window (100, 500) then maps to x = 100 / 0.625 = 160 and y = 720 -
    // (500 - 75) / 0.625 = 40. For 1920 x 800 the scale is 800 / 720 ≈ 1.111, giving a width of
    // 1422.22 and bars of 248.89.
    const LetterboxCase cases[] = {
        {1280, 720, 100, 100, 100, 620, Rect(0, 0, 1280, 720)},
        {1280, 720, 0, 719, 0, 1, Rect(0, 0, 1280, 720)},
        {800, 600, 400, 300, 640, 360, Rect(0, 75, 800, 450)},
        {800, 600, 100, 500, 160, 40, Rect(0, 75, 800, 450)},
        {800, 600, 0, 75, 0, 720, Rect(0, 75, 800, 450)},
        {1600, 900, 160, 90, 128, 648, Rect(0, 0, 1600, 900)},
        {1920, 800, 960, 400, 640, 360, Rect(248.888f, 0, 1422.222f, 800)},
        {1920, 800, 360, 720, 100.0008f, 72, Rect(248.888f, 0, 1422.222f, 800)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.windowW << 'x' << c.windowH << " at " << c.touchX << ',' << c.touchY);
        // The window size comes first, then the 1280 x 720 design size.
        EngineHarness engine(c.windowW, c.windowH, 1280, 720);
        std::unique_ptr<std::vector<TouchRecord>> touches(recordTouches(engine));
        GLViewImpl* view = engine.view();
        EXPECT_EQ(view->getFrameSize(), Size(float(c.windowW), float(c.windowH)));
        EXPECT_EQ(view->getDesignResolutionSize(), Size(1280, 720));
        EXPECT_EQ(view->getVisibleSize(), Size(1280, 720));
        EXPECT_NEAR(view->getViewPortRect().origin.x, c.viewport.origin.x, 0.01);
        EXPECT_NEAR(view->getViewPortRect().origin.y, c.viewport.origin.y, 0.01);
        EXPECT_NEAR(view->getViewPortRect().size.width, c.viewport.size.width, 0.01);
        EXPECT_NEAR(view->getViewPortRect().size.height, c.viewport.size.height, 0.01);
        // Equal scales on both axes keep the design's aspect under SHOW_ALL.
        EXPECT_FLOAT_EQ(view->getScaleX(), view->getScaleY());

        // A click must yield exactly one begin and one end, and only the begin's location is
        // checked.
        engine.clickAtWindow(c.touchX, c.touchY);
        ASSERT_EQ(touches->size(), 2u);
        EXPECT_EQ((*touches)[0].phase, 'b');
        EXPECT_EQ((*touches)[1].phase, 'e');
        EXPECT_NEAR((*touches)[0].location.x, c.designX, 0.01);
        EXPECT_NEAR((*touches)[0].location.y, c.designY, 0.01);
    }
}

TEST(Letterbox, BarsStayBlackAndTheDesignAreaIsDrawn)
{
    EngineHarness engine(1920, 800, 1280, 720);
    auto* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(200, 30, 30, 255), 1280, 720));
    // Content outside the design area stays out of the bars.
    auto* spill = LayerColor::create(Color4B(30, 200, 30, 255), 1600, 100);
    spill->setPosition(-160, 500); // design y 500..600 = window rows 133..244
    scene->addChild(spill);
    engine.show(scene);
    // Window x 200 lies in the left bar, which ends at 248.89. It must stay black even though the
    // green strip reaches that far in design space. x 300 at row 190 lies inside both the viewport
    // and the strip's rows.
    EXPECT_TRUE(qptest::colorNear(engine.pixelAtWindow(200, 190), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(qptest::colorNear(engine.pixelAtWindow(300, 190), Color4B(30, 200, 30, 255)));
    EXPECT_TRUE(qptest::colorNear(engine.pixelAtWindow(100, 400), Color4B(0, 0, 0, 255))); // left bar
    EXPECT_TRUE(qptest::colorNear(engine.pixelAtWindow(1820, 400), Color4B(0, 0, 0, 255))); // right bar
    EXPECT_TRUE(qptest::colorNear(engine.pixelAtWindow(960, 400), Color4B(200, 30, 30, 255)));
    // Just right of the left bar's edge, in the top row, the red layer shows.
    EXPECT_TRUE(qptest::colorNear(engine.pixelAtWindow(252, 2), Color4B(200, 30, 30, 255)));
    EXPECT_FALSE(engine.screenshot("engine_media_letterbox_1920x800").empty());
}

// Records touches, mouse events and key events through listeners added on top of the harness's
// engine.
class InputTranslation : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because it creates engine, which the listeners are attached
        // to.
        EngineTest::SetUp();
        touches.reset(recordTouches(*engine));
        auto* mouse = EventListenerMouse::create();
        mouse->onMouseDown = [this](EventMouse* e) {
            mouseEvents.push_back({'d', e->getMouseButton(), e->getLocation(), 0});
        };
        mouse->onMouseUp = [this](EventMouse* e) {
            mouseEvents.push_back({'u', e->getMouseButton(), e->getLocation(), 0});
        };
        mouse->onMouseScroll = [this](EventMouse* e) {
            // A scroll record stores button -1, since the button is not read for scrolls.
            mouseEvents.push_back({'s', -1, e->getLocation(), e->getScrollY()});
        };
        engine->director()->getEventDispatcher()->addEventListenerWithFixedPriority(mouse, 1);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](EventKeyboard::KeyCode k, Event*) { keyEvents.push_back({true, int(k)}); };
        keys->onKeyReleased = [this](EventKeyboard::KeyCode k, Event*) { keyEvents.push_back({false, int(k)}); };
        engine->director()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    }
    struct MouseRecord {
        char kind;
        int button;
        Vec2 location;
        float scrollY;
    };
    struct KeyRecord {
        bool pressed;
        int code;
        // Lets EXPECT_EQ compare whole vectors of records.
        bool operator==(const KeyRecord& o) const { return pressed == o.pressed && code == o.code; }
    };
    std::unique_ptr<std::vector<TouchRecord>> touches;
    std::vector<MouseRecord> mouseEvents;
    std::vector<KeyRecord> keyEvents;
};

TEST_F(InputTranslation, LeftButtonIsATouchAndAMouseButton)
{
    engine->pressAtWindow(10, 20);
    engine->moveToWindow(30, 40);
    engine->releaseAtWindow(50, 60);
    ASSERT_EQ(touches->size(), 3u);
    EXPECT_EQ((*touches)[0].phase, 'b');
    EXPECT_EQ((*touches)[1].phase, 'm');
    EXPECT_EQ((*touches)[2].phase, 'e');
    // The harness window maps to the design at scale 1: y 60 becomes 720 - 60 = 660, and x is
    // unchanged.
    EXPECT_EQ((*touches)[2].location, Vec2(50, 660));
    // The mouse listener has no move callback, so only the down and the up are recorded.
    ASSERT_EQ(mouseEvents.size(), 2u);
    EXPECT_EQ(mouseEvents[0].kind, 'd');
    EXPECT_EQ(mouseEvents[0].button, EventMouse::BUTTON_LEFT);
    EXPECT_EQ(mouseEvents[1].kind, 'u');
}

TEST_F(InputTranslation, MovesWithoutTheButtonAreNoTouches)
{
    engine->moveToWindow(30, 40);
    // The false tells the view that no button is held during this move.
    engine->view()->injectMouseMove(35, 45, false);
    EXPECT_TRUE(touches->empty());
}

TEST_F(InputTranslation, RightButtonReleaseIsButtonOneAndNoTouch)
{
    engine->rightClick(Vec2(300, 200));
    EXPECT_TRUE(touches->empty());
    ASSERT_EQ(mouseEvents.size(), 2u);
    EXPECT_EQ(mouseEvents[1].kind, 'u');
    EXPECT_EQ(mouseEvents[1].button, 1);
    EXPECT_EQ(mouseEvents[1].location, Vec2(300, 200));
}

TEST_F(InputTranslation, WheelTowardTheUserIsPositive)
{
    engine->moveToWindow(640, 360);
    engine->wheel(-1); // SDL: toward the user
    engine->wheel(2); // away
    ASSERT_EQ(mouseEvents.size(), 2u);
    // The sign is flipped: SDL's -1 gives scrollY 1, and SDL's 2 gives -2.
    EXPECT_FLOAT_EQ(mouseEvents[0].scrollY, 1);
    EXPECT_FLOAT_EQ(mouseEvents[1].scrollY, -2);
    EXPECT_EQ(mouseEvents[0].location, Vec2(640, 360));
}

TEST_F(InputTranslation, KeysKeepTheEngineNumbers)
{
    engine->tapKey(SDLK_ESCAPE);
    engine->tapKey(SDLK_RETURN);
    engine->tapKey(SDLK_a);
    // The records hold the engine's KeyCode numbers, not SDL keysyms. Each tap gives one press and
    // then one release.
    std::vector<KeyRecord> expected = {{true, 6},
                                       {false, 6},
                                       {true, 164},
                                       {false, 164},
                                       {true, int(EventKeyboard::KeyCode::KEY_A)},
                                       {false, int(EventKeyboard::KeyCode::KEY_A)}};
    EXPECT_EQ(keyEvents, expected);

    keyEvents.clear();
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.sym = SDLK_ESCAPE;
    // A nonzero repeat marks SDL auto-repeat, which must produce no press.
    repeat.key.repeat = 1;
    engine->view()->handleEvent(repeat);
    EXPECT_TRUE(keyEvents.empty()) << "auto-repeat is not a new press";
}

TEST_F(InputTranslation, TextInputReachesTheHandler)
{
    std::vector<std::string> texts;
    // One handler receives both kinds of SDL event and tells them apart by type.
    engine->view()->setTextInputHandler([&](const SDL_Event& e) {
        texts.push_back(e.type == SDL_TEXTINPUT ? std::string("commit:") + e.text.text
                                                : std::string("edit:") + e.edit.text);
    });
    // Composition text "qi" arrives as an editing event, and the typed character as a commit.
    engine->view()->injectTextEditing("qi", 2);
    engine->typeText("棋");
    EXPECT_EQ(texts, (std::vector<std::string>{"edit:qi", "commit:棋"}));
    engine->view()->setTextInputHandler(nullptr);
    engine->typeText("x"); // no handler: ignored
}

TEST_F(InputTranslation, CloseRequestGoesToTheHandlerWhenSet)
{
    int asked = 0;
    // While a handler is set, a close request only calls it and leaves the window open.
    engine->view()->setCloseHandler([&] { ++asked; });
    engine->requestClose();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(engine->view()->windowShouldClose());
    engine->view()->setCloseHandler(nullptr);
    engine->requestClose();
    // Without a handler, the same request marks the window to close.
    EXPECT_TRUE(engine->view()->windowShouldClose());
}

TEST_F(InputTranslation, FocusLossCancelsAHeldTouch)
{
    engine->pressAtWindow(100, 100);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    engine->view()->handleEvent(focus);
    engine->releaseAtWindow(100, 100); // no touch is held any more
    // Only the begin and the cancel are recorded, and the later release adds no end.
    ASSERT_EQ(touches->size(), 2u);
    EXPECT_EQ((*touches)[1].phase, 'c');
}

} // namespace
