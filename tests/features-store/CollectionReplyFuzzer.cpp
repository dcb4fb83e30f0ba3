// The collection's reply handler with random subs and bodies. Byte 0 picks
// whether the panel is built (bit 0) and the set to select first (the rest,
// most of them outside 1..8), byte 1 the sub command, the rest is the body.
// The panels draw from a catalogue of the fuzzer's own, with set 8's voices.

#include "FakeCollectionCatalogue.h"

#include "common/CGlobalUserInfo.h"
#include "engine/2d/Scene.h"
#include "features/store/CollectionPanel.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/PopupQueueScene.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupLayer.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint16_t kCollectionSubs[] = {400, 401, 402, 403, 404, 405};

struct CollectionFuzzFixture {
    CollectionFuzzFixture()
    {
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = 77;
        catalogue.addSet(3, 21, 3, {1, 2, 3, 4, 5});
        catalogue.addSet(8, 71, 9);
        catalogue.addCard(6, 51);
        // Message boxes are dropped at once: a run leaves nothing behind.
        auto* queueScene = qptest::PopupQueueScene::create();
        queueScene->take = [queueScene](PopupLayer*) { queueScene->queued.clear(); };
        scene = queueScene;
        engine.show(scene);
        award = AwardPanel::create();
        scene->addChild(award, 10);
        for (CollectionPanel*& panel : panels) {
            panel = CollectionPanel::create();
            panel->setCatalogue(&catalogue);
            panel->setAwardPanel(award);
            panel->soundEffect = [](uint16_t) {};
            scene->addChild(panel);
        }
        panels[1]->show(true);
        panels[1]->selectSet(3);
    }
    qptest::EngineHarness engine;
    CGlobalUserInfo userInfo;
    collectiontest::FakeCollectionCatalogue catalogue;
    cocos2d::Scene* scene = nullptr;
    AwardPanel* award = nullptr;
    CollectionPanel* panels[2] = {};
};

CollectionFuzzFixture* g_collectionFixture = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_collectionFixture = new CollectionFuzzFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    CollectionPanel* panel = g_collectionFixture->panels[data[0] & 1];
    panel->selectSet(uint8_t(data[0] >> 1));
    const uint16_t sub =
        data[1] < 200 ? kCollectionSubs[data[1] % (sizeof kCollectionSubs / sizeof kCollectionSubs[0])] : data[1];
    size_t bodySize = size - 2;
    if (bodySize > 65535) bodySize = 65535;
    // A copy of exactly the body's size, so a read past it is caught.
    uint8_t* body = bodySize ? static_cast<uint8_t*>(std::malloc(bodySize)) : nullptr;
    if (bodySize) std::memcpy(body, data + 2, bodySize);
    panel->onCollectionMessage(sub, body, uint16_t(bodySize));
    std::free(body);
    // The award popup's items would pile up run after run.
    g_collectionFixture->award->showAward(AwardPanel::kRewards, 0);
    // One frame, as the pump's caller runs: the autoreleased widgets of the reply are settled.
    g_collectionFixture->engine.step(1, 0.0f);
    // The card view holds the selected set's cards and no more: the largest set has nine.
    if (panel->isBuilt() && panel->getCardButtons().size() > 9) std::abort();
    return 0;
}
