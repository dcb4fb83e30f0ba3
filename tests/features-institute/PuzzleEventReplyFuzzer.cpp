// The puzzle event's reply handler with random subs and bodies. Byte 0 picks
// whether the panel is built, byte 1 the sub (530..538 mostly), the rest is
// the body. The event board plays nothing: no level files are found.

#include "common/CGlobalUserInfo.h"
#include "engine/2d/Scene.h"
#include "features/institute/PuzzleMatchPanel.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FuzzBody.h"
#include "widgets/AwardPanel.h"

namespace {

struct EventFixture {
    EventFixture()
    {
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = 77;
        userInfo.user().silver = 1000;
        scene = cocos2d::Scene::create();
        engine.show(scene);
        award = AwardPanel::create();
        scene->addChild(award);
        for (PuzzleMatchPanel*& panel : panels) {
            panel = PuzzleMatchPanel::create();
            panel->setAwardPanel(award);
            scene->addChild(panel);
        }
        panels[1]->show(true);
    }
    qptest::EngineHarness engine;
    CGlobalUserInfo userInfo;
    cocos2d::Scene* scene = nullptr;
    AwardPanel* award = nullptr;
    PuzzleMatchPanel* panels[2] = {};
};

EventFixture* g_eventFixture = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_eventFixture = new EventFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    PuzzleMatchPanel* panel = g_eventFixture->panels[data[0] & 1];
    const uint16_t sub = data[1] < 240 ? uint16_t(530 + data[1] % 9) : uint16_t(500 + data[1] - 240);
    qptest::FuzzBody body(data + 2, size - 2);
    panel->onPuzzleMatchMessage(sub, body.data(), body.size());
    // One frame, as the pump's caller runs: the autoreleased widgets of the reply are settled.
    g_eventFixture->engine.step(1, 0.0f);
    return 0;
}
