// Clipping nodes: rectangle stencils (nested ones intersect, the clip follows
// the stencil's scale animation) and the alpha-threshold composite that lets
// a spark show only over the opaque pixels of a sprite stencil.

#include "tests/engine-extras/ExtrasFixtures.h"
#include "tests/support/EngineHarness.h"

#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/MoveTo.h"
#include "engine/2d/actions/ScaleTo.h"

#include <gtest/gtest.h>

using namespace cocos2d;
using extrastest::solidSprite;
using qptest::colorNear;

namespace {

const Color4B kBackground(30, 60, 90, 255);

DrawNode* rectStencil(const Vec2& from, const Vec2& to)
{
    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidRect(from, to, Color4F::WHITE);
    return stencil;
}

class ClippingScene : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = Scene::create();
        scene->addChild(LayerColor::create(kBackground, 1280, 720));
    }
    Scene* scene = nullptr;
};

TEST_F(ClippingScene, NestedRectanglesIntersect)
{
    ClippingNode* outer = ClippingNode::create(rectStencil(Vec2(100, 100), Vec2(300, 300)));
    ClippingNode* inner = ClippingNode::create(rectStencil(Vec2(200, 200), Vec2(400, 400)));
    inner->addChild(solidSprite(600, 600, Color4B::RED, Vec2(300, 300)));
    outer->addChild(inner);
    scene->addChild(outer);
    // Drawn after the clipped content: clipping must not leak past the node.
    scene->addChild(solidSprite(20, 20, Color4B::GREEN, Vec2(50, 50)));
    engine->show(scene);

    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(250, 250)), Color4B::RED));
    for (Vec2 outside : {Vec2(150, 150), Vec2(350, 350), Vec2(250, 350), Vec2(350, 250), Vec2(150, 250)}) {
        EXPECT_TRUE(colorNear(engine->pixelAt(outside), kBackground)) << outside.x << "," << outside.y;
    }
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(50, 50)), Color4B::GREEN));
    EXPECT_TRUE(outer->containsWorldPoint(Vec2(150, 150)));
    EXPECT_FALSE(outer->containsWorldPoint(Vec2(350, 150)));
    engine->screenshot("clipping_nested");
}

TEST_F(ClippingScene, ClipFollowsTheStencilScaleAnimation)
{
    DrawNode* stencil = rectStencil(Vec2(0, 0), Vec2(200, 100));
    stencil->setPosition(100, 100);
    stencil->setScaleX(0.5f);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(solidSprite(600, 400, Color4B::RED, Vec2(300, 200)));
    scene->addChild(clip);
    engine->show(scene);
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(150, 150)), Color4B::RED));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(250, 150)), kBackground));

    stencil->runAction(ScaleTo::create(0.4f, 1.f, 1.f));
    engine->step(15);
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(250, 150)), Color4B::RED));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(310, 150)), kBackground));
}

TEST_F(ClippingScene, EmptyOrHiddenStencilHidesAndNoStencilShows)
{
    ClippingNode* empty = ClippingNode::create(DrawNode::create());
    empty->addChild(solidSprite(40, 40, Color4B::RED, Vec2(100, 100)));
    ClippingNode* none = ClippingNode::create();
    none->addChild(solidSprite(40, 40, Color4B::RED, Vec2(300, 100)));
    scene->addChild(empty);
    scene->addChild(none);
    engine->show(scene);
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(100, 100)), kBackground));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(300, 100)), Color4B::RED));
}

// The badge shine: the target is both stencil and child, the spark moves over it.
TEST_F(ClippingScene, AlphaThresholdShowsTheSparkOnlyOverOpaquePixels)
{
    // 40x40 target: left half opaque blue, right half nearly transparent.
    Texture2D* targetTexture = extrastest::makeTexture(
        40, 40, [](int x, int) { return x < 20 ? Color4B(0, 0, 255, 255) : Color4B(0, 0, 255, 40); });
    Sprite* target = Sprite::createWithTexture(targetTexture);
    target->setAnchorPoint(Vec2::ZERO);
    ClippingNode* clip = ClippingNode::create(target);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(target);
    Sprite* spark = solidSprite(30, 40, Color4B::YELLOW, Vec2(-30, 20));
    clip->addChild(spark);
    clip->setPosition(400, 300);
    scene->addChild(clip);
    engine->show(scene);

    // Spark off the target: the opaque half shows the target, the faint half is cut.
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(410, 320)), Color4B::BLUE));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(430, 320)), kBackground));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(380, 320)), kBackground)); // spark outside the stencil

    // Spark over the middle: yellow on the opaque half only.
    spark->setPosition(20, 20);
    engine->step(1);
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(410, 320)), Color4B::YELLOW));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(430, 320)), kBackground));
    engine->screenshot("clipping_spark");

    // Moving by an action refreshes the composite each frame.
    spark->runAction(MoveTo::create(0.2f, Vec2(80, 20)));
    engine->step(8);
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(410, 320)), Color4B::BLUE));
}

} // namespace
