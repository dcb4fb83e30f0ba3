// The institute's two reply handlers with random subs and bodies. Byte 0
// picks the main command (10 or 16) and whether the panel is built, byte 1
// the sub command, the rest is the body. The progress file goes to a scratch
// folder.

#include "common/CGlobalUserInfo.h"
#include "engine/2d/Scene.h"
#include "features/institute/InstitutePanel.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/ScratchFolder.h"
#include "widgets/AwardPanel.h"

#include <memory>

namespace {

constexpr uint16_t kJourneySubs[] = {500, 510, 511, 512, 513, 530, 538};
constexpr uint16_t kSectSubs[] = {100, 101, 102, 103, 104, 105, 106, 109, 110, 111, 112, 113, 114, 115, 118, 141};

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
        for (InstitutePanel*& panel : panels) {
            panel = InstitutePanel::create();
            panel->setAwardPanel(award);
            panel->model().setProgressFile(std::make_shared<PuzzleProgressFile>(folder.path() + "/", "fuzz"));
            scene->addChild(panel);
        }
        panels[1]->show(true);
    }
    qptest::EngineHarness engine;
    qptest::ScratchFolder folder{"qp-institute-fuzz"};
    CGlobalUserInfo userInfo;
    cocos2d::Scene* scene = nullptr;
    AwardPanel* award = nullptr;
    InstitutePanel* panels[2] = {};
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
    InstitutePanel* panel = g_fixture->panels[data[0] & 1];
    const bool journey = (data[0] & 2) != 0;
    uint16_t sub = data[1];
    if (journey) {
        sub = data[1] < 200 ? kJourneySubs[data[1] % (sizeof kJourneySubs / sizeof kJourneySubs[0])] : 500 + data[1];
    } else if (data[1] < 200) {
        sub = kSectSubs[data[1] % (sizeof kSectSubs / sizeof kSectSubs[0])];
    }
    qptest::FuzzBody body(data + 2, size - 2);
    if (journey) {
        panel->onJourneyMessage(sub, body.data(), body.size());
    } else {
        panel->onSectMessage(sub, body.data(), body.size());
    }
    // One frame, as the pump's caller runs: the autoreleased widgets of the reply are settled.
    g_fixture->engine.step(1, 0.0f);
    return 0;
}
