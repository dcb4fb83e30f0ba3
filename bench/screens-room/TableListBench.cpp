// The table list: resorting 1,000 tables with the first 20 rows rebuilt
// (goal: at most 5 ms; also with the frame that shows them) and one table
// state applied to a built row (goal: at most 0.1 ms), on the store alone
// and with the real rows on the headless engine. Floods: one state turning
// the last of 65,535 tables to match mode with its resort (goal: a frame,
// 40 ms); the states of 65,535 tables with 3,000 users seated (goal: 100 ms); building and clearing 1,000 and 10,000
// real rows, which must grow in proportion (a row's widgets cost about a
// quarter of a millisecond, so the list builds 20 a scroll; the engine's
// share alone is engine_graph_bench's BM_BuildAndClearListeningRows).
// Idle frames after the end button loaded 20, 2,000 and 4,000 rows of
// 65,535 tables, the list scrolled to its end: the frame must cost what the
// rows in view cost, not what was ever built (counters: draw calls recorded
// per frame, and the heap each loaded row kept), and the share of a core
// the idle list costs at the program's pace with 20 and all 65,535 rows.
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"
#include "screens/room/GameListControl.h"
#include "session/GameListModel.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TestFrames.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

class CountingView : public IGameListView {
public:
    void buildRow(tagGameListItem& item) override { benchmark::DoNotOptimize(item.tableId); }
    void refreshRow(tagGameListItem& item) override { benchmark::DoNotOptimize(item.tableId); }
    void relayoutRows() override {}
    void removeAllRows() override {}
};

void fill(GameListModel& list, uint16_t count)
{
    list.initTables(count, 2, 3);
    uint32_t x = 28;
    for (uint16_t id = 0; id < count; ++id) {
        x = x * 1103515245u + 12345u;
        TableStatusBlock state{};
        const uint8_t modes[] = {0, 1, 2, 3, 4, 5, 6, 7, 127};
        state.mode = modes[(x >> 16) % 9];
        state.status = uint8_t(1 + (x >> 8) % 4);
        list.applyTableState(id, &state);
    }
}

void BM_ResortThousandTables(benchmark::State& state)
{
    CountingView view;
    GameListModel list;
    list.setView(&view);
    fill(list, 1000);
    for (auto _ : state) {
        list.resort();
        benchmark::DoNotOptimize(list.builtRows());
    }
}
BENCHMARK(BM_ResortThousandTables)->Unit(benchmark::kMicrosecond);

void BM_ApplyStateToBuiltRow(benchmark::State& state)
{
    CountingView view;
    GameListModel list;
    list.setView(&view);
    fill(list, 1000);
    list.resort();
    const uint16_t table = list.at(5).tableId;
    TableStatusBlock block = *list.getTableState(table);
    for (auto _ : state) {
        block.userCount = uint16_t(block.userCount + 1);
        list.applyTableState(table, &block);
    }
}
BENCHMARK(BM_ApplyStateToBuiltRow)->Unit(benchmark::kNanosecond);

// The same with the rows drawn by GameListControl.
struct RowsFixture {
    RowsFixture()
    {
        for (const char* frame : {"scale9_bg1.png",
                                  "scale9_button_deep.png",
                                  "game_list_table_free.png",
                                  "game_list_table_used.png",
                                  "table_locker.png",
                                  "game_list_chair.png",
                                  "avatar_bg.png",
                                  "avatar_none.png",
                                  "players.png",
                                  "blank.png",
                                  "game_mode_live.png",
                                  "game_mode_puzzle.png",
                                  "game_mode_betting.png",
                                  "game_mode_match.png",
                                  "game_mode_teach.png",
                                  "game_mode_rated.png",
                                  "game_mode_free.png",
                                  "game_mode_doubles.png",
                                  "game_status_on_going.png",
                                  "game_status_analyse.png",
                                  "game_status_over.png",
                                  "game_status_free.png",
                                  "avatar_frame.png"})
            qptest::addFrame(frame, 40, 40, cocos2d::Color4B(200, 180, 140, 255));
        scene = cocos2d::Scene::create();
        list = GameListControl::create(model);
        list->setContentSize(cocos2d::Size(960, 600));
        scene->addChild(list);
        engine.show(scene);
        fill(model, 1000);
        model.resort();
        engine.step();
    }
    qptest::EngineHarness engine;
    GameListModel model;
    cocos2d::Scene* scene = nullptr;
    GameListControl* list = nullptr;
};

void BM_ResortThousandTablesWithRows(benchmark::State& state)
{
    RowsFixture fixture;
    for (auto _ : state) {
        fixture.model.resort();
        benchmark::DoNotOptimize(fixture.list->getItems().size());
    }
}
BENCHMARK(BM_ResortThousandTablesWithRows)->Unit(benchmark::kMicrosecond);

// The resort and the frame that shows its rows.
void BM_ResortThousandTablesAndDrawTheRows(benchmark::State& state)
{
    RowsFixture fixture;
    for (auto _ : state) {
        fixture.model.resort();
        fixture.engine.step();
    }
}
BENCHMARK(BM_ResortThousandTablesAndDrawTheRows)->Unit(benchmark::kMicrosecond);

