// A run of society replies (plaza connection, subs 500..575, 900, 901) and
// society chat messages (its own connection, main 30 subs 99..107) into one
// shown panel, so that what one leaves (a society, its members, a chat
// history) meets the next. A step's selector: bit 7 set, a chat message of
// sub 99 + selector % 9; else a reply of sub 500 + selector % 76, or 900/901.
// A fresh panel each input, so a failure replays from its input.

#include "common/CGlobalUserInfo.h"
#include "common/tagUserData.h"
#include "engine/2d/Scene.h"
#include "features/society/SocietyPanel.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/FuzzSequence.h"
#include "tests/support/QuietPlaza.h"
#include "tests/support/ScratchFolder.h"
#include "widgets/AwardPanel.h"

#include <stdlib.h>

#include <algorithm>

namespace {

using SequencePlaza = qptest::QuietPlaza;

struct SequenceFixture {
    SequenceFixture()
    {
        // Leaving a society and hiding the panel write chat histories.
        ::setenv("APPDATA", folder.path().c_str(), 1);
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = 77;
        userInfo.user().silver = 1000;
        scene = cocos2d::Scene::create();
        engine.show(scene);
        award = AwardPanel::create();
        scene->addChild(award);
    }
    qptest::EngineHarness engine;
    qptest::ScratchFolder folder{"qp-society-fuzz"};
    CGlobalUserInfo userInfo;
    SequencePlaza plaza;
    cocos2d::Scene* scene = nullptr;
    AwardPanel* award = nullptr;
};

SequenceFixture* g_sequence = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_sequence = new SequenceFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SocietyPanel* panel = SocietyPanel::create();
    panel->setRequester(&g_sequence->plaza);
    panel->setAwardPanel(g_sequence->award);
    g_sequence->scene->addChild(panel);
    panel->show(true);

    qptest::FuzzSequence sequence(data, size);
    qptest::FuzzSequence::Step step;
    while (sequence.next(step)) {
        const qptest::FuzzBody body(step.body, step.size);
        if (step.selector & 0x80) {
            const uint32_t command = 30u | uint32_t(99 + step.selector % 9) << 16;
            panel->chat().onChatMessage(command, body.data(), uint16_t(std::min<size_t>(body.size(), 65535)));
        } else {
            const uint8_t pick = step.selector & 0x7F;
            const uint16_t sub = pick < 76 ? uint16_t(500 + pick) : (pick & 1 ? 901 : 900);
            panel->onSocietyMessage(sub, body.data(), body.size());
            if (!panel->isVisible()) panel->show(true);
        }
        g_sequence->engine.step(1, 0.0f);
    }
    panel->removeFromParent();
    g_sequence->engine.step(1, 0.0f);
    return 0;
}
