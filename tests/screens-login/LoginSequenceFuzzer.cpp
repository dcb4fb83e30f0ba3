// A run of logon-connection replies into one login service, so that what one
// leaves (a logon accepted, half a server list, a pending registration) meets
// the next: each step's selector picks a command of the catalogue. A fresh
// service each input, so a failure replays from its input; no timer runs, so
// nothing is dialled or downloaded.

#include "common/CGlobalUserInfo.h"
#include "common/CParameterGlobal.h"
#include "screens/login/LoginManager.h"
#include "tests/screens-login/LoginFuzzHost.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/FuzzSequence.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <memory>

namespace {

struct SequenceFixture {
    SequenceFixture()
    {
        static const qptest::ScratchFolder folder("qp-login-sequence-fuzz");
        if (folder.ok()) ::setenv("APPDATA", folder.path().c_str(), 1);
        CGlobalUserInfo::instance = &userInfo;
        CParameterGlobal::instance = &parameters;
    }
    CGlobalUserInfo userInfo;
    CParameterGlobal parameters;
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
    loginfuzz::QuietLoginHost host;
    g_sequence->userInfo.user().userId = 0;
    auto manager = std::make_unique<LoginManager>(&host);
    qptest::FuzzSequence sequence(data, size);
    qptest::FuzzSequence::Step step;
    while (sequence.next(step)) {
        const uint32_t command = loginfuzz::pickCommand(step.selector);
        // A user id now and then, so LogonFinished goes past its first check.
        if (step.selector & 0x80) g_sequence->userInfo.user().userId = 1;
        const qptest::FuzzBody body(step.body, step.size);
        manager->onMessage(command, body.data(), body.size());
    }
    return 0;
}
