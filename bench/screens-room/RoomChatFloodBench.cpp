// A flood of 10,000 hall lines in a room with its screen: taken in as the
// room takes a backlog (lines wait, only those the view keeps) and drawn 3
// a frame until none waits; against every line drawn as it comes, 3 a
// frame, the pump's pace before. The counter "frames" is what the player
// waits, at 25 frames a second.
#include "common/CGlobalUserInfo.h"
#include "common/tagUserData.h"
#include "engine/2d/Scene.h"
#include "screens/room/RoomLayer.h"
#include "tests/screens-room/QuietRoomHost.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TestFrames.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kSenderId = 2002;
constexpr int kLines = 10000;

struct FloodFixture {
    FloodFixture()
    {
        for (const char* frame : {"chat_bg.png", "chat_arrow.png", "avatar_bg.png", "avatar_none.png",
                                  "avatar_frame.png", "scale9_panel_bg2.png", "scale9_text_bg1.png"})
            qptest::addFrame(frame, 40, 40, cocos2d::Color4B(200, 180, 140, 255));
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = 1001;
        room = RoomLayer::create();
        room->retain();
        room->setHost(&host);
        scene = cocos2d::Scene::create();
        scene->addChild(room);
        engine.show(scene);
        tagGameServer server;
        std::memset(&server, 0, sizeof server);
        server.serverKind = 3;
        room->setGameServer(server);
        room->showRoom();
        room->onMessage(1 | (102u << 16), nullptr, 0); // logged on
        tagUserData sender;
        std::memset(&sender, 0, sizeof sender);
        sender.userId = kSenderId;
        sender.userStatus = 1;
        std::memcpy(sender.nickname, u"路人", 4);
        room->getUserManager().AddOrUpdateUser(&sender);
        // Kind 1 to the hall, 3 units with the NUL, the sender, no target.
        line.assign(15, 0);
        line[0] = 1;
        line[1] = 3;
        std::memcpy(line.data() + 7, &kSenderId, 4);
        for (char16_t unit : std::u16string(u"刷屏") + u'\0') {
            line.push_back(uint8_t(unit));
            line.push_back(uint8_t(unit >> 8));
        }
        engine.step();
    }
    ~FloodFixture()
    {
        room->removeFromParent();
        room->release();
        CGlobalUserInfo::instance = nullptr;
    }
    void deliver() { room->onMessage(3 | (221u << 16), line.data(), uint16_t(line.size())); }

    qptest::EngineHarness engine;
    CGlobalUserInfo userInfo;
    QuietRoomHost host;
    RoomLayer* room = nullptr;
    cocos2d::Scene* scene = nullptr;
    std::vector<uint8_t> line;
};

void BM_ChatFloodTakenInThenDrawn(benchmark::State& state)
{
    FloodFixture fixture;
    int frames = 0;
    for (auto _ : state) {
        fixture.room->chatView().setTakingBacklog(true);
        for (int i = 0; i < kLines; ++i) fixture.deliver();
        fixture.room->chatView().setTakingBacklog(false);
        frames = 1 + kLines / (NetDelegate::kMessagesPerFrame * RoomSession::kMostBatchesPerFrame);
        while (fixture.room->chatView().pendingChatLines() > 0) {
            fixture.room->chatView().drawPendingChat();
            fixture.engine.step();
            ++frames;
        }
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

} // namespace

BENCHMARK_MAIN();
