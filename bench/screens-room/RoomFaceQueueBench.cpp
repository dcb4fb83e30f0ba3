// Faces asked of a plaza that does not answer them. The room (headless
// engine, 25 frames a second) asks the plaza session for every level-2
// member's uploaded face; the plaza is a loopback server that takes the
// requests and never answers them ("silent"), or a port that refuses the
// connection ("unreachable").
//
// BM_EnterRoomOfFacedMembers: a room of 3,000 standing level-2 members, with
// face versions or without ("faced" 0), entered from the loopback game
// server; the player's face folder holds none of their faces ("held" 0),
// every one of them ("held" 1: none is asked) or an older version of each
// ("held" 2: all are asked). The figure is the time from the server's 1/102 to the end of the
// first frame drawn with the room entered and nothing left to take in (goal:
// the faced room within 1.5 times the faceless one; the median of five); "frames" counts the
// frames from the connect, "cpu_ms" the main thread's time in them,
// "longest_frame_ms" is the longest of them, "kept_mb" the heap still held
// once the room is entered, "face_requests" what the plaza server received
// by a second later.
//
// BM_FaceVersionChurn: one seated member changes his face version 20 times
// a second for 60 seconds, on a fast clock: each second's 20 records are
// taken in, then the rest of its 25 frames run without waiting. The main
// thread's time is measured per second; "first_s_cpu_ms" and "last_s_cpu_ms"
// are the first and last five seconds' mean (flat: about equal),
// "heap_growth_kb" the heap gained from the first second to the last.
#include "bench/screens-room/BenchLogon.h"
#include "bench/screens-room/BenchRoom.h"

#include "common/FaceFile.h"
#include "common/IPlazaRequests.h"
#include "common/ResourceManager.h"
#include "engine/platform/FileUtils.h"
#include "session/PlazaSession.h"
#include "session/RoomCatalogue.h"
#include "tests/screens-room/QuietRoomHost.h"
#include "tests/server/ClosedPort.h"
#include "tests/server/TestServer.h"
#include "tests/support/HeapMeter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMembers = 3000;
constexpr auto kFrame = std::chrono::milliseconds(40);
constexpr int kFramesPerSecond = 25;
constexpr int kChurnPerSecond = 20;
constexpr int kChurnSeconds = 60;
constexpr uint32_t kSeatedMember = 20000;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The plaza as the program wires it for the resource manager: the real
// session on its own connection, answering nothing itself.
class BenchPlaza : public IPlazaRequests, public IPlazaSessionObserver {
public:
    explicit BenchPlaza(uint16_t port)
    {
        session.setServerAddress(TestServer::kHost, port);
        ResourceManager::getInstance()->setPlazaRequester(this);
    }
    ~BenchPlaza() override { ResourceManager::getInstance()->setPlazaRequester(nullptr); }

    void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) override
    {
        session.sendPlazaRequest(mainCommand, subCommand, payload, size);
    }
    void queueCustomFaceRequest(uint32_t userId) override
    {
        ++facesAsked;
        session.queueCustomFaceRequest(userId);
    }
    void queueSocietyNameQuery(uint32_t societyId) override { session.queueSocietyNameQuery(societyId); }
    void removeSocietyNameQuery(uint32_t societyId) override { session.removeSocietyNameQuery(societyId); }
    void holdSocietyNameQueries(bool hold) override { session.holdSocietyNameQueries(hold); }
    void holdCustomFaceRequests(bool hold) override { session.holdCustomFaceRequests(hold); }
    std::vector<uint32_t> waitingCustomFaceRequests() override { return session.getQueuedFaceRequests(); }

    bool onPanelMessage(Route, uint16_t, const uint8_t*, uint16_t) override { return true; }
    void onPlazaNotice(const std::u16string&) override {}
    void onArenaState(const uint8_t*) override {}
    void onCustomFace(uint32_t, uint32_t, const uint8_t*, uint32_t) override {}

    PlazaSession session{*this};
    int facesAsked = 0; // by the resource manager
};

// The plaza's far end: a server that counts the face requests and answers
// none, or a refusing port.
struct PlazaEnd {
    explicit PlazaEnd(bool reachable) : server(TestServer::Options{0, std::chrono::seconds(600), false, 0})
    {
        server.setObserver([this](const ReceivedMessage& message) {
            if (message.mainCommand == 3 && message.subCommand == 310) ++faceRequests;
        });
        port = reachable ? server.port() : closed.port();
    }
    TestServer server;
    ClosedPort closed;
    uint16_t port = 0;
    std::atomic<int64_t> faceRequests{0};
};

