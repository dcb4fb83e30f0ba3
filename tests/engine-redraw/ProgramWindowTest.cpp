// The program's own window, opened as start-up opens it, on the dummy video
// driver (which gives a window a surface, as a display without a graphics
// driver does): its frames are drawn by our rasteriser on the machine's
// cores, the cores besides the caller drawing bands of a frame that changes
// the whole window, and such a frame is shown that frame.

#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "tests/support/Settle.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace cocos2d;

namespace {

V2F_C4B_T2F corner(float x, float y, const Color4B& colour)
{
    V2F_C4B_T2F v;
    v.vertices = Vec2(x, y);
    v.colors = colour;
    v.texCoords = Tex2F{0, 0};
    return v;
}

} // namespace

TEST(ProgramWindow, DrawsInSoftwareOnTheMachinesCoresAndShowsAWholeChangeThatFrame)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    GLViewImpl* view = GLViewImpl::createWithRect("window", Rect(0, 0, 1600, 900));
    ASSERT_NE(view, nullptr);
    view->retain();
    Renderer* renderer = view->getRenderer();
    ASSERT_TRUE(renderer->drawsInSoftware());

    const int cores = int(std::thread::hardware_concurrency());
    if (cores > 1) {
        EXPECT_GT(renderer->drawThreads(), 1) << cores << " cores";
    }
    EXPECT_LE(renderer->drawThreads(), std::max(cores, 1));

    // Frames of a colour over the whole window, each a different one: each
    // is drawn whole and shown the frame it was drawn. With more than one
    // core the others draw bands of them too; whether they wake before the
    // caller has taken every band is up to the scheduler, so frames are
    // drawn until they have.
    renderer->setViewport(1, 1, 0, 0, 1600, 900);
    const bool shared = cores > 1;
    const auto end = std::chrono::steady_clock::now() + qptest::kAnswerCeiling;
    int byOthers = 0;
    for (int frame = 0; frame < 2 || (shared && byOthers == 0 && std::chrono::steady_clock::now() < end); ++frame) {
        const Color4B colour = frame % 2 ? Color4B(40, 40, 200, 255) : Color4B(200, 40, 40, 255);
        renderer->beginFrame(Color4B(0, 0, 0, 255));
        const V2F_C4B_T2F quad[4] = {corner(0, 0, colour), corner(1600, 0, colour), corner(0, 900, colour),
                                     corner(1600, 900, colour)};
        renderer->drawQuad(nullptr, quad, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        renderer->endFrame();
        ASSERT_EQ(renderer->lastFrameBands().shared, shared) << cores << " cores";
        byOthers += renderer->lastFrameBands().byOtherThreads;
        ASSERT_EQ(renderer->frameDamage().size(), 1u);
        const RasterClip shown = renderer->frameDamage()[0];
        EXPECT_EQ(shown.x1 - shown.x0, 1600);
        EXPECT_EQ(shown.y1 - shown.y0, 900);
        view->swapBuffers();
        SDL_Surface* surface = SDL_GetWindowSurface(view->getSDLWindow());
        ASSERT_NE(surface, nullptr);
        Uint8 r = 0, g = 0, b = 0;
        for (const SDL_Point p : {SDL_Point{0, 0}, SDL_Point{800, 450}, SDL_Point{1599, 899}}) {
            const Uint32 pixel = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                                  p.y * surface->pitch + p.x * 4);
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            EXPECT_EQ(r, colour.r);
            EXPECT_EQ(b, colour.b);
        }
    }
    if (shared) {
        EXPECT_GT(byOthers, 0) << "no band drawn off the caller";
    } else {
        EXPECT_EQ(byOthers, 0);
    }
    view->end();
    view->release();
}
