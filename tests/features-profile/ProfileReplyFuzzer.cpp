// The profile's two reply handlers with random subs and bodies, on a built
// and on an unbuilt panel. Byte 0 picks the panel and the handler, byte 1
// the sub, the rest is the body. Growing lists are emptied now and then.

#include "common/CGlobalUserInfo.h"
#include "engine/platform/FileUtils.h"
#include "features/profile/PresentListControl.h"
#include "features/profile/RelationshipListControl.h"
#include "features/profile/UserInfoPanel.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint16_t kRelationSubs[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 120, 0};
constexpr uint16_t kUserSubs[] = {200, 301, 350, 351, 355, 400, 431, 438, 439, 900, 901, 0};

struct Fixture {
    Fixture() : folder("qp-profile-fuzz")
    {
        ::setenv("APPDATA", folder.path().c_str(), 1);
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = 77;
        built = UserInfoPanel::create();
        built->retain();
        built->show(true);
        unbuilt = UserInfoPanel::create();
        unbuilt->retain();
    }
    qptest::ScratchFolder folder;
    qptest::EngineHarness engine;
    CGlobalUserInfo userInfo;
    UserInfoPanel* built = nullptr; // live for the process
    UserInfoPanel* unbuilt = nullptr;
    unsigned runs = 0;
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
    UserInfoPanel* panel = (data[0] & 1) ? g_fixture->built : g_fixture->unbuilt;
    const bool relation = (data[0] & 2) != 0;
    uint16_t sub = data[1];
    if (data[1] < 240) {
        sub = relation ? kRelationSubs[data[1] % (sizeof kRelationSubs / sizeof kRelationSubs[0])]
                       : kUserSubs[data[1] % (sizeof kUserSubs / sizeof kUserSubs[0])];
    }
    size_t bodySize = size - 2;
    if (bodySize > 65000) bodySize = 65000;
    // A copy of exactly the body's size, so a read past it is caught.
    uint8_t* body = bodySize ? static_cast<uint8_t*>(std::malloc(bodySize)) : nullptr;
    if (bodySize) std::memcpy(body, data + 2, bodySize);
    if (relation) {
        panel->onRelationMessage(sub, body, uint16_t(bodySize));
    } else {
        panel->onUserMessage(sub, body, uint16_t(bodySize));
    }
    std::free(body);
    // A profile reply shows, and so builds, the panel: keep one unbuilt.
    if (g_fixture->unbuilt->isBuilt()) {
        g_fixture->unbuilt->release();
        g_fixture->unbuilt = UserInfoPanel::create();
        g_fixture->unbuilt->retain();
    }
    // The unbuilt panel may have just been replaced: empty the built one.
    if (++g_fixture->runs % 64 == 0) {
        g_fixture->built->reset();
        g_fixture->built->widgets().presentList->removeAllItems();
    }
    // Frees what the handlers autoreleased, as the frame after a reply does.
    g_fixture->engine.step(1, 0.0f);
    return 0;
}
