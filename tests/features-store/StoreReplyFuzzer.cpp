// The store's two reply handlers with random subs and bodies. Byte 0 picks
// the main command (14 or 40) and whether the panel is built, byte 1 the sub
// command, the rest is the body. The payment host is never set, so no page
// is ever opened.

#include "common/CGlobalUserInfo.h"
#include "engine/2d/Scene.h"
#include "features/store/CollectionPanel.h"
#include "features/store/StorePanel.h"
#include "tests/support/EngineHarness.h"
#include "widgets/AwardPanel.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint16_t kSubs[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 200, 210, 211, 212, 213};

struct Fixture {
    Fixture()
    {
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = 77;
        userInfo.user().silver = 1000;
        scene = cocos2d::Scene::create();
        engine.show(scene);
        for (StorePanel*& store : stores) {
            store = StorePanel::create();
            store->setAwardPanel(award = AwardPanel::create());
            CollectionPanel* collection = CollectionPanel::create();
            scene->addChild(collection);
            store->setCollectionPanel(collection);
            store->setPaymentHost("off");
            store->urlOpener = [](const std::string&) -> bool { std::abort(); };
            scene->addChild(store);
            scene->addChild(award);
        }
        stores[1]->show(true);
    }
    qptest::EngineHarness engine;
    CGlobalUserInfo userInfo;
    cocos2d::Scene* scene = nullptr;
    AwardPanel* award = nullptr;
    StorePanel* stores[2] = {};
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
    StorePanel* store = g_fixture->stores[data[0] & 1];
    const bool payment = (data[0] & 2) != 0;
    const uint16_t sub = data[1] < 200 ? kSubs[data[1] % (sizeof kSubs / sizeof kSubs[0])] : data[1];
    size_t bodySize = size - 2;
    if (bodySize > 65535) bodySize = 65535;
    // A copy of exactly the body's size, so a read past it is caught.
    uint8_t* body = bodySize ? static_cast<uint8_t*>(std::malloc(bodySize)) : nullptr;
    if (bodySize) std::memcpy(body, data + 2, bodySize);
    if (payment) {
        store->onPaymentMessage(sub, body, uint16_t(bodySize));
    } else {
        store->onStoreMessage(sub, body, uint16_t(bodySize));
    }
    std::free(body);
    // One frame, as the pump's caller runs: the autoreleased widgets of the reply are settled.
    g_fixture->engine.step();
    if (store->getBagEntryCount() > 65535 / 4) std::abort();
    return 0;
}
