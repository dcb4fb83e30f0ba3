// A frame drawn only where it changed must show exactly what the same scene
// drawn whole shows. A scene goes through a sequence of changes (moves,
// turns, opacity, text, textures, children added, removed and reordered,
// clips, a popup, a scene switch); after each frame the window is compared
// with the scene drawn whole by a second renderer on a surface of its own.

#include "tests/support/ClipNode.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/PaintedTexture.h"
#include "tests/support/Settle.h"

#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/SoftwareRaster.h"
#include "engine/renderer/Texture2D.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace cocos2d;
using qptest::ClipNode;
using qptest::EngineHarness;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// A letterboxed window with a fractional scale: edges fall between pixels.
const int kWindowW = 1100, kWindowH = 700;
const float kDesignW = 960, kDesignH = 640;

// The scene drawn whole, at once, by a renderer of its own.
class WholeFrame {
public:
    explicit WholeFrame(GLViewImpl* like)
    {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, kWindowW, kWindowH, 32, SDL_PIXELFORMAT_RGBA32);
        _sdl = SDL_CreateSoftwareRenderer(_surface);
        _renderer.setSDLRenderer(_sdl);
        _renderer.setSoftwareTarget(_surface);
        const Rect& viewport = like->getViewPortRect();
        _renderer.setViewport(like->getScaleX(), like->getScaleY(), viewport.origin.x, viewport.origin.y, kWindowW,
                              kWindowH);
    }
    ~WholeFrame()
    {
        _renderer.setSDLRenderer(nullptr);
        Texture2D::releaseTexturesOf(_sdl);
        SDL_DestroyRenderer(_sdl);
        SDL_FreeSurface(_surface);
    }
    std::vector<uint32_t> draw(Scene* scene)
    {
        _renderer.clear(Color4B(Director::getInstance()->getClearColor()));
        scene->visit(&_renderer, AffineTransform::IDENTITY, 0);
        _renderer.endFrame();
        return pixels(_surface);
    }
    static std::vector<uint32_t> pixels(SDL_Surface* surface)
    {
        std::vector<uint32_t> out(size_t(surface->w) * surface->h);
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                                size_t(y) * surface->pitch);
            std::copy(row, row + surface->w, out.begin() + ptrdiff_t(size_t(y) * surface->w));
        }
        return out;
    }

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdl = nullptr;
    Renderer _renderer;
};

std::vector<uint32_t> windowPixels(EngineHarness& engine)
{
    std::vector<uint32_t> out(size_t(kWindowW) * kWindowH);
    for (int y = 0; y < kWindowH; ++y) {
        for (int x = 0; x < kWindowW; ++x) {
            const Color4B c = engine.pixelAtWindow(x, y);
            out[size_t(y) * kWindowW + x] =
                uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
        }
    }
    return out;
}

// Pixels further apart than tolerance on some channel, and the first of them.
int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance, int& firstX, int& firstY)
{
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int k = 0; k < 32; k += 8) {
            if (std::abs(int((a[i] >> k) & 255u) - int((b[i] >> k) & 255u)) > tolerance) {
                if (count++ == 0) firstX = int(i % kWindowW), firstY = int(i / kWindowW);
                break;
            }
        }
    }
    return count;
}

long damagedArea(Renderer* renderer)
{
    long area = 0;
    for (const RasterClip& r : renderer->frameDamage()) area += long(r.x1 - r.x0) * (r.y1 - r.y0);
    return area;
}

Texture2D* gradient(int w, int h)
{
    return qptest::makeTexture(w, h, [w, h](int x, int y) {
        const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        return Color4B(uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), 90, edge ? 0 : (x + y) % 3 ? 255 : 140);
    });
}

struct Stage {
    Scene* scene = nullptr;
    Sprite *mover = nullptr, *turner = nullptr, *fader = nullptr, *clipped = nullptr;
    Label* label = nullptr;
    Texture2D* painted = nullptr;
    Node* popup = nullptr;
    Sprite* added = nullptr;
};

