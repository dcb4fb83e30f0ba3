// A run of room messages into one live room on screen, so that what one
// message leaves (a room of 65,535 tables, a seat, an open window) meets the
// next. Input: the room configuration's 10 bytes, the own-user flags (as in
// the single-message target), then steps (tests/support/FuzzSequence.h): a
// selector picks a command of the room's catalogue, or with 0xF0 and above
// a frame and a second of the room's timer; copies and runs of ticks make a
// large logon or a flood ahead of a heartbeat answer one step each.
// Messages arrive on the room's connection as the network thread puts them
// there and wait for frames, which come with the ticks (up to 25 frames a
// tick, and those the queue still needs at the end). The frame's budget
// runs on a clock of its own, the tick counter starts at 0: a fresh room
// each input, so a failure replays from its input.

#include "common/CGlobalUserInfo.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "tests/screens-room/RoomFuzzFixture.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/FuzzSequence.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFrames.h"

namespace {

using namespace roomfuzz;

struct SequenceFixture : RoomFuzzWorld {
    SequenceFixture() : RoomFuzzWorld("qp-room-sequence-fuzz")
    {
        scene = cocos2d::Scene::create();
        engine->show(scene);
    }
    cocos2d::Scene* scene = nullptr;
};

SequenceFixture* g_sequence = nullptr;

constexpr int kFramesPerTick = 25;
constexpr int kMostMessages = 8192; // a logon of thousands of users
constexpr int64_t kMicrosecondsPerBatch = 100;

// A frame of the program: the connection's pump (scheduled when it
// connects, which the fuzzed room never does), then the engine's frame, in
// which the room takes in its backlog.
void runFrame(FuzzRoom& room)
{
    room.connection().dispatchMessages();
    g_sequence->engine->step(1, 0.04f);
}

void runTick(FuzzRoom& room, int frames)
{
    runFrame(room);
    for (int frame = 1;
         frame < frames && (room.connection().receiveQueueSize() > 0 || room.session().isHoldingTableStates()); ++frame)
        runFrame(room);
    room.onTimer(1.0f);
}

void runStep(FuzzRoom& room, const qptest::FuzzSequence::Step& step)
{
    if (step.kind == qptest::FuzzSequence::Kind::Ticks) {
        for (int tick = 0; tick < step.ticks; ++tick) runTick(room, kFramesPerTick);
        return;
    }
    if (step.selector >= 0xF0) {
        runTick(room, 1);
        return;
    }
    const uint32_t command = kCommands[step.selector % (sizeof kCommands / sizeof kCommands[0])];
    const qptest::FuzzBody body(step.body, step.size);
    if (commandMain(command) == kFromWindow) {
        // What arrived before it comes first.
        while (room.connection().receiveQueueSize() > 0 || room.session().isHoldingTableStates()) runFrame(room);
        const auto& windows = room.tableWindows().getTableWindows();
        ITableWindow* window = windows.empty() ? nullptr : windows.front();
        const uint16_t sub = commandSub(command);
        sendFromWindow(room, window, sub, body.data(), body.size());
    } else {
        room.connection().takeInMessage(commandMain(command), commandSub(command), body.data(), body.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_sequence = new SequenceFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qptest::FuzzSequence sequence(data, size, true, kMostMessages);
    const uint8_t* config = nullptr;
    const uint8_t* flags = nullptr;
    if (!sequence.take(10, config) || !sequence.take(1, flags)) return 0;

    FuzzRoom* room = FuzzRoom::make();
    room->setHost(&g_sequence->host);
    room->random = [] { return 1; };
    room->clock = [] { return int64_t(1700000000); };
    room->session().workClock = [now = int64_t(0)]() mutable { return now += kMicrosecondsPerBatch; };
    RoomLayer::setTickCount(0);
    g_sequence->scene->addChild(room);
    room->show(true);
    room->onMessage(makeCommand(2, 101), config, 10);
    setOwnUser(*room, *flags);

    qptest::FuzzSequence::Step step;
    while (sequence.next(step)) runStep(*room, step);
    while (room->connection().receiveQueueSize() > 0) runFrame(*room);

    room->removeFromParent();
    room->release();
    cocos2d::PoolManager::getInstance()->drain();
    return 0;
}
