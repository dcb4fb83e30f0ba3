// The society replies with random subs and bodies. Byte 0 picks the panel
// (built or not) and whether a room record is offered, byte 1 the sub (500..575,
// 900, 901), the rest is the body. This build has no resources, so the built
// panel runs with its frames missing.

#include "common/CGlobalUserInfo.h"
#include "common/IPlazaRequester.h"
#include "common/tagUserData.h"
#include "engine/2d/Scene.h"
#include "features/society/SocietyPanel.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FuzzBody.h"
#include "widgets/AwardPanel.h"

namespace {

struct QuietPlaza : IPlazaRequester {
    tagUserData* roomOwnUserData() override { return roomShown ? &roomOwn : nullptr; }
    bool roomShown = false;
    tagUserData roomOwn{};
};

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
        for (SocietyPanel*& panel : panels) {
            panel = SocietyPanel::create();
            panel->setRequester(&plaza);
            panel->setAwardPanel(award);
            scene->addChild(panel);
        }
        panels[1]->show(true);
    }
    qptest::EngineHarness engine;
    CGlobalUserInfo userInfo;
    QuietPlaza plaza;
    cocos2d::Scene* scene = nullptr;
    AwardPanel* award = nullptr;
    SocietyPanel* panels[2] = {};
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
    const uint16_t sub = data[1] < 76 ? uint16_t(500 + data[1]) : (data[1] & 1 ? 901 : 900);
    g_fixture->plaza.roomShown = choice & 2;
    SocietyPanel* panel = g_fixture->panels[choice & 1];
    qptest::FuzzBody body(data + 2, size - 2);
    panel->onSocietyMessage(sub, body.data(), body.size());
    // A hidden built panel comes back, so every reply meets the built widgets.
    if (panel == g_fixture->panels[1] && !panel->isVisible()) panel->show(true);
    g_fixture->engine.step();
    return 0;
}
