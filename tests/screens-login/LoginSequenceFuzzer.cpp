// A run of logon-connection replies into one login service, so that what one
// leaves (a logon accepted, half a server list, a pending registration) meets
// the next: each step's selector picks a command of the catalogue. A fresh
// service each input, so a failure replays from its input; no timer runs, so
// nothing is dialled or downloaded.

#include "common/CGlobalUserInfo.h"
#include "common/CParameterGlobal.h"
#include "screens/login/LoginHost.h"
#include "screens/login/LoginManager.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/FuzzSequence.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <memory>

namespace {

class SequenceHost : public LoginHost {
public:
    // The host owns the servers the list holds.
    ~SequenceHost() override
    {
        for (int i = 0; i < _list.GetSize(); ++i) delete *_list.GetAt(i);
    }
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

constexpr uint32_t kSequenceCommands[] = {
    makeCommand(1, 100), makeCommand(1, 101), makeCommand(1, 102), makeCommand(1, 103), makeCommand(1, 200),
    makeCommand(2, 104), makeCommand(2, 200), makeCommand(2, 301), makeCommand(0, 1),   makeCommand(3, 100),
};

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
    SequenceHost host;
    g_sequence->userInfo.user().userId = 0;
    auto manager = std::make_unique<LoginManager>(&host);
    qptest::FuzzSequence sequence(data, size);
    qptest::FuzzSequence::Step step;
    while (sequence.next(step)) {
        const uint32_t command =
            kSequenceCommands[step.selector % (sizeof kSequenceCommands / sizeof kSequenceCommands[0])];
        // A user id now and then, so LogonFinished goes past its first check.
        if (step.selector & 0x80) g_sequence->userInfo.user().userId = 1;
        const qptest::FuzzBody body(step.body, step.size);
        manager->onMessage(command, body.data(), body.size());
    }
    return 0;
}
