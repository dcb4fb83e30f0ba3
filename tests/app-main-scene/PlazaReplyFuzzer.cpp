// Every reply the plaza connection can carry, through the plaza's routing
// with its real panels, with bodies of random size and content. Byte 0
// picks the main command (0..60), byte 1 the sub command, the rest is the
// body. Nothing is queued, so no face may be taken and no file written.

#include "common/PathHelpers.h"
#include "engine/platform/FileUtils.h"
#include "screens/plaza/PlazaLayer.h"
#include "tests/app-main-scene/PlazaFuzzFixture.h"
#include "tests/support/FuzzBody.h"

#include <cstdlib>

namespace {

struct Fixture : plazafuzz::PlazaFuzzWorld {
    Fixture() : PlazaFuzzWorld("qp-plaza-fuzz")
    {
        plaza = PlazaLayer::create();
        plaza->retain();
        plaza->setHost(&host);
        plaza->setLogon(&host, 1);
        plaza->setServerList(&host);
    }
    PlazaLayer* plaza = nullptr; // lives for the process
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
    const uint16_t mainCommand = data[0] % 61;
    const uint16_t subCommand = plazafuzz::pickSub(data[1]);
    const qptest::FuzzBody body(data + 2, size - 2);
    g_fixture->plaza->session().onMessage(mainCommand | uint32_t(subCommand) << 16, body.data(), body.size());
    // A frame without time, as after the pump: widgets a reply made and dropped are freed.
    g_fixture->engine.step(1, 0.0f);
    // Faces that nobody asked for are never written.
    if (cocos2d::FileUtils::getInstance()->isDirectoryExist(getUserDataPath() + "customface/")) std::abort();
    return 0;
}
