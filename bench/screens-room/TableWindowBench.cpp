// Opening table windows in a room on screen, with the program's generated
// art on the headless engine's 1280x720 software-drawn window: the time from
// the click's openTable to the end of the frame that shows the window. One
// run of the program opens its first window once, so each repetition is a
// program of its own only for the first figure; "first_ms" is the first
// window of this process (goal: 300 ms), "second_ms" a window of another
// table opened after the first closed and "third_ms" one opened beside an
// open window (goal: a frame, 40 ms each).
#include "tests/widgets-award/BuiltResources.h"

#include "bench/screens-room/BenchRoom.h"
#include "bench/screens-room/WindowHost.h"
#include "common/DesignSpace.h"
#include "screens/room/RoomTableWindows.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double openAndDraw(qptest::EngineHarness& engine, RoomLayer* room, uint16_t table)
{
    const Clock::time_point start = Clock::now();
    room->tableWindows().openTable(table);
    engine.step();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_OpenTableWindows(benchmark::State& state)
{
    applyDesignSpace(1280, 720);
    qptest::EngineHarness engine;
    restest::useBuiltResources();
    benchroom::OwnUser own;
    benchroom::WindowHost host;
    RoomLayer* room = benchroom::showRoom(engine, host);
    room->session().tables().initTables(20, 2, 3);
    engine.step(3);
    double first = 0, second = 0, third = 0;
    for (auto _ : state) {
        first = openAndDraw(engine, room, 2);
        engine.step(3);
        room->tableWindows().closeTableWindows(false);
        engine.step(3);
        second = openAndDraw(engine, room, 3);
        engine.step(3);
        third = openAndDraw(engine, room, 4);
        state.SetIterationTime(first / 1000);
        room->tableWindows().closeTableWindows(false);
        engine.step(3);
    }
    state.counters["first_ms"] = first;
    state.counters["second_ms"] = second;
    state.counters["third_ms"] = third;
    benchroom::closeRoom(engine, room);
}
BENCHMARK(BM_OpenTableWindows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
