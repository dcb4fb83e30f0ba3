// Frame time while three list views of 200 rows scroll, under the software
// renderer at 1280x720. Each row is a layout holding a nine-slice background
// and a TrueType label; every frame moves the lists to a new position, lays
// out, clips and draws. One iteration = one Director frame; watch the median
// of the repetitions (goal: <= 10 ms).

#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/UIListView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
const int kLists = 3;
const int kRows = 200;

// A 24x24 rounded panel picture for the row backgrounds.
Texture2D* makePanelTexture()
{
    const int side = 24;
    std::vector<unsigned char> pixels(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            unsigned char* p = &pixels[(size_t(y) * side + x) * 4];
            bool edge = x < 2 || y < 2 || x >= side - 2 || y >= side - 2;
            p[0] = edge ? 200 : 60;
            p[1] = edge ? 180 : 70;
            p[2] = edge ? 120 : 90;
            p[3] = 255;
        }
    }
    auto* texture = new Texture2D();
    texture->initWithData(pixels.data(), side, side);
    return texture;
}

struct ListScene {
    GLViewImpl* view = nullptr;
    Texture2D* panel = nullptr;
    std::vector<ui::ListView*> lists;

    ListScene()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        GLViewImpl::initSDL();
        view = GLViewImpl::createHeadless(1280, 720);
        view->setDesignResolutionSize(1280, 720, ResolutionPolicy::SHOW_ALL);
        Director::getInstance()->setOpenGLView(view);
        panel = makePanelTexture();
        SpriteFrame* frame = SpriteFrame::createWithTexture(panel, Rect(0, 0, 24, 24));

        Scene* scene = Scene::create();
        for (int l = 0; l < kLists; ++l) {
            ui::ListView* list = ui::ListView::create();
            list->setContentSize(Size(400, 680));
            list->setPosition(Vec2(20.f + 420.f * float(l), 20));
            list->setBounceEnabled(true);
            for (int r = 0; r < kRows; ++r) {
                ui::Layout* row = ui::Layout::create();
                row->setContentSize(Size(400, 56));
                ui::Scale9Sprite* background = ui::Scale9Sprite::createWithSpriteFrame(frame, Rect(8, 8, 8, 8));
                background->setContentSize(Size(396, 52));
                background->setPosition(Vec2(200, 28));
                row->addChild(background);
                Label* label = Label::createWithTTF("第" + std::to_string(r + 1) + "桌 Player_" + std::to_string(r * 7),
                                                    kFont, 20);
                if (label) {
                    label->setAnchorPoint(Vec2(0, 0.5f));
                    label->setPosition(Vec2(16, 28));
                    row->addChild(label);
                }
                list->pushBackCustomItem(row);
            }
            scene->addChild(list);
            lists.push_back(list);
        }
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(0.04f); // glyphs and textures made once
    }

    ~ListScene()
    {
        Director::getInstance()->end();
        Director::getInstance()->mainLoop(0);
        panel->release();
    }
};

void BM_FrameThreeScrollingLists200Rows1280x720(benchmark::State& state)
{
    ListScene scene;
    int frame = 0;
    for (auto _ : state) {
        // Each list sweeps its range at its own pace.
        for (size_t l = 0; l < scene.lists.size(); ++l) {
            float phase = float(frame) * 0.01f * float(l + 1);
            scene.lists[l]->jumpToPercentVertical(50.f + 50.f * std::sin(phase));
        }
        Director::getInstance()->mainLoop(0.04f);
        ++frame;
    }
}
BENCHMARK(BM_FrameThreeScrollingLists200Rows1280x720)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
