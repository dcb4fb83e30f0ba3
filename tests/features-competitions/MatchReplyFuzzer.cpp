// The tournament and guessing replies with random subs and bodies. Byte 0
// picks the panel (built or not) and the main command, byte 1 the sub (300
// plus it on main 9, 100 plus its low bits on main 15), the rest is the body.
// This build has no resources, so the built panel runs with its frames missing.

#include "common/CGlobalUserInfo.h"
#include "common/IPlazaRequester.h"
#include "engine/2d/Scene.h"
#include "features/competitions/MatchPanel.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/QuietPlaza.h"
#include "widgets/AwardPanel.h"

namespace {

struct Fixture {
    Fixture()
    {
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = 77;
        userInfo.user().silver = 1000;
        scene = cocos2d::Scene::create();
        engine.show(scene);
        award = AwardPanel::create();
        scene->addChild(award);
        for (MatchPanel*& panel : panels) {
            panel = MatchPanel::create();
            panel->setRequester(&plaza);
            panel->setAwardPanel(award);
            scene->addChild(panel);
        }
        panels[1]->show(true);
    }
    qptest::EngineHarness engine;
    CGlobalUserInfo userInfo;
    qptest::QuietPlaza plaza;
    cocos2d::Scene* scene = nullptr;
    AwardPanel* award = nullptr;
    MatchPanel* panels[2] = {};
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
    if (size < 2) return 0;
    const uint8_t choice = data[0];
    MatchPanel* panel = g_fixture->panels[choice & 1];
    qptest::FuzzBody body(data + 2, size - 2);
    if (choice & 2) {
        panel->onMatchGuessMessage(uint16_t(100 + (data[1] & 31)), body.data(), body.size());
    } else {
        panel->onMatchMessage(uint16_t(300 + (data[1] & 63)), body.data(), body.size());
    }
    // A hidden built panel comes back, so every reply meets the built widgets.
    if (panel == g_fixture->panels[1] && !panel->isVisible()) panel->show(true);
    g_fixture->engine.step();
    return 0;
}
