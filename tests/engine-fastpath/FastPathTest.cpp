// Scenes drawn by our rasteriser (straight, and from kept quad pictures) and
// by SDL's software renderer must show the same picture: tint, opacity,
// flips, scaling, additive and opaque blending, nine-slice, atlas frames,
// clips, colour layers, text, in a full-size and a letterboxed window. The
// two snap vertex positions differently, so where a scaled picture's texel
// (or edge) boundary falls may move by one pixel: a pixel that differs is
// accepted when SDL drew the same colour right next to it.

#include "tests/support/ClipNode.h"
#include "tests/support/EngineHarness.h"

#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <vector>

using namespace cocos2d;
using qptest::ClipNode;
using qptest::EngineHarness;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Filtering and blending round differently: a few levels.
const int kTolerance = 10;

// w x h picture: colour gradients, an opaque disc, a half-transparent ring and
// clear corners, so scaling and blending both show at the edges. The outer
// texels are clear: SDL reads one texel past the right and bottom edges of a
// scaled picture (into the next row), where ours stays inside.
Texture2D* gradientTexture(int w, int h)
{
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels[(size_t(y) * w + x) * 4];
            int cx = 2 * x - w + 1, cy = 2 * y - h + 1;
            int d2 = cx * cx + cy * cy, r2 = w * w;
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            p[2] = uint8_t((x + y) * 255 / (w + h - 2));
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            p[3] = border ? 0 : (d2 < r2 * 9 / 16 ? 255 : (d2 < r2 ? 120 : 0));
        }
    }
    auto* texture = new Texture2D();
    texture->initWithData(pixels.data(), w, h);
    return texture; // the caller releases it
}

Sprite* sprite(Texture2D* texture, const Rect& frame, float x, float y)
{
    Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture, frame));
    s->setPosition(x, y);
    return s;
}

struct SceneCase {
    const char* name;
    bool needsFont;
    std::function<void(Scene*, Texture2D* picture, Texture2D* atlas)> build;
};