void BM_ApplyStateToBuiltRowWithRows(benchmark::State& state)
{
    RowsFixture fixture;
    const uint16_t table = fixture.model.at(5).tableId;
    TableStatusBlock block = *fixture.model.getTableState(table);
    for (auto _ : state) {
        block.userCount = uint16_t(block.userCount % 9 + 1);
        fixture.model.applyTableState(table, &block);
    }
}
BENCHMARK(BM_ApplyStateToBuiltRowWithRows)->Unit(benchmark::kMicrosecond);

// Rows scrolled into view 20 at a time, then the list left.
void BM_BuildAndClearRows(benchmark::State& state)
{
    RowsFixture fixture;
    const uint16_t count = uint16_t(state.range(0));
    fixture.model.initTables(count, 2, 3);
    for (auto _ : state) {
        while (fixture.model.builtRows() < count) fixture.model.buildRows(GameListModel::kRowsPerLoad);
        fixture.model.resort();
    }
}
BENCHMARK(BM_BuildAndClearRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Bytes in use on the heap (the resident size keeps what an earlier run freed).
double heapKilobytes()
{
    return double(mallinfo2().uordblks) / 1024;
}

void BM_IdleFrameAfterLoadingRows(benchmark::State& state)
{
    RowsFixture fixture;
    const int rows = int(state.range(0));
    fixture.model.initTables(65535, 2, 3);
    fixture.engine.step();
    const double before = heapKilobytes();
    while (fixture.model.builtRows() < rows) fixture.model.buildRows(GameListModel::kRowsPerLoad);
    fixture.list->scrollToPercent(100, nullptr);
    fixture.engine.step(2);
    const double after = heapKilobytes();
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    renderer->resetStats();
    for (auto _ : state) fixture.engine.step();
    state.counters["draws_per_frame"] = double(renderer->recordedCallCount()) / double(state.iterations());
    state.counters["kb_per_row"] = (after - before) / double(std::max(1, rows - GameListModel::kRowsPerLoad));
}
BENCHMARK(BM_IdleFrameAfterLoadingRows)->Arg(20)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The share of one core an idle list costs at 25 frames a second, paced as
// the program paces them (goal: all 65,535 rows loaded cost what 20 do,
// within 2 %).
void BM_IdleCpuShareAfterLoadingRows(benchmark::State& state)
{
    RowsFixture fixture;
    const int rows = int(state.range(0));
    fixture.model.initTables(65535, 2, 3);
    while (fixture.model.builtRows() < rows) fixture.model.buildRows(GameListModel::kRowsPerLoad);
    fixture.list->scrollToPercent(100, nullptr);
    fixture.engine.step(3);
    const auto interval = std::chrono::milliseconds(40);
    for (auto _ : state) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = processSeconds();
        for (int frame = 0; frame < 50; ++frame) {
            const auto frameStart = std::chrono::steady_clock::now();
            fixture.engine.step();
            std::this_thread::sleep_until(frameStart + interval);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.counters["core_percent"] = 100 * (processSeconds() - cpuStart) / wall;
    }
}
BENCHMARK(BM_IdleCpuShareAfterLoadingRows)->Arg(20)->Arg(65535)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MatchStateForTheLastOf65535Tables(benchmark::State& state)
{
    RowsFixture fixture;
    fixture.model.initTables(65535, 2, 3);
    TableStatusBlock block{};
    block.status = 1;
    uint8_t mode = 3;
    for (auto _ : state) {
        mode = mode == 3 ? 4 : 3; // a change each time
        block.mode = mode;
        fixture.model.applyTableState(65534, &block);
        fixture.model.resortIfPending();
        fixture.engine.step();
    }
}
BENCHMARK(BM_MatchStateForTheLastOf65535Tables)->Unit(benchmark::kMillisecond);

// The states of every table, as 22 messages of 2,979 bring them, and the
// tables of 3,000 seated users.
void BM_StatesOf65535TablesAnd3000Users(benchmark::State& state)
{
    CountingView view;
    for (auto _ : state) {
        GameListModel list;
        list.setView(&view);
        list.initTables(65535, 2, 3);
        TableStatusBlock block{};
        block.status = 1;
        for (uint32_t id = 0; id < 65535; ++id) {
            block.mode = uint8_t(id % 8);
            TableStatusBlock* stored = list.getTableState(uint16_t(id));
            *stored = block;
            list.applyTableState(uint16_t(id), stored);
        }
        // The room finds each seated user's table (the user itself does not
        // matter to the cost).
        for (uint32_t i = 0; i < 3000; ++i) {
            const uint16_t table = uint16_t(65534 - i * 21);
            list.setChairUser(table, uint16_t(i % 2), nullptr);
            tagGameListItem* item = list.findItem(table);
            list.updateTableItem(*item);
        }
        benchmark::DoNotOptimize(list.builtRows());
    }
}
BENCHMARK(BM_StatesOf65535TablesAnd3000Users)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
