// Frame time of a busy scene under the software renderer at 1280x720:
// 2,000 sprites (atlas frames, scaled; a seventh rotated, a third tinted, a
// quarter translucent) plus 200 TrueType labels, one Director frame per
// iteration. The median of the repetitions is the figure to watch (goal:
// <= 10 ms). The sprite-only and plain-sprite variants show where the time
// goes; the turning variant changes every sprite every frame, so no quad
// picture can be kept and all are resampled: the worst case.

#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Texture2D.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sys/stat.h>
#include <vector>

using namespace cocos2d;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// A 256x256 page of 16 frames of 64x64, each a shaded disc.
Texture2D* makeAtlasTexture()
{
    const int side = 256;
    std::vector<unsigned char> pixels(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            int cx = x % 64 - 32, cy = y % 64 - 32, frame = (y / 64) * 4 + x / 64;
            unsigned char* p = &pixels[(size_t(y) * side + x) * 4];
            bool inside = cx * cx + cy * cy < 30 * 30;
            p[0] = uint8_t(frame * 15);
            p[1] = uint8_t(255 - frame * 10);
            p[2] = uint8_t(128 + cx * 3);
            p[3] = inside ? 255 : 0;
        }
    }
    auto* texture = new Texture2D();
    texture->initWithData(pixels.data(), side, side);
    return texture;
}

struct BusyScene {
    GLViewImpl* view = nullptr;
    Texture2D* atlas = nullptr;
    bool labels = false;
    std::vector<Sprite*> sprites;

    BusyScene(bool withLabels, bool varied)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        GLViewImpl::initSDL();
        view = GLViewImpl::createHeadless(1280, 720);
        view->setDesignResolutionSize(1280, 720, ResolutionPolicy::SHOW_ALL);
        Director::getInstance()->setOpenGLView(view);
        atlas = makeAtlasTexture();

        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(214, 178, 122, 255), 1280, 720));
        for (int i = 0; i < 2000; ++i) {
            int frame = i % 16;
            auto* sprite = Sprite::createWithSpriteFrame(
                SpriteFrame::createWithTexture(atlas, Rect(float(frame % 4 * 64), float(frame / 4 * 64), 64, 64)));
            sprite->setPosition(float((i * 37) % 1280), float((i * 53) % 720));
            sprite->setScale(0.4f + float(i % 5) * 0.15f);
            if (varied) {
                if (i % 7 == 0) sprite->setRotation(float(i % 360));
                if (i % 3 == 0) sprite->setColor(Color3B(255, 200, 200));
                if (i % 4 == 0) sprite->setOpacity(180);
            }
            scene->addChild(sprite);
            sprites.push_back(sprite);
        }
        struct stat st {};
        labels = withLabels && stat(kFont, &st) == 0;
        if (labels) {
            const char* texts[] = {"青枰弈苑", "第12局 黑方胜", "Player_2048", "五子棋 Renju", "观战 3 人"};
            for (int i = 0; i < 200; ++i) {
                Label* label = Label::createWithTTF(texts[i % 5], kFont, float(18 + (i % 4) * 4));
                if (!label) continue;
                if (i % 7 == 0) label->enableOutline(Color4B::BLACK, 2);
                label->setPosition(float(60 + (i % 10) * 120), float(20 + (i / 10) * 34));
                scene->addChild(label);
            }
        }
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(0.04f); // textures and glyphs made once
    }

    ~BusyScene()
    {
        Director::getInstance()->end();
        Director::getInstance()->mainLoop(0);
        atlas->release();
    }
};

// One iteration = one frame (input, scheduler, visit, draw, present).
void runFrames(benchmark::State& state, bool withLabels, bool varied = true, bool turning = false)
{
    BusyScene scene(withLabels, varied);
    if (withLabels && !scene.labels) state.SetLabel("font missing: sprites only");
    for (auto _ : state) {
        if (turning) {
            for (Sprite* sprite : scene.sprites) sprite->setRotation(sprite->getRotation() + 1.f);
        }
        Director::getInstance()->mainLoop(0.04f);
    }
}

void BM_Frame2000Sprites200Labels1280x720(benchmark::State& state)
{
    runFrames(state, true);
}
void BM_Frame2000Sprites1280x720(benchmark::State& state)
{
    runFrames(state, false);
}
// Untinted, opaque, unrotated: the software renderer's blit fast path.
void BM_Frame2000PlainSprites1280x720(benchmark::State& state)
{
    runFrames(state, false, false);
}

void BM_Frame2000TurningSprites200Labels1280x720(benchmark::State& state)
{
    runFrames(state, true, true, true);
}

BENCHMARK(BM_Frame2000Sprites200Labels1280x720)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Frame2000Sprites1280x720)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Frame2000PlainSprites1280x720)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Frame2000TurningSprites200Labels1280x720)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
