// The records panel's main-6 handler with every sub and bodies of any size,
// and the move-text and "5A=" readers on the same bytes as UTF-16. Byte 0
// picks the sub (and whether the panel is built), the rest is the body.

#include "common/CGlobalUserInfo.h"
#include "engine/2d/Scene.h"
#include "features/records/ManualPanel.h"
#include "features/records/ManualRecords.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FuzzBody.h"
#include "widgets/AwardPanel.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint16_t kSubs[] = {101, 102, 103, 104, 105, 106, 107, 0};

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
        for (ManualPanel*& panel : panels) {
            panel = ManualPanel::create();
            panel->setAwardPanel(award);
            scene->addChild(panel);
        }
        panels[1]->show(true);
    }
    qptest::EngineHarness engine;
    CGlobalUserInfo userInfo;
    cocos2d::Scene* scene = nullptr;
    AwardPanel* award = nullptr;
    ManualPanel* panels[2] = {};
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
    if (size < 1) return 0;
    ManualPanel* panel = g_fixture->panels[(data[0] >> 7) & 1];
    const uint16_t sub = kSubs[(data[0] & 0x7F) % (sizeof kSubs / sizeof kSubs[0])];
    qptest::FuzzBody body(data + 1, size - 1);
    panel->onManualMessage(sub, body.data(), body.size());
    // The same bytes as texts for the readers.
    std::u16string text((size - 1) / 2, u'\0');
    if (!text.empty()) std::memcpy(&text[0], data + 1, text.size() * 2);
    CGameLogic::MoveList moves;
    ManualRecords::parseMoveText(text, moves);
    if (ManualRecords::parseAlterations(text).size() > ManualRecords::kMaxMarks) std::abort();
    // One frame, as the pump's caller runs: the reply's autoreleased widgets are settled.
    g_fixture->engine.step();
    // The list grows with every reply; keep runs alike.
    ManualListControl* list = panel->getOnlineList();
    if (list && list->getItemCount() > 2000) panel->resetView();
    return 0;
}
