// Every reply the plaza connection can carry, through the plaza's routing
// with its real panels, with bodies of random size and content. Byte 0
// picks the main command (0..60), byte 1 the sub command, the rest is the
// body. Nothing is queued, so no face may be taken and no file written.

#include "common/CGlobalUserInfo.h"
#include "common/CParameterGlobal.h"
#include "common/PathHelpers.h"
#include "engine/platform/FileUtils.h"
#include "screens/plaza/IPlazaHost.h"
#include "screens/plaza/PlazaLayer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <string>

namespace {

// No login service, no room; the plaza server is unreachable.
class QuietHost : public IPlazaHost {
public:
    std::mutex& serverListMutex() override { return _mutex; }
    ServerList& serverList() override { return _list; }
    IGameRoom* gameRoom() override { return nullptr; }
    std::string logonHost() override { return "127.0.0.1"; }
    NetDelegate* logonConnection() override { return nullptr; }
    void requestServerList() override {}
    uint16_t plazaPort() const override { return 1; }

private:
    std::mutex _mutex;
    ServerList _list;
};

// The subs the plaza's handlers look at, and a few others.
constexpr uint16_t kSubs[] = {0,   1,   10,  11,  100, 101, 102, 107, 109, 110,
                              200, 201, 310, 311, 355, 383, 384, 400, 501, 509};

struct Fixture {
    Fixture() : folder("qp-plaza-fuzz")
    {
        CGlobalUserInfo::instance = &userInfo;
        CParameterGlobal::instance = &parameters;
        userInfo.user().userId = 77;
        ::setenv("APPDATA", folder.path().c_str(), 1);
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        plaza = PlazaLayer::create();
        plaza->retain();
        plaza->setHost(&host);
    }
    qptest::ScratchFolder folder;
    qptest::EngineHarness engine;
    QuietHost host;
    CGlobalUserInfo userInfo;
    CParameterGlobal parameters;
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
    const uint16_t subCommand = data[1] < 200 ? kSubs[data[1] % (sizeof kSubs / sizeof kSubs[0])] : data[1];
    const qptest::FuzzBody body(data + 2, size - 2);
    g_fixture->plaza->onMessage(mainCommand | uint32_t(subCommand) << 16, body.data(), body.size());
    // A frame without time, as after the pump: widgets a reply made and dropped are freed.
    g_fixture->engine.step(1, 0.0f);
    // Faces that nobody asked for are never written.
    if (cocos2d::FileUtils::getInstance()->isDirectoryExist(getUserDataPath() + "customface/")) std::abort();
    return 0;
}
