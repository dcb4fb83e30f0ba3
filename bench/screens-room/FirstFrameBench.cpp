// A player's first room and first table window, as a fresh program meets
// them: each repetition is a process of its own (forked before anything is
// loaded), on the program's generated art and the headless engine's
// software-drawn window of the program's default size on a 900-high screen
// (1600x900: the 1280-wide design drawn at 1.25, so every picture is
// resampled, as the player's window does), within the window's draw budget. The room is shown and connected
// in one frame, as the plaza's click does, after a frame that reads the font
// files as the loading screen has; the loopback game server answers
// through the socket with a room of 65,535 tables, the given number of
// seated users and every table's state, 3,840 to a 4/101; the frames run at
// the client's 25 a second until the room is entered and drawn. Then the
// first table window of the process opens, and ten more frames run.
// Counters, per run: "entry_longest_ms", the longest frame from the click to
// the room drawn (also the figure), and the frame it was
// ("entry_longest_at"); "entry_first_ms", the click's frame with the room's
// first draw, and "entry_then_longest_ms", the longest of the frames after
// it (the table states come in those); "entry_frames"; "entry_stretch_ms",
// the longest run of frames that overran into the next without a rest;
// "window_longest_ms", the longest of the frame that opens the window and the
// ten after it. Goal: no frame, and no run without a rest, over 100 ms on an
// idle machine. On a busy one a frame also waits for a core, so
// "*_cpu_ms" give the most processor time the main thread spent in one
// frame, and "*_faults" the most pages it mapped afresh in one (each costs
// tens of microseconds on a virtual machine).
#include "tests/widgets-award/BuiltResources.h"

#include "bench/screens-room/FreshProcess.h"
#include "bench/screens-room/PopulousLogon.h"
#include "bench/screens-room/WindowHost.h"
#include "common/DesignSpace.h"
#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "screens/room/RoomTableWindows.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFrame = std::chrono::milliseconds(40);
constexpr int kFramesAfterWindow = 10;

// What one frame cost, or the most of several.
struct FrameCost {
    double wallMs = 0, cpuMs = 0, faults = 0;
    void keepMost(const FrameCost& frame)
    {
        wallMs = std::max(wallMs, frame.wallMs);
        cpuMs = std::max(cpuMs, frame.cpuMs);
        faults = std::max(faults, frame.faults);
    }
};

struct Run {
    FrameCost entry;
    FrameCost first;
    FrameCost afterFirst; // the frames after the click's
    int entryLongestAt = 0;
    int entryFrames = 0;
    // Frames that overran their 40 ms run into the next without a rest: the
    // longest such run from the click, what the player waits unanswered.
    double entryStretchMs = 0;
    double stretchMs = 0;
    bool overran = false;
    FrameCost window;
    bool ok = false;
};

double threadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

// One frame of the program's pace: work, then the rest of the 40 ms asleep.
template <class Work>
FrameCost pacedFrame(Work&& work)
{
    const Clock::time_point start = Clock::now();
    const double cpu = benchroom::threadCpuMs(), faults = threadFaults();
    work();
    FrameCost cost;
    cost.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    cost.cpuMs = benchroom::threadCpuMs() - cpu;
    cost.faults = threadFaults() - faults;
    std::this_thread::sleep_until(start + kFrame);
    return cost;
}

Run firstRoomAndWindow(int users)
{
    Run run;
    applyDesignSpace(1280, 720);
    qptest::EngineHarness engine(1600, 900, 1280, 720);
    benchroom::drawAsTheProgramsWindow(engine);
    if (!restest::useBuiltResources()) return run;
    benchroom::OwnUser own;
    benchroom::WindowHost host;
    std::atomic<int64_t> finishedAt{0};
    TestServer server;
    server.on(1, 1, benchroom::populousLogon(users, finishedAt));

    RoomLayer* room = nullptr;
    auto keep = [&run](const FrameCost& frame) {
        if (frame.wallMs > run.entry.wallMs) run.entryLongestAt = run.entryFrames;
        run.entry.keepMost(frame);
        ++run.entryFrames;
        run.stretchMs = run.overran ? run.stretchMs + frame.wallMs : frame.wallMs;
        run.overran = frame.wallMs >= std::chrono::duration<double, std::milli>(kFrame).count();
        run.entryStretchMs = std::max(run.entryStretchMs, run.stretchMs);
    };
    // The loading screen, the login and the plaza have read the font files
    // before the player clicks into a room.
    cocos2d::Scene* before = cocos2d::Scene::create();
    before->addChild(cocos2d::Label::createWithSystemFont("青枰弈苑", "zhunyuan.ttf", 20));
    engine.show(before);
    engine.step();

    run.first = pacedFrame([&] {
        room = benchroom::showRoom(engine, host, server.port());
        room->connectRoom();
        engine.step();
    });
    keep(run.first);
    for (bool entered = false; !entered && run.entryFrames < 2000;) {
        entered = room->getStage() == RoomSession::kStageInRoom && room->connection().receiveQueueSize() == 0;
        const FrameCost frame = pacedFrame([&] { engine.step(); }); // the last one draws the room entered
        run.afterFirst.keepMost(frame);
        keep(frame);
    }
    for (int i = 0; i < 5; ++i) pacedFrame([&] { engine.step(); });

    run.window = pacedFrame([&] {
        room->tableWindows().openTable(2);
        engine.step();
    });
    for (int i = 0; i < kFramesAfterWindow; ++i) run.window.keepMost(pacedFrame([&] { engine.step(); }));
    run.ok = room->getStage() == RoomSession::kStageInRoom && room->tableWindows().findTable(2) != nullptr;
    return run;
}

void BM_FirstRoomAndTableWindow(benchmark::State& state)
{
    Run run;
    for (auto _ : state) {
        if (!benchroom::runInFreshProcess(run, [&] { return firstRoomAndWindow(int(state.range(0))); })) {
            state.SkipWithError("the run did not enter the room and open the window");
            return;
        }
        state.SetIterationTime(run.entry.wallMs / 1000);
    }
    state.counters["entry_longest_ms"] = run.entry.wallMs;
    state.counters["entry_longest_at"] = run.entryLongestAt;
    state.counters["entry_stretch_ms"] = run.entryStretchMs;
    state.counters["entry_first_ms"] = run.first.wallMs;
    state.counters["entry_first_cpu_ms"] = run.first.cpuMs;
    state.counters["entry_then_longest_ms"] = run.afterFirst.wallMs;
    state.counters["entry_then_cpu_ms"] = run.afterFirst.cpuMs;
    state.counters["entry_frames"] = run.entryFrames;
    state.counters["entry_cpu_ms"] = run.entry.cpuMs;
    state.counters["entry_faults"] = run.entry.faults;
    state.counters["window_longest_ms"] = run.window.wallMs;
    state.counters["window_cpu_ms"] = run.window.cpuMs;
    state.counters["window_faults"] = run.window.faults;
}
BENCHMARK(BM_FirstRoomAndTableWindow)
    ->ArgName("users")
    ->Arg(3000)
    ->Arg(30000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
