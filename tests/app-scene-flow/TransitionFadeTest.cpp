// The fade between two scenes: the old scene stays alive and running until the
// end, the picture goes through black at the half, and the new scene is
// entered once and runs alone afterwards.

#include "engine/2d/TransitionFade.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "tests/support/EngineHarness.h"

using namespace cocos2d;
using qptest::colorNear;

namespace {

// Counts the life-cycle calls its scene passes down.
class LifeProbe : public Node {
public:
    // Allocates and inits the probe, then hands it to the autorelease pool, so the scene's
    // `addChild` holds the lasting reference.
    static LifeProbe* create()
    {
        auto* probe = new LifeProbe();
        probe->init();
        probe->autorelease();
        return probe;
    }
    void onEnter() override
    {
        // Each override calls `Node` first so the normal life-cycle work still runs, then counts.
        // The tests expect 0 or 1, which catches a call that is made twice or skipped.
        Node::onEnter();
        ++entered;
    }
    void onEnterTransitionDidFinish() override
    {
        Node::onEnterTransitionDidFinish();
        ++enterFinished;
    }
    void onExit() override
    {
        Node::onExit();
        ++exited;
    }
    void cleanup() override
    {
        Node::cleanup();
        ++cleanedUp;
    }
    // These counters are read by the tests after stepping the engine.
    int entered = 0, enterFinished = 0, exited = 0, cleanedUp = 0;
};

// Pairs a scene with the probe inside it, so the scene's life cycle can be watched through the
// probe; neither pointer is retained here.
struct ProbedScene {
    Scene* scene = nullptr;
    LifeProbe* probe = nullptr;
};

ProbedScene colouredScene(const Color4B& colour)
{
    ProbedScene s;
    s.scene = Scene::create();
    // A full-screen colour layer lets `pixelAt` tell which scene is being drawn.
    s.scene->addChild(LayerColor::create(colour));
    s.probe = LifeProbe::create();
    s.scene->addChild(s.probe);
    return s;
}

// The pixel sampled to see which colour fills the picture.
const Vec2 kCentre(640, 360);

class TransitionFadeTest : public qptest::EngineTest {};

TEST_F(TransitionFadeTest, FadesThroughBlackAndHandsOverAtTheEnd)
{
    ProbedScene oldScene = colouredScene(Color4B(220, 0, 0, 255));
    // An extra reference keeps the old scene alive after the director and the fade let it go, so
    // its probe and reference count can be read at the end; it is balanced by the release at the
    // end of the test.
    oldScene.scene->retain();
    engine->show(oldScene.scene);
    ProbedScene newScene = colouredScene(Color4B(0, 200, 0, 255));

    Director* director = engine->director();
    auto* fade = TransitionFade::create(1.0f, newScene.scene);
    ASSERT_NE(fade, nullptr);
    director->replaceScene(fade);
    // One frame is enough for the director to switch to the fade, which enters the new scene
    // straight away.
    engine->step(1);
    EXPECT_EQ(director->getRunningScene(), fade);
    EXPECT_EQ(oldScene.probe->exited, 0) << "the old scene runs on during the fade";
    EXPECT_TRUE(oldScene.probe->isRunning());
    EXPECT_EQ(newScene.probe->entered, 1);
    EXPECT_FALSE(director->getEventDispatcher()->isEnabled()) << "no input during the fade";
    EXPECT_GT(engine->pixelAt(kCentre).r, 150) << "still mostly the old scene";

    // With 13 frames shown so far, the comments put the time at 0.52 s, which implies 0.04 s per
    // frame. Half of a 1 s fade, the darkest point, has just passed.
    engine->step(12); // 0.52 s: just past the darkest point
    Color4B middle = engine->pixelAt(kCentre);
    EXPECT_LT(middle.r, 20);
    EXPECT_LT(middle.g, 20);

    // That makes 26 frames, or 1.04 s, so the 1 s fade is over.
    engine->step(13); // 1.04 s: the fade has ended, the director has switched
    EXPECT_EQ(director->getRunningScene(), newScene.scene);
    EXPECT_EQ(oldScene.probe->exited, 1);
    EXPECT_EQ(oldScene.probe->cleanedUp, 1);
    EXPECT_EQ(newScene.probe->entered, 1) << "entered once, at the start";
    EXPECT_EQ(newScene.probe->enterFinished, 1);
    EXPECT_EQ(newScene.probe->exited, 0);
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    // `colorNear` allows small blending differences in the final picture.
    EXPECT_TRUE(colorNear(engine->pixelAt(kCentre), Color4B(0, 200, 0, 255)));
    // A count of 1 is only the test's own retain from the start.
    EXPECT_EQ(oldScene.scene->getReferenceCount(), 1u) << "the director and the fade let go of it";
    oldScene.scene->release();
}

TEST_F(TransitionFadeTest, ReplacedHalfWayBothScenesLeave)
{
    ProbedScene first = colouredScene(Color4B(220, 0, 0, 255));
    engine->show(first.scene);
    ProbedScene second = colouredScene(Color4B(0, 200, 0, 255));
    Director* director = engine->director();
    director->replaceScene(TransitionFade::create(1.0f, second.scene));
    // Five frames is 0.2 s into the fade, with both the first and second scenes running when the
    // third replaces it.
    engine->step(5);
    ProbedScene third = colouredScene(Color4B(0, 0, 200, 255));
    director->replaceScene(third.scene);
    engine->step(1);
    EXPECT_EQ(director->getRunningScene(), third.scene);
    EXPECT_EQ(third.probe->entered, 1);
    EXPECT_EQ(first.probe->exited, 1);
    EXPECT_EQ(first.probe->cleanedUp, 1);
    // The second scene entered at the start of the fade, so replacing the fade must also make it
    // exit and clean up.
    EXPECT_EQ(second.probe->exited, 1) << "a scene that entered must also leave";
    EXPECT_EQ(second.probe->cleanedUp, 1);
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
}

TEST_F(TransitionFadeTest, FromNothingTheNewSceneFadesIn)
{
    ProbedScene only = colouredScene(Color4B(0, 200, 0, 255));
    Director* director = engine->director();
    director->replaceScene(TransitionFade::create(1.0f, only.scene));
    // 27 frames, or 1.08 s, is past the 1 s fade even with no old scene to fade out.
    engine->step(27);
    EXPECT_EQ(director->getRunningScene(), only.scene);
    EXPECT_EQ(only.probe->entered, 1);
    EXPECT_EQ(only.probe->enterFinished, 1);
}

} // namespace