const SceneCase kCases[] = {
    {"tinted and scaled", false,
     [](Scene* s, Texture2D* pic, Texture2D*) {
         for (int i = 0; i < 6; ++i) {
             Sprite* sp = sprite(pic, Rect(0, 0, 48, 48), 120.f + i * 190, 360);
             sp->setScale(0.45f + 0.5f * float(i));
             sp->setColor(Color3B(255, uint8_t(60 + i * 30), uint8_t(200 - i * 20)));
             s->addChild(sp);
         }
     }},
    {"translucent", false,
     [](Scene* s, Texture2D* pic, Texture2D*) {
         for (int i = 0; i < 5; ++i) {
             Sprite* sp = sprite(pic, Rect(0, 0, 48, 48), 200.f + i * 120, 300.f + i * 40);
             sp->setScale(1.7f);
             sp->setOpacity(uint8_t(40 + i * 50));
             s->addChild(sp);
         }
     }},
    {"flipped and stretched", false,
     [](Scene* s, Texture2D* pic, Texture2D*) {
         const bool flips[4][2] = {{true, false}, {false, true}, {true, true}, {false, false}};
         for (int i = 0; i < 4; ++i) {
             Sprite* sp = sprite(pic, Rect(0, 0, 48, 48), 200.f + i * 280, 400);
             sp->setFlippedX(flips[i][0]);
             sp->setFlippedY(flips[i][1]);
             sp->setScaleX(i % 2 ? -2.5f : 3.f);
             sp->setScaleY(i < 2 ? 1.5f : -2.f);
             if (i == 2) sp->setColor(Color3B(90, 200, 255));
             s->addChild(sp);
         }
     }},
    {"additive and opaque", false,
     [](Scene* s, Texture2D* pic, Texture2D*) {
         for (int i = 0; i < 4; ++i) {
             Sprite* sp = sprite(pic, Rect(0, 0, 48, 48), 300.f + i * 70, 360);
             sp->setScale(3);
             sp->setBlendFunc(i % 2 ? BlendFunc::ADDITIVE : BlendFunc::DISABLE);
             if (i >= 2) sp->setColor(Color3B(200, 120, 40));
             if (i == 3) sp->setOpacity(150);
             s->addChild(sp);
         }
     }},
    {"nine-slice", false,
     [](Scene* s, Texture2D* pic, Texture2D*) {
         const Size sizes[3] = {Size(300, 140), Size(90, 400), Size(30, 20)};
         for (int i = 0; i < 3; ++i) {
             auto* nine = ui::Scale9Sprite::createWithSpriteFrame(
                 SpriteFrame::createWithTexture(pic, Rect(0, 0, 48, 48)), Rect(14, 12, 20, 22));
             nine->setAnchorPoint(Vec2::ZERO);
             nine->setContentSize(sizes[i]);
             nine->setPosition(100.f + i * 400, 150.f + i * 10);
             if (i == 1) nine->setColor(Color3B(255, 180, 90));
             if (i == 2) nine->setScale(2.3f);
             s->addChild(nine);
         }
     }},
    {"atlas frames", false,
     [](Scene* s, Texture2D*, Texture2D* atlas) {
         for (int i = 0; i < 16; ++i) {
             Sprite* sp = sprite(atlas, Rect(float(i % 4 * 32), float(i / 4 * 32), 32, 32), 100.f + i * 70,
                                 200.f + (i % 3) * 150);
             sp->setScale(0.8f + float(i % 5) * 0.6f);
             if (i % 3 == 0) sp->setColor(Color3B(255, 200, 200));
             if (i % 4 == 0) sp->setOpacity(180);
             s->addChild(sp);
         }
     }},
    {"clipped", false,
     [](Scene* s, Texture2D* pic, Texture2D* atlas) {
         ClipNode* outer = ClipNode::create(Rect(203.5f, 150.25f, 500, 300));
         ClipNode* inner = ClipNode::create(Rect(400, 100, 600, 200));
         s->addChild(outer);
         outer->addChild(inner);
         for (int i = 0; i < 5; ++i) {
             Sprite* sp =
                 sprite(i % 2 ? pic : atlas, i % 2 ? Rect(0, 0, 48, 48) : Rect(32, 64, 32, 32), 220.f + i * 110, 300);
             sp->setScale(4);
             sp->setColor(Color3B(255, uint8_t(100 + i * 30), 255));
             (i < 3 ? static_cast<Node*>(outer) : inner)->addChild(sp);
         }
     }},
    {"rotated by quarter turns and mixed", false,
     [](Scene* s, Texture2D* pic, Texture2D* atlas) {
         for (int i = 0; i < 6; ++i) {
             Sprite* sp =
                 sprite(i % 2 ? pic : atlas, i % 2 ? Rect(0, 0, 48, 48) : Rect(0, 32, 32, 32), 150.f + i * 180, 360);
             sp->setScale(2.2f);
             sp->setRotation(float(i * 90));
             sp->setOpacity(200);
             s->addChild(sp);
         }
     }},
    {"colour layers", false,
     [](Scene* s, Texture2D*, Texture2D*) {
         for (int i = 0; i < 6; ++i) {
             LayerColor* layer =
                 LayerColor::create(Color4B(uint8_t(250 - i * 30), uint8_t(40 + i * 35), 90, i % 2 ? 255 : 140),
                                    100.5f + float(i) * 33.3f, 80.25f + float(i) * 20.6f);
             layer->setPosition(50.3f + float(i) * 205.1f, 100.7f + float(i) * 90.45f);
             s->addChild(layer);
         }
     }},
    {"labels", true,
     [](Scene* s, Texture2D*, Texture2D*) {
         const char* texts[] = {"青枰弈苑", "第12局 黑方胜", "Player_2048"};
         for (int i = 0; i < 6; ++i) {
             Label* label = Label::createWithTTF(texts[i % 3], kFont, float(18 + i * 6));
             if (!label) continue;
             if (i % 2) label->setTextColor(Color4B(255, 220, 120, 255));
             if (i == 3) label->enableOutline(Color4B::BLACK, 2);
             if (i == 4) label->setOpacity(140);
             if (i == 5) label->setScale(1.5f);
             label->setPosition(300.f + (i % 2) * 500, 120.f + i * 90);
             s->addChild(label);
         }
     }},
};

std::vector<unsigned char> grab(EngineHarness& engine, int width, int height)
{
    SDL_Renderer* sdl = engine.director()->getRenderer()->getSDLRenderer();
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    SDL_RenderFlush(sdl);
    if (!sdl || SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0)
        pixels.clear();
    return pixels;
}

// Every frame is drawn whole here: the rasteriser itself is compared, frame by frame.
struct FastPathOn {
    FastPathOn() { Renderer::setPartialRedrawEnabled(false); }
    ~FastPathOn()
    {
        Renderer::setFastPathEnabled(true);
        Renderer::setPartialRedrawEnabled(true);
    }
};

bool close(const unsigned char* a, const unsigned char* b)
{
    for (int k = 0; k < 4; ++k) {
        if (std::abs(int(a[k]) - int(b[k])) > kTolerance) return false;
    }
    return true;
}

struct Difference {
    size_t shifted = 0; // explained only by a sub-pixel shift
    size_t wrong = 0; // not explained at all
    int firstX = -1, firstY = -1;
};

