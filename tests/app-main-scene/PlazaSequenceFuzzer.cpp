// A run of plaza replies through the plaza's routing with its real panels, so
// that what one reply leaves (a panel's list, a pending purchase, an open
// society) meets the next. A step's selector picks the main command (0..60);
// the body's first byte picks the sub as in the single-reply target, the rest
// is the body. A frame without time follows each step, as after the pump.
// A fresh plaza each input, so a failure replays from its input.

#include "common/PathHelpers.h"
#include "engine/platform/FileUtils.h"
#include "screens/plaza/PlazaLayer.h"
#include "tests/app-main-scene/PlazaFuzzFixture.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/FuzzSequence.h"

#include <cstdlib>

namespace {

plazafuzz::PlazaFuzzWorld* g_sequence = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_sequence = new plazafuzz::PlazaFuzzWorld("qp-plaza-sequence-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PlazaLayer* plaza = PlazaLayer::create();
    plaza->retain();
    plaza->setHost(&g_sequence->host);
    plaza->setLogon(&g_sequence->host, 1);
    plaza->setServerList(&g_sequence->host);
    qptest::FuzzSequence sequence(data, size);
    qptest::FuzzSequence::Step step;
    while (sequence.next(step)) {
        if (step.size == 0) continue;
        const uint16_t mainCommand = step.selector % 61;
        const uint16_t subCommand = plazafuzz::pickSub(step.body[0]);
        const qptest::FuzzBody body(step.body + 1, step.size - 1);
        plaza->session().onMessage(mainCommand | uint32_t(subCommand) << 16, body.data(), body.size());
        g_sequence->engine.step(1, 0.0f);
    }
    plaza->release();
    g_sequence->engine.step(1, 0.0f);
    // Faces that nobody asked for are never written.
    if (cocos2d::FileUtils::getInstance()->isDirectoryExist(getUserDataPath() + "customface/")) std::abort();
    return 0;
}
