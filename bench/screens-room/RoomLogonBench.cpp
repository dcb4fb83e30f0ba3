// Entering a populous room: the loopback game server answers the logon with
// a room of 65,535 tables, 1,000 to 30,000 seated users, every table's state
// and the end of the logon, all at once; the room on screen (headless engine)
// runs frames at the client's 25 a second, as the program does. The figure
// is the time from the server's 1/102 to the end of the first frame drawn
// with the room entered and nothing left to take in (goal: 1 s with 30,000
// users); "frames" counts the frames from the connect, "longest_frame_ms" is
// the longest of them (a frame at 25 a second has 40 ms), "us_per_user" the
// time from the connect to that frame over the users; no frame should pass 100 ms.
#include "bench/screens-room/PopulousLogon.h"

#include "tests/screens-room/QuietRoomHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFrame = std::chrono::milliseconds(40);

using benchroom::bytesOf;
using benchroom::populousLogon;

void BM_EnterRoomOf65535Tables(benchmark::State& state)
{
    const int users = int(state.range(0));
    qptest::EngineHarness engine;
    benchroom::addFrames({"scale9_bg1.png", "scale9_button_deep.png", "game_list_table_free.png",
                          "game_list_table_used.png", "table_locker.png", "game_list_chair.png", "avatar_bg.png",
                          "avatar_none.png", "avatar_frame.png", "players.png", "blank.png", "game_mode_free.png",
                          "game_status_on_going.png", "game_status_free.png", "scale9_panel_bg2.png",
                          "scale9_panel_bg3.png", "scale9_list_head.png", "chat_panel_bg.png", "panel_bg2.png"});
    benchroom::OwnUser own;
    QuietRoomHost host;
    std::atomic<int64_t> finishedAt{0};
    TestServer server;
    server.on(1, 1, populousLogon(users, finishedAt));
    int frames = 0;
    double longestFrame = 0;
    double perUser = 0;
    for (auto _ : state) {
        finishedAt = 0;
        RoomLayer* room = benchroom::showRoom(engine, host, server.port());
        const Clock::time_point connectedAt = Clock::now();
        room->connectRoom();
        const benchroom::EntryFrames entry = benchroom::stepUntilEntered(engine, room);
        frames = entry.frames;
        longestFrame = std::max(longestFrame, entry.longestMs);
        const int64_t drawnAt = Clock::now().time_since_epoch().count();
        perUser = std::chrono::duration<double, std::micro>(Clock::now() - connectedAt).count() / users;
        state.SetIterationTime(double(drawnAt - finishedAt.load()) * Clock::period::num / Clock::period::den);
        room->leaveRoom();
        benchroom::closeRoom(engine, room);
    }
    state.counters["frames"] = frames;
    state.counters["longest_frame_ms"] = longestFrame;
    state.counters["us_per_user"] = perUser;
}
BENCHMARK(BM_EnterRoomOf65535Tables)
    ->ArgName("users")
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// A chat flood in a room of 30,000 users: once the room is entered, the
// server sends 6,000 hall lines a second from the last-listed user for 60 s
// while the room runs its 25 frames a second. "stayed" is 1 when the
// connection is still open at the end (a receive queue past its limit drops
// it), "queued_at_end" the messages still waiting, "lines_per_s" what the
// room took in.
void BM_HallFloodIn30000UserRoom(benchmark::State& state)
{
    constexpr int kFloodUsers = 30000;
    constexpr int kLinesPerSecond = 6000;
    constexpr auto kFlood = std::chrono::seconds(60);
    constexpr auto kSendEvery = std::chrono::milliseconds(10);
    qptest::EngineHarness engine;
    benchroom::addFrames({"chat_bg.png", "chat_arrow.png", "avatar_bg.png", "avatar_none.png", "avatar_frame.png",
                          "scale9_panel_bg2.png", "scale9_text_bg1.png", "blank.png"});
    benchroom::OwnUser own;
    QuietRoomHost host;
    TestServer server;
    Behaviour logon;
    const uint32_t accepted[2] = {0, 0};
    logon.reply(1, 100, bytesOf(accepted, sizeof accepted));
    logon.reply(2, 101, {20, 0, 2, 0, 3, 0, 0, 0, 0, 0});
    for (int i = 0; i < kFloodUsers; ++i) {
        const UserEnteredRecord user = benchroom::userRecord(uint32_t(20000 + i), 0xFFFF, 0xFFFF, 1);
        logon.reply(3, 100, bytesOf(&user, sizeof user));
    }
    logon.reply(1, 102);
    server.on(1, 1, logon);
    const Bytes line = benchroom::hallLine(20000 + kFloodUsers - 1); // the last-listed user

    for (auto _ : state) {
        RoomLayer* room = benchroom::showRoom(engine, host, server.port());
        room->connectRoom();
        while (room->getStage() != RoomSession::kStageInRoom || room->connection().receiveQueueSize() > 0) {
            const Clock::time_point frameStart = Clock::now();
            engine.step();
            std::this_thread::sleep_until(frameStart + kFrame);
        }

        std::atomic<bool> flooding{true};
        std::atomic<int64_t> sent{0};
        std::thread flood([&] {
            const Clock::time_point start = Clock::now();
            const int perSend = int(kLinesPerSecond * kSendEvery.count() / 1000);
            for (Clock::time_point at = start; flooding && at - start < kFlood; at += kSendEvery) {
                for (int i = 0; i < perSend; ++i) server.send(3, 221, line);
                sent += perSend;
                std::this_thread::sleep_until(at + kSendEvery);
            }
            flooding = false;
        });
        const Clock::time_point floodStart = Clock::now();
        while (flooding && room->connection().getState() == NET_CONNECTED) {
            const Clock::time_point frameStart = Clock::now();
            engine.step();
            std::this_thread::sleep_until(frameStart + kFrame);
        }
        flooding = false;
        flood.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - floodStart).count();
        const size_t queued = room->connection().receiveQueueSize();
        state.counters["stayed"] = room->connection().getState() == NET_CONNECTED ? 1 : 0;
        state.counters["flood_s"] = seconds;
        state.counters["queued_at_end"] = double(queued);
        state.counters["lines_per_s"] = (double(sent.load()) - double(queued)) / seconds;
        room->leaveRoom();
        benchroom::closeRoom(engine, room);
    }
}
BENCHMARK(BM_HallFloodIn30000UserRoom)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
