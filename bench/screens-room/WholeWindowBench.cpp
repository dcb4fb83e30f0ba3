// The whole window as the program's software-drawn window draws it, at the
// window sizes players use (1600x900, the first-run window on a 900-high
// screen, and 1920x1080), on the program's generated art: a table window
// with 225 stones.
// - BM_WholeWindowDraw: one frame that draws the whole window again (its
//   pixels lost), on 1, 2 and 4 drawing threads and on the program's own
//   number ("threads:0"); "kept:0" resamples every picture, as a new
//   screen's first frame does, "kept:1" draws from the kept pictures, as a
//   screen seen before does. Goal: at most 20 ms with 4 threads, and within
//   a 40-ms frame with 2.
// - BM_TableWindowOpened: from openTable, as the click calls it, to the end
//   of the frame that presents the whole window ("frames_to_shown", goal 1),
//   for a table window opened after another closed, as the room opens one.
// - BM_PanelSlide: a click on the 人 button where it is drawn (the user
//   panel slides in; its hide button closes it again), then the frames of its slide: "positions_shown" counts the frames whose
//   picture reached the window while it moved (goal: at least 5 in the
//   0.3-s slide), "longest_ms" the longest of them (goal: 40 ms).
// Each figure is the median of five repetitions; all frames before the
// timed ones settle the kept pictures, as a window open for a while draws.

#include "tests/widgets-award/BuiltResources.h"

#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/ui/UIButton.h"
#include "game/board/ChessBoard.h"
#include "screens/table/TableLayer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/WindowPopupQueue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A table window open at the window size, on the art the program has under
// it, drawing as the program's window does.
struct OpenWindow {
    OpenWindow(int width, int height, int threads)
    {
        applyDesignSpace(float(width), float(height));
        engine = std::make_unique<qptest::EngineHarness>(width, height, float(kDesignWidth), float(designHeight));
        renderer = engine->director()->getRenderer();
        renderer->setDrawThreads(threads > 0 ? threads : cocos2d::GLViewImpl::windowDrawThreads());
        ok = restest::useBuiltResources();
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            if (std::string(ResourceManager::getAtlasName(set)) == "room")
                ResourceManager::getInstance()->loadAtlas(set);
        scene = cocos2d::Scene::create();
        engine->show(scene);
        open(2);
    }
    ~OpenWindow() { applyDesignSpace(1280, 720); }
    void open(uint16_t id)
    {
        if (table) table->removeFromParent();
        table = TableLayer::create();
        qptest::WindowPopupQueue::attach(table);
        scene->addChild(table);
        table->setTableId(id);
        uint8_t colours[kBoardCells] = {}, numbers[kBoardCells] = {};
        for (int i = 0; i < kBoardCells; ++i) {
            colours[i] = i % 2 ? kStoneWhite : kStoneBlack;
            numbers[i] = uint8_t(i + 1);
        }
        table->board()->setBoard(colours, numbers);
        table->board()->setMoveCount(uint8_t(kBoardCells));
    }
    // Whole frames until the kept pictures are made and nothing moves.
    void settle()
    {
        for (int frame = 0; frame < 120; ++frame) {
            renderer->invalidate();
            engine->step();
        }
    }
    void clickCentre(cocos2d::Node* node)
    {
        const cocos2d::Size size = node->getContentSize();
        engine->click(node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    }
    bool drawsWhole() const
    {
        long area = 0;
        for (const cocos2d::RasterClip& r : renderer->frameDamage()) area += long(r.x1 - r.x0) * (r.y1 - r.y0);
        return area >= long(engine->view()->getFrameSize().width * engine->view()->getFrameSize().height) / 2;
    }

    std::unique_ptr<qptest::EngineHarness> engine;
    cocos2d::Renderer* renderer = nullptr;
    cocos2d::Scene* scene = nullptr;
    TableLayer* table = nullptr;
    bool ok = false;
};

void BM_WholeWindowDraw(benchmark::State& state)
{
    OpenWindow w(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    // Without kept pictures every quad is resampled, as in a new screen's first frame.
    cocos2d::Renderer::setQuadPicturesEnabled(state.range(3) != 0);
    if (!w.ok || !w.table) {
        state.SkipWithError("no generated art or no table window");
        return;
    }
    w.settle();
    if (std::getenv("QP_BENCH_SHOT")) w.engine->screenshot("whole-window-" + std::to_string(state.range(0)));
    for (auto _ : state) {
        w.renderer->invalidate();
        w.engine->step();
    }
    state.counters["threads"] = w.renderer->drawThreads();
    cocos2d::Renderer::setQuadPicturesEnabled(true);
}
BENCHMARK(BM_WholeWindowDraw)
    ->ArgNames({"w", "h", "threads", "kept"})
    ->ArgsProduct({{1600}, {900}, {1, 2, 4, 0}, {0, 1}})
    ->ArgsProduct({{1920}, {1080}, {1, 2, 4, 0}, {0, 1}})
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_TableWindowOpened(benchmark::State& state)
{
    OpenWindow w(int(state.range(0)), int(state.range(1)), 0);
    if (!w.ok || !w.table) {
        state.SkipWithError("no generated art or no table window");
        return;
    }
    w.settle();
    int frames = 0;
    for (auto _ : state) {
        w.table->removeFromParent();
        w.table = nullptr;
        w.settle();
        const Clock::time_point start = Clock::now();
        w.open(3);
        frames = 0;
        do {
            w.engine->step();
            ++frames;
        } while (!w.drawsWhole() && frames < 20);
        state.SetIterationTime(msSince(start) / 1000);
    }
    state.counters["frames_to_shown"] = frames;
}
BENCHMARK(BM_TableWindowOpened)
    ->ArgNames({"w", "h"})
    ->Args({1600, 900})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_PanelSlide(benchmark::State& state)
{
    OpenWindow w(int(state.range(0)), int(state.range(1)), 0);
    if (!w.ok || !w.table || !w.table->userButton()) {
        state.SkipWithError("no generated art or no table window");
        return;
    }
    w.settle();
    int shown = 0;
    double longest = 0;
    for (auto _ : state) {
        w.clickCentre(w.table->userButton());
        shown = 0;
        longest = 0;
        const Clock::time_point start = Clock::now();
        for (int frame = 0; frame < 12; ++frame) {
            const Clock::time_point frameStart = Clock::now();
            w.engine->step();
            longest = std::max(longest, msSince(frameStart));
            if (!w.renderer->frameDamage().empty()) ++shown;
        }
        state.SetIterationTime(msSince(start) / 1000);
        w.settle();
        // Closed again by its hide button, for the next click.
        w.clickCentre(w.table->panelHideButton(tablescreen::TablePanel::Users));
        w.settle();
    }
    state.counters["positions_shown"] = shown;
    state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_PanelSlide)
    ->ArgNames({"w", "h"})
    ->Args({1600, 900})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