Stage buildStage(Texture2D* picture)
{
    Stage s;
    s.scene = Scene::create();
    s.scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255), kDesignW, kDesignH));
    s.mover = Sprite::createWithTexture(picture);
    s.mover->setPosition(200, 300);
    s.mover->setScale(1.7f);
    s.scene->addChild(s.mover, 1);
    s.turner = Sprite::createWithTexture(picture);
    s.turner->setPosition(420, 330);
    s.turner->setRotation(25);
    s.scene->addChild(s.turner, 2);
    s.fader = Sprite::createWithTexture(picture);
    s.fader->setPosition(300, 360);
    s.fader->setOpacity(180);
    s.fader->setColor(Color3B(255, 200, 120));
    s.scene->addChild(s.fader, 3);
    ClipNode* clip = ClipNode::create(Rect(600, 100, 150, 120));
    s.clipped = Sprite::createWithTexture(picture);
    s.clipped->setPosition(640, 120);
    s.clipped->setScale(2.3f);
    clip->addChild(s.clipped);
    s.scene->addChild(clip, 4);
    s.label = Label::createWithTTF("部分重画 redraw", kFont, 28);
    s.label->setPosition(480, 560);
    s.label->setTextColor(Color4B(250, 240, 200, 255));
    s.scene->addChild(s.label, 5);
    s.painted =
        qptest::makeTexture(24, 24, [](int x, int y) { return Color4B(200, uint8_t(x * 10), uint8_t(y * 10), 255); });
    Sprite* painted = Sprite::createWithTexture(s.painted);
    painted->setPosition(800, 450);
    painted->setScale(3.1f);
    s.scene->addChild(painted, 6);
    return s;
}