// A pixel that differs must lie, channel by channel, within the range SDL
// drew around it: what a picture shifted by less than a pixel gives. SDL
// cuts scaled copies to whole pixels, losing up to a pixel on the right and
// bottom, hence two pixels around.
Difference compare(const std::vector<unsigned char>& ours, const std::vector<unsigned char>& sdl, int width, int height)
{
    Difference d;
    auto at = [&](const std::vector<unsigned char>& v, int x, int y) {
        return &v[(size_t(y) * size_t(width) + size_t(x)) * 4];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = at(ours, x, y);
            if (close(p, at(sdl, x, y))) continue;
            int lo[4] = {255, 255, 255, 255}, hi[4] = {0, 0, 0, 0};
            for (int ny = std::max(0, y - 2); ny <= std::min(height - 1, y + 2); ++ny) {
                for (int nx = std::max(0, x - 2); nx <= std::min(width - 1, x + 2); ++nx) {
                    const unsigned char* q = at(sdl, nx, ny);
                    for (int k = 0; k < 4; ++k) {
                        lo[k] = std::min(lo[k], int(q[k]));
                        hi[k] = std::max(hi[k], int(q[k]));
                    }
                }
            }
            bool within = true;
            for (int k = 0; k < 4; ++k) within = within && p[k] >= lo[k] - kTolerance && p[k] <= hi[k] + kTolerance;
            if (within) {
                ++d.shifted;
            } else if (d.wrong++ == 0) {
                d.firstX = x;
                d.firstY = y;
            }
        }
    }
    return d;
}

TEST(FastPath, OurRasteriserMatchesSDL)
{
    struct stat st {};
    const bool haveFont = stat(kFont, &st) == 0;
    const int windows[2][2] = {{1280, 720}, {800, 600}};
    FastPathOn restore;
    for (const auto& window : windows) {
        EngineHarness engine(window[0], window[1], 1280, 720);
        Texture2D* picture = gradientTexture(48, 48);
        Texture2D* atlas = gradientTexture(128, 128);
        const size_t pixels = size_t(window[0]) * size_t(window[1]);
        for (const SceneCase& c : kCases) {
            if (c.needsFont && !haveFont) continue;
            SCOPED_TRACE(testing::Message() << c.name << " in " << window[0] << "x" << window[1]);
            Scene* scene = Scene::create();
            scene->addChild(LayerColor::create(Color4B(40, 80, 120, 255), 1280, 720));
            c.build(scene, picture, atlas);

            Renderer::setFastPathEnabled(false);
            engine.show(scene);
            engine.step();
            std::vector<unsigned char> sdl = grab(engine, window[0], window[1]);

            Renderer::setFastPathEnabled(true);
            Renderer* renderer = engine.director()->getRenderer();
            std::vector<unsigned char> frames[3];
            for (auto& frame : frames) {
                renderer->resetStats();
                engine.step();
                frame = grab(engine, window[0], window[1]);
            }
            EXPECT_GT(renderer->rasterQuadCount(), 1u) << "only the background took our quick paths";
            ASSERT_FALSE(sdl.empty());
            // First sight draws straight, later frames from kept pictures:
            // the same pixels, but for the rounding of premultiplied blending.
            int worst = 0;
            for (size_t i = 0; i < frames[0].size(); ++i)
                worst = std::max(worst, std::abs(int(frames[0][i]) - int(frames[2][i])));
            EXPECT_LE(worst, 2) << "kept pictures differ from drawing straight";
            ASSERT_EQ(frames[2].size(), sdl.size());
            Difference d = compare(frames[2], sdl, window[0], window[1]);
            // SDL samples quarter-turned quads nearest-texel and leaves gaps
            // between the pieces of a scaled nine-slice: a few stray pixels.
            EXPECT_LT(d.wrong, pixels / 1000)
                << "differs from SDL beyond a sub-pixel shift, first at x=" << d.firstX << " y=" << d.firstY;
            EXPECT_LT(d.shifted, pixels / 50) << "too many pixels only a shift explains";
            engine.screenshot(std::string("raster_") + std::to_string(&c - kCases) + "_" + std::to_string(window[0]));
        }
        picture->release();
        atlas->release();
    }
}

// A kept picture never outlives the pixels it was made from.
TEST(FastPath, ChangedTexturesAreDrawnAnew)
{
    FastPathOn restore;
    EngineHarness engine(1280, 720, 1280, 720);
    auto* texture = new Texture2D();
    std::vector<unsigned char> red(16 * 16 * 4), blue(16 * 16 * 4);
    for (size_t i = 0; i < red.size(); i += 4) {
        const unsigned char r[4] = {230, 20, 20, 255}, b[4] = {20, 20, 230, 255};
        std::copy(r, r + 4, &red[i]);
        std::copy(b, b + 4, &blue[i]);
    }
    texture->initWithData(red.data(), 16, 16);
    Scene* scene = Scene::create();
    Sprite* sp = sprite(texture, Rect(0, 0, 16, 16), 400, 300);
    sp->setScale(3.5f);
    sp->setRotation(20);
    scene->addChild(sp);
    engine.show(scene);
    for (int i = 0; i < 3; ++i) engine.step();
    EXPECT_GT(engine.director()->getRenderer()->quadCache().size(), 0u);
    EXPECT_EQ(engine.pixelAt(Vec2(400, 300)).r, 230);

    texture->updateWithData(blue.data(), 0, 0, 16, 16);
    engine.step();
    EXPECT_EQ(engine.pixelAt(Vec2(400, 300)).b, 230) << "the picture kept from the red pixels was shown";
    for (int i = 0; i < 3; ++i) engine.step();
    EXPECT_EQ(engine.pixelAt(Vec2(400, 300)).b, 230);
    texture->release();
}

} // namespace
