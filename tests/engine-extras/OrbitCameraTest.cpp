// The orbit camera spins a sprite in 3-D about its anchor and projects it
// flat: mid-spin the quad narrows by the cosine of the angle.

#include "tests/engine-extras/ExtrasFixtures.h"
#include "tests/support/EngineHarness.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/OrbitCamera.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cocos2d;
using qptest::colorNear;

namespace {

// Counts pixels close to red along one full row (1280 wide) or column (720 high), sampling pixel
// centres, so the result is the quad's width or height in pixels.
int redRun(qptest::EngineHarness& engine, bool horizontal, int fixed)
{
    int run = 0;
    for (int i = 0; i < (horizontal ? 1280 : 720); ++i) {
        Vec2 p = horizontal ? Vec2(float(i) + 0.5f, float(fixed)) : Vec2(float(fixed), float(i) + 0.5f);
        if (colorNear(engine.pixelAt(p), Color4B::RED, 20)) ++run;
    }
    return run;
}

TEST(OrbitCameraMath, StartsFlatAndTurnsAboutTheScreenAxis)
{
    // With no spin the projection is the identity whatever the second argument.
    AffineTransform flat = OrbitCamera::projection(0, 45);
    EXPECT_NEAR(flat.a, 1, 1e-5);
    EXPECT_NEAR(flat.d, 1, 1e-5);
    EXPECT_NEAR(flat.b, 0, 1e-5);
    EXPECT_NEAR(flat.c, 0, 1e-5);
    // At 90 degrees the x scale is cos 90 = 0 while y keeps 1.
    AffineTransform edge = OrbitCamera::projection(90, 0); // seen edge-on: width collapses
    EXPECT_NEAR(edge.a, 0, 1e-5);
    EXPECT_NEAR(edge.d, 1, 1e-5);
}

class OrbitScene : public qptest::EngineTest {};

TEST_F(OrbitScene, MidSpinNarrowsTheQuad)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255), 1280, 720));
    Sprite* leaf = extrastest::solidSprite(100, 100, Color4B::RED, Vec2(640, 360));
    leaf->setPositionZ(60);
    scene->addChild(leaf);
    engine->show(scene);
    EXPECT_NEAR(redRun(*engine, true, 360), 100, 2);

    // The test takes the angle as 360 degrees spread over the 6 s duration.
    auto* orbit = OrbitCamera::create(6, 1, 0, 0, 360, 0, 0);
    leaf->runAction(orbit);
    engine->step(25);
    float angle = 360.f * orbit->getElapsed() / 6.f;
    // The bounds keep the check away from flat and edge-on angles.
    ASSERT_GT(angle, 45.f);
    ASSERT_LT(angle, 75.f);
    // For example at 60 degrees cos is 0.5, so the 100-pixel quad should be about 50 wide.
    EXPECT_NEAR(redRun(*engine, true, 360), 100 * std::cos(angle * 3.14159265f / 180), 3);
    EXPECT_NEAR(redRun(*engine, false, 640), 100, 2); // the spin axis keeps its length
    // The spin leaves the sprite's own z of 60 alone.
    EXPECT_FLOAT_EQ(leaf->getPositionZ(), 60);
    engine->screenshot("orbit_mid_spin");
}

} // namespace
