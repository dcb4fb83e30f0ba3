// Every reply handler of the logon connection with bodies of random size and
// content. The first byte picks the command; the rest is the body.

#include "common/CGlobalUserInfo.h"
#include "common/CParameterGlobal.h"
#include "screens/login/LoginManager.h"
#include "tests/screens-login/LoginFuzzHost.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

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
    loginfuzz::QuietLoginHost host;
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
    const uint32_t command = loginfuzz::pickCommand(data[0]);
    const qptest::FuzzBody body(data + 1, size - 1);
    // A user id now and then, so LogonFinished goes past its first check.
    if (data[0] & 0x80) fixture.userInfo.user().userId = 1;
    fixture.manager->onMessage(command, body.data(), body.size());
    return 0;
}