// ourRasteriser off: SDL draws, as it does for an accelerated renderer,
// whose frames are drawn whole whenever anything changed.
void runSequence(bool quadPictures, int tolerance, bool ourRasteriser = true, int drawThreads = 1)
{
    EngineHarness engine(kWindowW, kWindowH, kDesignW, kDesignH);
    engine.director()->getRenderer()->setDrawThreads(drawThreads);
    Renderer::setQuadPicturesEnabled(quadPictures);
    Renderer::setFastPathEnabled(ourRasteriser);
    Renderer* renderer = engine.director()->getRenderer();
    WholeFrame whole(engine.view());
    Texture2D* picture = gradient(40, 30);
    Stage s = buildStage(picture);
    Stage next = buildStage(picture); // the scene switched to
    next.mover->setPosition(700, 500);
    next.scene->retain();

    struct Change {
        const char* name;
        std::function<void()> apply;
        bool small; // only a little of the window needs drawing again
    };
    const std::vector<Change> changes = {
        {"first frame", [&] { engine.director()->runWithScene(s.scene); }, false},
        {"nothing", [] {}, true},
        {"a fractional move", [&] { s.mover->setPosition(203.4f, 298.7f); }, true},
        {"a turn", [&] { s.turner->setRotation(61); }, true},
        {"opacity", [&] { s.fader->setOpacity(90); }, true},
        {"tint", [&] { s.fader->setColor(Color3B(120, 255, 255)); }, true},
        {"text", [&] { s.label->setString("改了 changed text"); }, true},
        {"texture pixels",
         [&] {
             std::vector<unsigned char> blue(24 * 24 * 4, 255);
             for (size_t i = 0; i < blue.size(); i += 4) blue[i] = blue[i + 1] = 40;
             s.painted->updateWithData(blue.data(), 0, 0, 24, 24);
         },
         true},
        {"a child added over others",
         [&] {
             s.added = Sprite::createWithTexture(picture);
             s.added->setPosition(215, 310);
             s.added->setScale(2.f);
             s.scene->addChild(s.added, 2);
         },
         true},
        {"order changed", [&] { s.added->setLocalZOrder(0); }, true},
        {"a move under the clip", [&] { s.clipped->setPosition(700, 180); }, true},
        {"hidden", [&] { s.turner->setVisible(false); }, true},
        {"shown", [&] { s.turner->setVisible(true); }, true},
        {"a popup",
         [&] {
             s.popup = LayerColor::create(Color4B(0, 0, 0, 140), kDesignW, kDesignH);
             Sprite* panel = Sprite::createWithTexture(picture);
             panel->setPosition(480, 320);
             panel->setScale(5.5f);
             s.popup->addChild(panel);
             s.scene->addChild(s.popup, 100);
         },
         false},
        {"a move under the popup", [&] { s.mover->setPosition(150, 250); }, true},
        {"the popup closed", [&] { s.popup->removeFromParent(); }, false},
        {"a child removed", [&] { s.added->removeFromParent(); }, true},
        {"clear colour (letterbox bars)", [&] { engine.director()->setClearColor(Color4F(0.2f, 0.1f, 0.f, 1.f)); },
         false},
        {"the scene switched",
         [&] {
             engine.director()->replaceScene(next.scene);
             s = next;
         },
         false},
        {"a move in the new scene", [&] { s.mover->setPosition(690, 480); }, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        engine.step(1);
        ASSERT_TRUE(renderer->lastFrameRecorded());
        const std::vector<uint32_t> shown = windowPixels(engine);
        const std::vector<uint32_t> expected = whole.draw(engine.director()->getRunningScene());
        int x = 0, y = 0;
        EXPECT_EQ(differing(shown, expected, tolerance, x, y), 0) << "first at " << x << "," << y;
        if (change.small && ourRasteriser) {
            EXPECT_LT(damagedArea(renderer), long(kWindowW) * kWindowH / 8) << "drew more than what changed";
        }
        if (std::string(change.name) == "nothing") {
            EXPECT_TRUE(renderer->frameDamage().empty());
        }
    }
    if (ourRasteriser) engine.screenshot(quadPictures ? "redraw_partial_kept" : "redraw_partial");
    next.scene->release();
    engine.director()->setClearColor(Color4F(0, 0, 0, 1));
    Renderer::setQuadPicturesEnabled(true);
    Renderer::setFastPathEnabled(true);
}

TEST(PartialRedraw, EveryFrameEqualsTheSceneDrawnWhole)
{
    runSequence(false, 0);
}

// Kept quad pictures round premultiplied blending a little differently from
// drawing straight, and a part redrawn may come from either.
TEST(PartialRedraw, EveryFrameEqualsTheSceneDrawnWholeWithKeptPictures)
{
    runSequence(true, 2);
}

// Bands of one frame drawn side by side give the pixels one thread gives.
TEST(PartialRedraw, EveryFrameEqualsTheSceneDrawnWholeOnSeveralThreads)
{
    runSequence(true, 2, true, 4);
}

TEST(PartialRedraw, FramesDrawnWholeBySDLAfterAChangeEqualTheSceneDrawnWhole)
{
    runSequence(false, 0, false);
}

TEST(PartialRedraw, AStillFrameDrawsAndPresentsNothing)
{
    EngineHarness engine(kWindowW, kWindowH, kDesignW, kDesignH);
    Texture2D* picture = gradient(40, 30);
    engine.show(buildStage(picture).scene);
    Renderer* renderer = engine.director()->getRenderer();
    EXPECT_EQ(renderer->frameDamage().size(), 1u) << "the first frame is drawn whole";
    renderer->resetStats();
    engine.step(3);
    EXPECT_TRUE(renderer->frameDamage().empty());
    EXPECT_EQ(renderer->drawCallCount(), 0u);

    // Pixels drawn outside a frame, or lost by the window, are drawn over whole.
    renderer->invalidate();
    engine.step(1);
    ASSERT_EQ(renderer->frameDamage().size(), 1u);
    const RasterClip all = renderer->frameDamage()[0];
    EXPECT_EQ(all.x1 - all.x0, kWindowW);
    EXPECT_EQ(all.y1 - all.y0, kWindowH);
}

// A window whose every frame changes much of it (a panel sliding over the
// whole window, a screen switched every frame) is shown every frame, whole,
// the very frame that drew it, on one drawing thread or several: no frame
// is held back or shown in part.
TEST(PartialRedraw, AFrameRenewedEveryFrameIsShownThatFrameOnAnyNumberOfThreads)
{
    for (int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " drawing threads");
        EngineHarness engine(kWindowW, kWindowH, kDesignW, kDesignH);
        Renderer* renderer = engine.director()->getRenderer();
        renderer->setDrawThreads(threads);
        EXPECT_EQ(renderer->drawThreads(), threads);
        WholeFrame whole(engine.view());
        Texture2D* picture = gradient(40, 30);
        Stage s = buildStage(picture);
        Sprite* slider = Sprite::createWithTexture(picture);
        slider->setScale(12.f);
        s.scene->addChild(slider, 50);
        engine.director()->runWithScene(s.scene);
        for (int frame = 0; frame < 8; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            slider->setPosition(100.f + 97.3f * float(frame), 320.f);
            s.label->setString("第" + std::to_string(frame) + "帧 frame");
            if (frame % 3 == 2) renderer->invalidate(); // the window lost its pixels
            engine.step(1);
            EXPECT_GT(damagedArea(renderer), long(kWindowW) * kWindowH / 4) << "shown the frame it was drawn";
            int x = 0, y = 0;
            EXPECT_EQ(differing(windowPixels(engine), whole.draw(s.scene), 2, x, y), 0) << "first at " << x << "," << y;
        }
    }
}

