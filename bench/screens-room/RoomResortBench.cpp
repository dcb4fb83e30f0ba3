// The room's first resort after entering a room of 65,535 tables, as a fresh
// program meets it: each repetition a process of its own, on the program's
// generated art and the headless engine's window of 1600x900. The loopback
// game server answers the logon with the room, `users` seated two to a
// table from the first table ("at:0") or from the last ("at:1"), every
// table's state (the seated tables free and playing, the others in every
// mode and status, as the crowded room of the loopback world has them) and
// the end of the logon. A friend among the users has the user list rebuilt
// with the tables. The frames run at the client's 25 a second from the
// click; once the room is entered its one-second timer is brought to the
// tick before the ten-second mark, and the frames go on for 3 s.
// Counters, per run: "resort_ms", the longest frame from the entry to the
// end (the resort's; also the figure), "resort_cpu_ms" the most processor
// time of one of them, "resort_stretch_ms" the longest run of frames that
// overran into the next without a rest; "entry_longest_ms" the longest frame
// from the click to the room entered. Goal: no frame and no stretch over
// 100 ms on an idle machine.
#include "tests/widgets-award/BuiltResources.h"

#include "bench/screens-room/BenchLogon.h"
#include "bench/screens-room/BenchRoom.h"
#include "bench/screens-room/FreshProcess.h"
#include "bench/screens-room/WindowHost.h"
#include "common/CClientUserItem.h"
#include "common/DesignSpace.h"
#include "common/IUserRelationLookup.h"
#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "session/GameListModel.h"
#include "session/TableState.h"
#include "tests/server/TestServer.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFrame = std::chrono::milliseconds(40);
constexpr int kTables = 65535;
constexpr int kFramesAfterEntry = 75;
constexpr uint32_t kFirstUserId = 20000;

struct Run {
    double entryMs = 0;
    double resortMs = 0, resortCpuMs = 0, resortStretchMs = 0;
    bool ok = false;
};

class OneFriend : public IUserRelationLookup {
public:
    explicit OneFriend(uint32_t id) : _id(id) {}
    bool isFriend(uint32_t userId) const override { return userId == _id; }
    bool isBlacklisted(uint32_t) const override { return false; }

private:
    uint32_t _id;
};

uint16_t tableOf(int user, bool atLast)
{
    return uint16_t(atLast ? kTables - 1 - user / 2 : user / 2);
}

Behaviour crowdedLogon(int users, bool atLast)
{
    constexpr int kStatesPerMessage = 3840; // 65,280 bytes
    Behaviour logon = benchroom::logonStart(uint16_t(kTables));
    for (int i = 0; i < users; ++i) {
        const UserEnteredRecord user =
            benchroom::userRecord(kFirstUserId + uint32_t(i), tableOf(i, atLast), uint16_t(i % 2), 2);
        logon.reply(3, 100, benchroom::bytesOf(&user, sizeof user));
    }
    const int seatedTables = (users + 1) / 2;
    for (int first = 0; first < kTables; first += kStatesPerMessage) {
        Bytes states;
        for (int id = first; id < std::min(kTables, first + kStatesPerMessage); ++id) {
            const bool seated = atLast ? id >= kTables - seatedTables : id < seatedTables;
            TableStatus state{};
            state.tableId = uint16_t(id);
            state.mode = uint8_t(seated ? 6 : id % 8);
            state.status = uint8_t(seated ? 1 : 1 + id % 4);
            state.userCount = uint16_t(seated ? 2 : 0);
            const Bytes one = benchroom::bytesOf(&state, sizeof state);
            states.insert(states.end(), one.begin(), one.end());
        }
        logon.reply(4, 101, states);
    }
    logon.reply(1, 102);
    return logon;
}

Run entryAndResort(int users, bool atLast)
{
    Run run;
    applyDesignSpace(1280, 720);
    qptest::EngineHarness engine(1600, 900, 1280, 720);
    benchroom::drawAsTheProgramsWindow(engine);
    if (!restest::useBuiltResources()) return run;
    benchroom::OwnUser own;
    benchroom::WindowHost host;
    OneFriend friendly(kFirstUserId + uint32_t(users) - 1); // listed last: the rebuild moves him first
    CClientUserItem::setRelationLookup(&friendly);
    TestServer server;
    server.on(1, 1, crowdedLogon(users, atLast));

    cocos2d::Scene* before = cocos2d::Scene::create();
    before->addChild(cocos2d::Label::createWithSystemFont("青枰弈苑", "zhunyuan.ttf", 20));
    engine.show(before);
    engine.step();

    RoomLayer* room = nullptr;
    bool overran = false;
    double stretch = 0;
    // One frame at the program's pace: work, then the rest of the 40 ms asleep.
    auto frame = [&](auto&& work, bool entered) {
        const Clock::time_point start = Clock::now();
        const double cpu = benchroom::threadCpuMs();
        work();
        const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (entered) {
            run.resortMs = std::max(run.resortMs, wallMs);
            run.resortCpuMs = std::max(run.resortCpuMs, benchroom::threadCpuMs() - cpu);
            stretch = overran ? stretch + wallMs : wallMs;
            overran = wallMs >= std::chrono::duration<double, std::milli>(kFrame).count();
            run.resortStretchMs = std::max(run.resortStretchMs, stretch);
        } else {
            run.entryMs = std::max(run.entryMs, wallMs);
        }
        std::this_thread::sleep_until(start + kFrame);
    };
    frame(
        [&] {
            room = benchroom::showRoom(engine, host, server.port());
            room->connectRoom();
            engine.step();
        },
        false);
    for (int frames = 0; frames < 3000; ++frames) {
        if (room->getStage() == RoomSession::kStageInRoom && room->connection().receiveQueueSize() == 0) break;
        frame([&] { engine.step(); }, false);
    }
    // The next tick is a ten-second mark.
    RoomLayer::setTickCount(9);
    for (int i = 0; i < kFramesAfterEntry; ++i) frame([&] { engine.step(); }, true);
    GameListModel& tables = room->session().tables();
    run.ok = room->getStage() == RoomSession::kStageInRoom && !tables.isResortPending() && tables.size() == kTables &&
        tables.at(0).displayedState.mode == 0 && tables.at(0).tableId == (atLast ? 0 : (users + 1) / 2 + 7) / 8 * 8;
    CClientUserItem::setRelationLookup(nullptr);
    return run;
}

void BM_FirstResortOf65535Tables(benchmark::State& state)
{
    Run run;
    for (auto _ : state) {
        if (!benchroom::runInFreshProcess(run,
                                          [&] { return entryAndResort(int(state.range(0)), state.range(1) != 0); })) {
            state.SkipWithError("the run did not enter the room and resort its tables");
            return;
        }
        state.SetIterationTime(run.resortMs / 1000);
    }
    state.counters["resort_ms"] = run.resortMs;
    state.counters["resort_cpu_ms"] = run.resortCpuMs;
    state.counters["resort_stretch_ms"] = run.resortStretchMs;
    state.counters["entry_longest_ms"] = run.entryMs;
}
BENCHMARK(BM_FirstResortOf65535Tables)
    ->ArgNames({"users", "at"})
    ->Args({3000, 0})
    ->Args({3000, 1})
    ->Args({30000, 0})
    ->Args({30000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
