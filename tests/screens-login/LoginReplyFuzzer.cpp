// Every reply handler of the logon connection with bodies of random size and
// content. The first byte picks the command; the rest is the body.

#include "common/CGlobalUserInfo.h"
#include "common/CParameterGlobal.h"
#include "screens/login/LoginHost.h"
#include "screens/login/LoginManager.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Nothing on screen; a server list of its own.
class QuietHost : public LoginHost {
public:
    void showMessage(Place, cocos2d::Node*, const std::u16string&, uint32_t, std::function<void()>) override {}
    void showVersionLabel() override {}
    bool inGameScene() const override { return true; }
    bool hasGameScene() const override { return true; }
    SceneState sceneState() const override { return SceneState::ShowMain; }
    void buildGameScene() override {}
    void exitGame() override {}
    void showGameNotice() override {}
    std::mutex& serverListMutex() override { return _mutex; }
    ServerList& serverList() override { return _list; }

private:
    std::mutex _mutex;
    ServerList _list;
};

constexpr uint32_t kCommands[] = {
    makeCommand(1, 100), makeCommand(1, 101), makeCommand(1, 102), makeCommand(1, 103), makeCommand(1, 200),
    makeCommand(2, 104), makeCommand(2, 200), makeCommand(2, 301), makeCommand(0, 1),   makeCommand(3, 100),
};

struct Fixture {
    Fixture()
    {
        // Removed when the run ends.
        static const qptest::ScratchFolder folder("qp-login-fuzz");
        if (folder.ok()) ::setenv("APPDATA", folder.path().c_str(), 1);
        CGlobalUserInfo::instance = &userInfo;
        CParameterGlobal::instance = &parameters;
        manager = new LoginManager(&host);
    }
    QuietHost host;
    CGlobalUserInfo userInfo;
    CParameterGlobal parameters;
    LoginManager* manager = nullptr; // lives for the process
};

Fixture* g_fixture = nullptr;

} // namespace

// Built before the first input, so that no run is charged with it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_fixture = new Fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& fixture = *g_fixture;
    if (size == 0) return 0;
    const uint32_t command = kCommands[data[0] % (sizeof kCommands / sizeof kCommands[0])];
    const qptest::FuzzBody body(data + 1, size - 1);
    // A user id now and then, so LogonFinished goes past its first check.
    if (data[0] & 0x80) fixture.userInfo.user().userId = 1;
    fixture.manager->onMessage(command, body.data(), body.size());
    return 0;
}
