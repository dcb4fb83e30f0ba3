// A window the window manager resizes: a tiling manager or a small screen
// does so whatever size the program asked for.

#include "tests/support/EngineHarness.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace cocos2d;
using qptest::colorNear;
using qptest::EngineHarness;

namespace {

const Color4B kRed(200, 30, 30, 255);
const Color4B kBlue(30, 30, 200, 255);
const Color4B kBlack(0, 0, 0, 255);

struct NewSize {
    int width, height;
};

} // namespace

// Each size in turn, smaller and larger than the design: the design space is
// scaled and letterboxed into the new window, and the first frame after the
// change is drawn whole within the new window, never past its edges.
TEST(WindowResize, DesignSpaceIsLetterboxedIntoEveryNewSizeAndRedrawnWithinIt)
{
    EngineHarness engine(1280, 720);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kRed, 1280, 720));
    LayerColor* corner = LayerColor::create(kBlue, 40, 40); // the design's top-right corner
    corner->setPosition(Vec2(1240, 680));
    scene->addChild(corner);
    engine.show(scene);
    engine.step(2);

    for (NewSize size :
         {NewSize{1200, 700}, NewSize{1000, 600}, NewSize{1600, 900}, NewSize{1280, 900}, NewSize{1280, 720}}) {
        SCOPED_TRACE(testing::Message() << size.width << 'x' << size.height);
        engine.resizeWindow(size.width, size.height);
        engine.step(1);

        const Renderer* renderer = engine.view()->getRenderer();
        ASSERT_TRUE(renderer->lastFrameRecorded());
        ASSERT_EQ(renderer->frameDamage().size(), 1u);
        const RasterClip drawn = renderer->frameDamage().front();
        EXPECT_EQ(drawn.x0, 0);
        EXPECT_EQ(drawn.y0, 0);
        EXPECT_EQ(drawn.x1, size.width);
        EXPECT_EQ(drawn.y1, size.height);

        const float scale = std::min(size.width / 1280.f, size.height / 720.f);
        const int left = int((size.width - 1280 * scale) / 2), top = int((size.height - 720 * scale) / 2);
        const int right = left + int(1280 * scale), bottom = top + int(720 * scale);
        EXPECT_TRUE(colorNear(engine.pixelAtWindow(left + 2, bottom - 3), kRed));
        EXPECT_TRUE(colorNear(engine.pixelAtWindow(right - 3, top + 2), kBlue));
        EXPECT_TRUE(colorNear(engine.pixelAtWindow(right - 3, bottom - 3), kRed));
        if (left > 2) {
            EXPECT_TRUE(colorNear(engine.pixelAtWindow(left - 2, size.height / 2), kBlack));
        }
        if (top > 2) {
            EXPECT_TRUE(colorNear(engine.pixelAtWindow(size.width / 2, top - 2), kBlack));
        }

        // A click lands on what is drawn under it.
        const Vec2 design = engine.view()->windowToDesign(float(right - 3), float(top + 2));
        EXPECT_TRUE(corner->getBoundingBox().containsPoint(design)) << design.x << ',' << design.y;
    }
}
