// A run of room messages into one live room on screen, so that what one
// message leaves (a room of 65,535 tables, a seat, an open window) meets the
// next. Input: the room configuration's 10 bytes, the own-user flags (as in
// the single-message target), then steps: a selector picks a command of the
// room's catalogue, or with 0xF0 and above a second of the room's timer and
// a frame. A fresh room each input, so a failure replays from its input.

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

#include <cstdlib>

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

void runStep(FuzzRoom& room, const qptest::FuzzSequence::Step& step)
{
    if (step.selector >= 0xF0) {
        room.onTimer(1.0f);
        g_sequence->engine->step(1, 0.04f);
        return;
    }
    const uint32_t command = kCommands[step.selector % (sizeof kCommands / sizeof kCommands[0])];
    const qptest::FuzzBody body(step.body, step.size);
    if (commandMain(command) == kFromWindow) {
        const auto& windows = room.tableWindows().getTableWindows();
        ITableWindow* window = windows.empty() ? nullptr : windows.front();
        const uint16_t sub = commandSub(command);
        sendFromWindow(room, window, sub, body.data(), body.size());
    } else if (!room.onMessage(command, body.data(), body.size())) {
        std::abort();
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
    qptest::FuzzSequence sequence(data, size);
    const uint8_t* config = nullptr;
    const uint8_t* flags = nullptr;
    if (!sequence.take(10, config) || !sequence.take(1, flags)) return 0;

    FuzzRoom* room = FuzzRoom::make();
    room->setHost(&g_sequence->host);
    room->random = [] { return 1; };
    room->clock = [] { return int64_t(1700000000); };
    g_sequence->scene->addChild(room);
    room->show(true);
    room->onMessage(makeCommand(2, 101), config, 10);
    setOwnUser(*room, *flags);

    qptest::FuzzSequence::Step step;
    while (sequence.next(step)) runStep(*room, step);

    room->removeFromParent();
    room->release();
    cocos2d::PoolManager::getInstance()->drain();
    return 0;
}
