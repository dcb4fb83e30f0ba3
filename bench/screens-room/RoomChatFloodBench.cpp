// A flood of 10,000 hall lines in a room with its screen: taken in as the
// room takes a backlog (lines wait, only those the view keeps) and drawn 3
// a frame until none waits; against every line drawn as it comes, 3 a
// frame, the pump's pace before. The counter "frames" is what the player
// waits, at 25 frames a second.
// Then the cost of a room's size: the time per arriving user record and per
// hall line from the last-listed user, in rooms of 1,000 to 30,000 users
// (flat when users are found by id), taken in as a backlog is (the lines the
// view keeps are drawn afterwards, untimed); "lines_per_s" is the hall lines
// a second the room takes in.
#include "bench/screens-room/BenchRoom.h"

#include "common/tagUserData.h"
#include "tests/screens-room/QuietRoomHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kSenderId = 2002;
constexpr int kLines = 10000;

struct FloodFixture {
    FloodFixture()
    {
        benchroom::addFrames({"chat_bg.png", "chat_arrow.png", "avatar_bg.png", "avatar_none.png", "avatar_frame.png",
                              "scale9_panel_bg2.png", "scale9_text_bg1.png"});
        room = benchroom::showRoom(engine, host);
        room->onMessage(1 | (102u << 16), nullptr, 0); // logged on
        tagUserData sender;
        std::memset(&sender, 0, sizeof sender);
        sender.userId = kSenderId;
        sender.userStatus = 1;
        std::memcpy(sender.nickname, u"路人", 4);
        room->getUserManager().AddOrUpdateUser(&sender);
        line = benchroom::hallLine(kSenderId);
        engine.step();
    }
    ~FloodFixture() { benchroom::closeRoom(engine, room); }
    void deliver() { room->onMessage(3 | (221u << 16), line.data(), uint16_t(line.size())); }
    // Users with ids from `first` arrive as the server's records do.
    void admit(uint32_t first, int count)
    {
        for (int i = 0; i < count; ++i) {
            const UserEnteredRecord user = benchroom::userRecord(first + uint32_t(i), 0xFFFF, 0xFFFF, 1);
            room->onMessage(3 | (100u << 16), reinterpret_cast<const uint8_t*>(&user), sizeof user);
        }
    }
    void sendLinesFrom(uint32_t senderId) { std::memcpy(line.data() + 7, &senderId, 4); }
    // Lines taken in as a backlog is: only those the view keeps wait.
    void deliverBacklog(int lines)
    {
        room->chatView().setTakingBacklog(true);
        for (int i = 0; i < lines; ++i) deliver();
        room->chatView().setTakingBacklog(false);
    }
    // Draws the waiting lines a frame's share at a time; the frames it took.
    int drawPending()
    {
        int frames = 0;
        while (room->chatView().pendingChatLines() > 0) {
            room->chatView().drawPendingChat();
            engine.step();
            ++frames;
        }
        return frames;
    }

    qptest::EngineHarness engine;
    benchroom::OwnUser own;
    QuietRoomHost host;
    RoomLayer* room = nullptr;
    std::vector<uint8_t> line;
};

void BM_ChatFloodTakenInThenDrawn(benchmark::State& state)
{
    FloodFixture fixture;
    int frames = 0;
    for (auto _ : state) {
        fixture.deliverBacklog(kLines);
        frames = 1 + kLines / RoomSession::kMostMessagesPerFrame;
        frames += fixture.drawPending();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_ChatFloodTakenInThenDrawn)->Unit(benchmark::kMillisecond);

void BM_ChatFloodDrawnAsItComes(benchmark::State& state)
{
    FloodFixture fixture;
    int frames = 0;
    for (auto _ : state) {
        frames = 0;
        for (int i = 0; i < kLines; ++i) {
            fixture.deliver();
            if (i % NetDelegate::kMessagesPerFrame == NetDelegate::kMessagesPerFrame - 1) {
                fixture.engine.step();
                ++frames;
            }
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_ChatFloodDrawnAsItComes)->Unit(benchmark::kMillisecond)->Iterations(1);

// Rooms of 1,000, 10,000 and 30,000 users, three runs each.
void inRoomsOfUsers(benchmark::internal::Benchmark* bench)
{
    bench->ArgName("users")->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(3);
}

constexpr int kRecordsTimed = 1000;

void BM_UserRecordsIntoRoomOf(benchmark::State& state)
{
    FloodFixture fixture;
    const int users = int(state.range(0));
    fixture.admit(20000, users);
    uint32_t next = 20000 + uint32_t(users);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        fixture.admit(next, kRecordsTimed);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        next += kRecordsTimed;
        state.PauseTiming();
        fixture.engine.step();
        state.ResumeTiming();
    }
    state.counters["us_per_record"] = seconds * 1e6 / (double(kRecordsTimed) * double(state.iterations()));
    state.counters["users_in_room"] = fixture.room->getUserManager().UserCount();
}
BENCHMARK(BM_UserRecordsIntoRoomOf)->Apply(inRoomsOfUsers);

constexpr int kLinesTimed = 3000;

void BM_HallLinesInRoomOf(benchmark::State& state)
{
    FloodFixture fixture;
    const int users = int(state.range(0));
    fixture.admit(20000, users);
    fixture.sendLinesFrom(20000 + uint32_t(users) - 1);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        fixture.deliverBacklog(kLinesTimed);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        fixture.drawPending();
        state.ResumeTiming();
    }
    const double lines = double(kLinesTimed) * double(state.iterations());
    state.counters["us_per_line"] = seconds * 1e6 / lines;
    state.counters["lines_per_s"] = lines / seconds;
}
BENCHMARK(BM_HallLinesInRoomOf)->Apply(inRoomsOfUsers);

} // namespace

BENCHMARK_MAIN();