// A frame that draws the whole window again has its bands drawn by the
// other drawing threads too, and shows the picture one thread draws; a
// change too small to wake them for is drawn by the caller alone, though it
// spans many bands.
TEST(PartialRedraw, AWholeWindowFrameIsSharedWithTheOtherThreadsAndASmallChangeIsNot)
{
    for (int threads : {1, 2, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " drawing threads");
        EngineHarness engine(kWindowW, kWindowH, kDesignW, kDesignH);
        Renderer* renderer = engine.director()->getRenderer();
        renderer->setDrawThreads(threads);
        WholeFrame whole(engine.view());
        Texture2D* picture = gradient(40, 30);
        Stage s = buildStage(picture);
        // A thin bar across most of the window's rows: moved, it damages
        // some 30 by 660 pixels.
        Sprite* bar = Sprite::createWithTexture(picture);
        bar->setScale(0.5f, 20.f);
        bar->setPosition(100, 320);
        s.scene->addChild(bar, 60);
        engine.show(s.scene);

        struct Change {
            const char* name;
            std::function<void()> apply;
            bool wholeWindow;
        };
        const Change changes[] = {
            {"the window's pixels lost", [&] { renderer->invalidate(); }, true},
            {"a thin bar moved", [&] { bar->setPositionX(bar->getPositionX() + 3); }, false},
        };
        for (const Change& change : changes) {
            SCOPED_TRACE(change.name);
            const bool shared = change.wholeWindow && threads > 1;
            // Scheduling decides whether the others wake before the caller
            // has taken every band: frames are drawn until they do.
            const auto end = std::chrono::steady_clock::now() + qptest::kAnswerCeiling;
            do {
                change.apply();
                engine.step(1);
                ASSERT_GT(renderer->lastFrameBands().bands, 8) << "the change spans many bands";
                ASSERT_EQ(renderer->lastFrameBands().shared, shared);
                ASSERT_LE(renderer->lastFrameBands().byOtherThreads, renderer->lastFrameBands().bands);
            } while (shared && renderer->lastFrameBands().byOtherThreads == 0 &&
                     std::chrono::steady_clock::now() < end);
            if (shared) {
                EXPECT_GT(renderer->lastFrameBands().byOtherThreads, 0) << "no band drawn off the caller";
            } else {
                EXPECT_EQ(renderer->lastFrameBands().byOtherThreads, 0);
            }
            int x = 0, y = 0;
            EXPECT_EQ(differing(windowPixels(engine), whole.draw(s.scene), 2, x, y), 0) << "first at " << x << "," << y;
        }
    }
}

// Random triangles, textured or not, flat or shaded, each drawn whole and
// in pieces of random widths: the pieces must give the very same pixels.
TEST(PartialRedraw, ATriangleClippedInPiecesEqualsItDrawnWhole)
{
    const int w = 160, h = 120;
    std::vector<uint8_t> texels(16 * 16 * 4);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 37 % 251);
    std::mt19937 random(11);
    auto coordinate = [&](float range) { return float(random() % 100000) / 100000.f * range; };
    std::vector<uint32_t> whole(size_t(w) * h), pieces(size_t(w) * h);
    SDL_Surface* wholeSurface =
        SDL_CreateRGBSurfaceWithFormatFrom(whole.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* piecesSurface =
        SDL_CreateRGBSurfaceWithFormatFrom(pieces.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    RasterTarget wholeTarget, piecesTarget;
    ASSERT_TRUE(RasterTarget::describe(wholeSurface, wholeTarget));
    ASSERT_TRUE(RasterTarget::describe(piecesSurface, piecesTarget));
    for (int round = 0; round < 200; ++round) {
        const bool textured = round % 2 == 0, shaded = round % 4 < 2;
        const RasterPicture picture{texels.data(), 16, 16, round % 8 != 0};
        RasterVertex v[3];
        for (RasterVertex& vertex : v) {
            vertex.x = coordinate(w + 40) - 20, vertex.y = coordinate(h + 40) - 20;
            vertex.u = coordinate(16), vertex.v = coordinate(16);
            vertex.r = uint8_t(random()), vertex.g = uint8_t(random()), vertex.b = uint8_t(random());
            vertex.a = uint8_t(128 + random() % 128);
            if (!shaded) std::memcpy(&vertex.r, &v[0].r, 4);
        }
        std::fill(whole.begin(), whole.end(), 0xff202020u);
        std::fill(pieces.begin(), pieces.end(), 0xff202020u);
        const RasterPicture* pic = textured ? &picture : nullptr;
        raster::triangle(wholeTarget, wholeTarget.bounds(), v[0], v[1], v[2], pic, RasterBlend::Over);
        for (int y0 = 0; y0 < h;) {
            const int y1 = std::min(h, y0 + 1 + int(random() % 40));
            for (int x0 = 0; x0 < w;) {
                const int x1 = std::min(w, x0 + 1 + int(random() % 50));
                raster::triangle(piecesTarget, RasterClip{x0, y0, x1, y1}, v[0], v[1], v[2], pic, RasterBlend::Over);
                x0 = x1;
            }
            y0 = y1;
        }
        ASSERT_EQ(whole, pieces) << "round " << round << ", textured " << textured << ", shaded " << shaded;
    }
    SDL_FreeSurface(wholeSurface);
    SDL_FreeSurface(piecesSurface);
}

} // namespace
