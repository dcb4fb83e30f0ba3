// What a user message costs a room with its screen, by the room's size:
// status, score and title messages for the last-listed user (the one a walk
// of the lists reaches last), in rooms of 1,000 to 65,000 users, each
// "us_per_<kind>" flat when users are found by id; then a room of 30,000
// emptying as the server reports each user leaving, in order of arrival
// ("ms_total" the main thread's time for all of them); and the user list's
// resort in rooms of 1,000 and 30,000 (it follows a friend's arrival).
#include "bench/screens-room/BenchRoom.h"

#include "common/tagUserData.h"
#include "session/RoomCatalogue.h"
#include "tests/screens-room/QuietRoomHost.h"
#include "widgets/UserListControl.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

constexpr uint32_t kFirstId = 20000;
constexpr int kMessagesTimed = 3000;

struct UsersFixture {
    UsersFixture()
    {
        benchroom::addFrames({"avatar_bg.png", "avatar_none.png", "avatar_frame.png", "scale9_button1.png",
                              "scale9_button2.png", "scale9_button_deep.png", "dan_3.png", "blank.png"});
        room = benchroom::showRoom(engine, host);
        room->onMessage(1 | (102u << 16), nullptr, 0); // logged on
        engine.step();
    }
    ~UsersFixture() { benchroom::closeRoom(engine, room); }

    void deliver(uint16_t sub, const void* body, size_t size)
    {
        room->onMessage(3 | (uint32_t(sub) << 16), static_cast<const uint8_t*>(body), uint16_t(size));
    }
    void admit(uint32_t first, int count)
    {
        for (int i = 0; i < count; ++i) {
            const UserEnteredRecord user = benchroom::userRecord(first + uint32_t(i), 0xFFFF, 0xFFFF, 1);
            deliver(100, &user, sizeof user);
        }
    }
    // A status block of a user without a seat: in the room (1) or gone (0).
    static UserStatusUpdate statusOf(uint32_t id, uint8_t status)
    {
        UserStatusUpdate update;
        std::memset(&update, 0, sizeof update);
        update.userId = id;
        update.status.status.tableId = update.status.status.chairId = 0xFFFF;
        for (int i = 0; i < 5; ++i)
            update.status.status.watchedTables[i] = update.status.status.watchedChairs[i] = 0xFFFF;
        update.status.status.userStatus = status;
        return update;
    }

    qptest::EngineHarness engine;
    benchroom::OwnUser own;
    QuietRoomHost host;
    RoomLayer* room = nullptr;
};

template <typename Send>
double microsecondsPerMessage(const Send& send)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMessagesTimed; ++i) send(i);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kMessagesTimed;
}

void BM_UserMessagesInRoomOf(benchmark::State& state)
{
    UsersFixture fixture;
    const int users = int(state.range(0));
    fixture.admit(kFirstId, users);
    fixture.engine.step();
    const uint32_t last = kFirstId + uint32_t(users) - 1;
    double status = 0, score = 0, title = 0;
    for (auto _ : state) {
        UserStatusUpdate update = UsersFixture::statusOf(last, 1);
        status += microsecondsPerMessage([&](int) { fixture.deliver(104, &update, sizeof update); });
        UserScoreUpdate scored;
        std::memset(&scored, 0, sizeof scored);
        scored.userId = last;
        score += microsecondsPerMessage([&](int i) {
            scored.score.gold = uint32_t(i);
            fixture.deliver(103, &scored, sizeof scored);
        });
        UserTitleUpdate titled{last, 0, 0};
        title += microsecondsPerMessage([&](int i) {
            titled.wornTitle = uint8_t(i);
            fixture.deliver(105, &titled, 9);
        });
    }
    const double runs = double(state.iterations());
    state.counters["us_per_status"] = status / runs;
    state.counters["us_per_score"] = score / runs;
    state.counters["us_per_title"] = title / runs;
}
BENCHMARK(BM_UserMessagesInRoomOf)
    ->ArgName("users")
    ->Arg(1000)
    ->Arg(30000)
    ->Arg(65000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_RoomOfUsersEmptying(benchmark::State& state)
{
    UsersFixture fixture;
    const int users = int(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.admit(kFirstId, users);
        fixture.engine.step();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < users; ++i) {
            const UserStatusUpdate gone = UsersFixture::statusOf(kFirstId + uint32_t(i), 0);
            fixture.deliver(104, &gone, sizeof gone);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (fixture.room->getUserManager().UserCount() != 0) state.SkipWithError("users left behind");
    }
    state.counters["ms_total"] = seconds * 1e3 / double(state.iterations());
    state.counters["us_per_user"] = seconds * 1e6 / (double(users) * double(state.iterations()));
}
BENCHMARK(BM_RoomOfUsersEmptying)->ArgName("users")->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UserListResortInRoomOf(benchmark::State& state)
{
    UsersFixture fixture;
    fixture.admit(kFirstId, int(state.range(0)));
    fixture.engine.step();
    UserListControl* list = fixture.room->userListView().getUserList();
    for (auto _ : state) list->rebuildAll();
    state.counters["entries"] = list->getEntryCount();
}
BENCHMARK(BM_UserListResortInRoomOf)->ArgName("users")->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
