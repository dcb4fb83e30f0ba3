// A run of plaza replies through the plaza's routing with its real panels, so
// that what one reply leaves (a panel's list, a pending purchase, an open
// society) meets the next. A step's selector picks the main command (0..60);
// the body's first byte picks the sub as in the single-reply target, the rest
// is the body. A frame without time follows each step, as after the pump.
// A fresh plaza each input, so a failure replays from its input.

#include "common/CGlobalUserInfo.h"
#include "common/CParameterGlobal.h"
#include "common/PathHelpers.h"
#include "engine/platform/FileUtils.h"
#include "screens/plaza/IPlazaHost.h"
#include "screens/plaza/PlazaLayer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/FuzzSequence.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>

namespace {

// No login service, no room; the plaza server is unreachable.
class SequenceHost : public IPlazaHost {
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

constexpr uint16_t kSequenceSubs[] = {0,   1,   10,  11,  100, 101, 102, 107, 109, 110,
                                      200, 201, 310, 311, 355, 383, 384, 400, 501, 509};

struct SequenceFixture {
    SequenceFixture() : folder("qp-plaza-sequence-fuzz")
    {
        CGlobalUserInfo::instance = &userInfo;
        CParameterGlobal::instance = &parameters;
        userInfo.user().userId = 77;
        ::setenv("APPDATA", folder.path().c_str(), 1);
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
    }
    qptest::ScratchFolder folder;
    qptest::EngineHarness engine;
    SequenceHost host;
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
    PlazaLayer* plaza = PlazaLayer::create();
    plaza->retain();
    plaza->setHost(&g_sequence->host);
    qptest::FuzzSequence sequence(data, size);
    qptest::FuzzSequence::Step step;
    while (sequence.next(step)) {
        if (step.size == 0) continue;
        const uint16_t mainCommand = step.selector % 61;
        const uint8_t pick = step.body[0];
        const uint16_t subCommand =
            pick < 200 ? kSequenceSubs[pick % (sizeof kSequenceSubs / sizeof kSequenceSubs[0])] : pick;
        const qptest::FuzzBody body(step.body + 1, step.size - 1);
        plaza->onMessage(mainCommand | uint32_t(subCommand) << 16, body.data(), body.size());
        g_sequence->engine.step(1, 0.0f);
    }
    plaza->release();
    g_sequence->engine.step(1, 0.0f);
    // Faces that nobody asked for are never written.
    if (cocos2d::FileUtils::getInstance()->isDirectoryExist(getUserDataPath() + "customface/")) std::abort();
    return 0;
}
