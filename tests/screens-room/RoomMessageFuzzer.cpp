// The room's message entry (RoomLayer::onMessage) over every main and sub of
// the room catalogue with random bodies, on a headless engine. Input:
// [command index][flags][body]. The flags give the room an own user (seated,
// watching, playing) and a stage, so handlers go past their first checks.
// With the own user the room is populated: a blacklisted user at the own
// table, a friend watching it, a staff member playing at a watched table and
// a plain user standing. With flag 0x40 the room has 40 tables (kind 4,
// anonymous, with 0x80; else kind 3).
// Table windows are open for the own seat (flag 4) and the watched tables
// (flag 8); they read every byte they are given. The room is offline: its
// requests go nowhere. Later room issues add their handlers' commands to
// kCommands and seeds to the corpus.

#include "common/CGlobalUserInfo.h"
#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "tests/screens-room/RoomFuzzFixture.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFrames.h"
#include "widgets/PopupLayer.h"

#include <cstdlib>

namespace {

using namespace roomfuzz;

struct Fixture : RoomFuzzWorld {
    Fixture() : RoomFuzzWorld("qp-room-fuzz")
    {
        room = FuzzRoom::make();
        room->setHost(&host);
        room->random = [] { return 1; };
        room->clock = [] { return int64_t(1700000000); };
    }
    FuzzRoom* room = nullptr;
};

Fixture* g_fixture = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_fixture = new Fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& fixture = *g_fixture;
    if (size < 2) return 0;
    const uint32_t command = kCommands[data[0] % (sizeof kCommands / sizeof kCommands[0])];
    setOwnUser(*fixture.room, data[1]);
    if (data[1] & 0x10) fixture.room->enterStage(RoomLayer::kStageClosed);
    if ((data[1] & 0x40) && fixture.room->session().tables().size() == 0) {
        // A room of 40 tables (kind 3, or 4 and anonymous with 0x80).
        const uint8_t anonymous = data[1] & 0x80 ? 0x80 : 0;
        const uint8_t config[10] = {40, 0, 2, 0, uint8_t(data[1] & 0x80 ? 4 : 3), 0, anonymous, 0, 0, 0};
        fixture.room->onMessage(makeCommand(2, 101), config, sizeof config);
    } else if (!(data[1] & 0x40)) {
        fixture.room->session().tables().clear();
    }
    const qptest::FuzzBody body(data + 2, size - 2);
    if (commandMain(command) == kFromWindow) {
        const auto& windows = fixture.room->tableWindows().getTableWindows();
        ITableWindow* window = windows.empty() ? nullptr : windows.front();
        const uint16_t sub = commandSub(command);
        sendFromWindow(*fixture.room, window, sub, body.data(), body.size());
    } else if (!fixture.room->onMessage(command, body.data(), body.size())) {
        std::abort();
    }
    if (data[1] & 0x20) fixture.room->onTimer(1.0f);
    cocos2d::PoolManager::getInstance()->drain();
    return 0;
}
