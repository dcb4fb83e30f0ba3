// The guide's lecture reply (plaza main 13 sub 383) with random bodies.
// Byte 0 picks the guide (built or not), the rest is the body. This build
// has no resources, so the built guide runs with its frames missing.

#include "common/CGlobalUserInfo.h"
#include "common/IPlazaRequester.h"
#include "engine/2d/Scene.h"
#include "features/records/GuidePanel.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/QuietPlaza.h"

namespace {

struct LectureFixture {
    LectureFixture()
    {
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = 77;
        scene = cocos2d::Scene::create();
        engine.show(scene);
        for (GuidePanel*& guide : guides) {
            guide = GuidePanel::create();
            guide->setRequester(&plaza);
            scene->addChild(guide);
        }
        guides[1]->show(true);
    }
    qptest::EngineHarness engine;
    CGlobalUserInfo userInfo;
    qptest::QuietPlaza plaza;
    cocos2d::Scene* scene = nullptr;
    GuidePanel* guides[2] = {};
};

LectureFixture* g_lectureFixture = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_lectureFixture = new LectureFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    GuidePanel* guide = g_lectureFixture->guides[data[0] & 1];
    qptest::FuzzBody body(data + 1, size - 1);
    guide->onLectureList(body.data(), body.size());
    g_lectureFixture->engine.step(1, 0.0f);
    return 0;
}