// A fresh user data folder, so no face is cached from an earlier run.
struct ScratchUserFolder {
    ScratchUserFolder()
    {
        char pattern[] = "/tmp/qp-face-bench-XXXXXX";
        if (::mkdtemp(pattern)) path = pattern;
        ::setenv("APPDATA", path.c_str(), 1);
    }
    ~ScratchUserFolder()
    {
        ::unsetenv("APPDATA");
        if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;
};

// The resource manager remembers every (user, version) it asked for in the
// process: each run takes versions no run has used.
uint32_t freshVersions(uint32_t count)
{
    static uint32_t next = 1;
    const uint32_t first = next;
    next += count;
    return first;
}

UserEnteredRecord member(uint32_t id, uint32_t faceVersion, uint16_t table, uint16_t chair, uint8_t status)
{
    UserEnteredRecord user = benchroom::userRecord(id, table, chair, status);
    user.memberLevel = 2;
    user.customFaceVersion = faceVersion;
    return user;
}

Behaviour crowdLogon(uint32_t faceVersion, std::atomic<int64_t>& finishedAt)
{
    Behaviour logon = benchroom::logonStart(20);
    for (int i = 0; i < kMembers; ++i) {
        const UserEnteredRecord user = member(uint32_t(kSeatedMember + i), faceVersion, 0xFFFF, 0xFFFF, 1);
        logon.reply(3, 100, benchroom::bytesOf(&user, sizeof user));
    }
    logon.reply(1, 102);
    logon.then([&finishedAt](ServerSession&, const ReceivedMessage&) {
        finishedAt = Clock::now().time_since_epoch().count();
    });
    return logon;
}

void addRoomFrames()
{
    benchroom::addFrames({"scale9_bg1.png", "scale9_button_deep.png", "game_list_table_free.png",
                          "game_list_table_used.png", "table_locker.png", "game_list_chair.png", "avatar_bg.png",
                          "avatar_none.png", "avatar_frame.png", "players.png", "blank.png", "game_mode_free.png",
                          "game_status_on_going.png", "game_status_free.png", "scale9_panel_bg2.png",
                          "scale9_panel_bg3.png", "scale9_list_head.png", "chat_panel_bg.png", "panel_bg2.png"});
}

// The members' face files in the user data folder, of `version`.
void holdFaces(uint32_t version)
{
    for (int i = 0; i < kMembers; ++i) {
        const std::string path = FaceFile::path(uint32_t(kSeatedMember + i));
        if (i == 0) cocos2d::FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
        const uint8_t file[] = {
            uint8_t(version), uint8_t(version >> 8), uint8_t(version >> 16), uint8_t(version >> 24), 0, 0, 0, 0};
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file), sizeof file);
    }
}

