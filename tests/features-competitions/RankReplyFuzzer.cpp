// The rankings' replies (plaza main 5) with random subs and bodies. Byte 0
// picks the panel (built or not) and the sub (200, 201 or another), the
// rest is the body. This build has no resources, so the built panel runs
// with its frames missing.

#include "common/CGlobalUserInfo.h"
#include "common/IPlazaRequester.h"
#include "engine/2d/Scene.h"
#include "features/competitions/RankListPanel.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/QuietPlaza.h"

namespace {

struct RankFixture {
    RankFixture()
    {
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = 77;
        scene = cocos2d::Scene::create();
        engine.show(scene);
        for (RankListPanel*& panel : panels) {
            panel = RankListPanel::create();
            panel->setRequester(&plaza);
            scene->addChild(panel);
        }
        panels[1]->show(true);
    }
    qptest::EngineHarness engine;
    CGlobalUserInfo userInfo;
    qptest::QuietPlaza plaza;
    cocos2d::Scene* scene = nullptr;
    RankListPanel* panels[2] = {};
};

RankFixture* g_rankFixture = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_rankFixture = new RankFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    RankListPanel* panel = g_rankFixture->panels[choice & 1];
    const uint16_t subs[4] = {200, 201, 200, 202};
    qptest::FuzzBody body(data + 1, size - 1);
    panel->onRankMessage(subs[(choice >> 1) & 3], body.data(), body.size());
    // The selected type decides what the rows show.
    if (choice & 8) panel->setCurrentRankType(uint8_t(choice >> 4));
    if (panel == g_rankFixture->panels[1]) panel->refreshMyData();
    g_rankFixture->engine.step(1, 0.0f);
    return 0;
}