void BM_EnterRoomOfFacedMembers(benchmark::State& state)
{
    const bool faced = state.range(0) != 0;
    const bool reachable = state.range(1) != 0;
    const int64_t held = state.range(2);
    qptest::EngineHarness engine;
    addRoomFrames();
    benchroom::OwnUser own;
    ScratchUserFolder folder;
    QuietRoomHost host;
    std::atomic<int64_t> finishedAt{0};
    TestServer game;
    const uint32_t version = faced ? freshVersions(2) + 1 : 0;
    if (held != 0) holdFaces(held == 1 ? version : version - 1);
    game.on(1, 1, crowdLogon(version, finishedAt));
    // The first crowd of the process builds the fonts' pages: not the figure.
    static bool warm = false;
    if (!warm) {
        std::atomic<int64_t> ignored{0};
        TestServer first;
        first.on(1, 1, crowdLogon(0, ignored));
        RoomLayer* room = benchroom::showRoom(engine, host, first.port());
        room->connectRoom();
        for (int frame = 0; frame < 50; ++frame) {
            engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        room->leaveRoom();
        benchroom::closeRoom(engine, room);
        warm = true;
    }
    double longestFrame = 0;
    double keptMb = 0;
    double cpuMs = 0;
    int frames = 0;
    int64_t requests = 0;
    for (auto _ : state) {
        PlazaEnd plazaEnd(reachable);
        BenchPlaza plaza(plazaEnd.port);
        finishedAt = 0;
        const int64_t heapBefore = qptest::heapBytesInUse();
        RoomLayer* room = benchroom::showRoom(engine, host, game.port());
        room->connectRoom();
        const double cpuStart = threadCpuMs();
        const benchroom::EntryFrames entry = benchroom::stepUntilEntered(engine, room);
        frames = entry.frames;
        longestFrame = entry.longestMs;
        const int64_t drawnAt = Clock::now().time_since_epoch().count();
        cpuMs = threadCpuMs() - cpuStart;
        state.SetIterationTime(double(drawnAt - finishedAt.load()) * Clock::period::num / Clock::period::den);
        keptMb = double(qptest::heapBytesInUse() - heapBefore) / (1 << 20);
        // What reaches the plaza server while the room stands a second.
        for (int frame = 0; frame < kFramesPerSecond; ++frame) {
            engine.step();
            std::this_thread::sleep_for(kFrame);
        }
        requests = plazaEnd.faceRequests.load();
        room->leaveRoom();
        benchroom::closeRoom(engine, room);
    }
    state.counters["frames"] = frames;
    state.counters["cpu_ms"] = cpuMs;
    state.counters["longest_frame_ms"] = longestFrame;
    state.counters["kept_mb"] = keptMb;
    state.counters["face_requests"] = double(requests);
}
BENCHMARK(BM_EnterRoomOfFacedMembers)
    ->ArgNames({"faced", "reachable", "held"})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 1})
    ->Args({1, 1, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FaceVersionChurn(benchmark::State& state)
{
    const bool reachable = state.range(0) != 0;
    qptest::EngineHarness engine;
    addRoomFrames();
    benchroom::OwnUser own;
    ScratchUserFolder folder;
    QuietRoomHost host;
    TestServer game;
    Behaviour logon = benchroom::logonStart(20);
    uint32_t version = freshVersions(1 + kChurnPerSecond * kChurnSeconds);
    const UserEnteredRecord seated = member(kSeatedMember, version, 0, 0, 2);
    logon.reply(3, 100, benchroom::bytesOf(&seated, sizeof seated));
    logon.reply(1, 102);
    game.on(1, 1, logon);
    double firstMs = 0, lastMs = 0, growthKb = 0;
    int64_t requests = 0;
    for (auto _ : state) {
        PlazaEnd plazaEnd(reachable);
        BenchPlaza plaza(plazaEnd.port);
        RoomLayer* room = benchroom::showRoom(engine, host, game.port());
        room->connectRoom();
        while (room->getStage() != RoomSession::kStageInRoom || room->connection().receiveQueueSize() > 0) {
            engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        int64_t heapAfterFirst = 0;
        for (int second = 0; second < kChurnSeconds; ++second) {
            const int wanted = plaza.facesAsked + kChurnPerSecond;
            for (int i = 0; i < kChurnPerSecond; ++i) {
                UserInfoRecord info{};
                info.userId = kSeatedMember;
                info.customFaceVersion = ++version;
                info.memberLevel = 2;
                info.tableId = 0;
                info.chairId = 0;
                for (uint16_t& watched : info.watchedTables) watched = 0xFFFF;
                info.userStatus = 2;
                game.send(3, 101, benchroom::bytesOf(&info, sizeof info));
            }
            // The second's records taken in, then the rest of its frames.
            const double start = threadCpuMs();
            int frames = 0;
            const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(5);
            while (plaza.facesAsked < wanted && Clock::now() < giveUp) {
                engine.step();
                ++frames;
                std::this_thread::yield();
            }
            for (; frames < kFramesPerSecond; ++frames) engine.step();
            const double spent = threadCpuMs() - start;
            if (second < 5) firstMs += spent / 5;
            if (second >= kChurnSeconds - 5) lastMs += spent / 5;
            if (second == 0) heapAfterFirst = qptest::heapBytesInUse();
        }
        growthKb = double(qptest::heapBytesInUse() - heapAfterFirst) / 1024;
        requests = plazaEnd.faceRequests.load();
        room->leaveRoom();
        benchroom::closeRoom(engine, room);
    }
    state.counters["first_s_cpu_ms"] = firstMs;
    state.counters["last_s_cpu_ms"] = lastMs;
    state.counters["heap_growth_kb"] = growthKb;
    state.counters["face_requests"] = double(requests);
}
BENCHMARK(BM_FaceVersionChurn)->ArgName("reachable")->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
