// The message box's two reply handlers with random subs and bodies, on a
// built and on an unbuilt panel. Byte 0 picks the panel and the handler,
// byte 1 the sub, the rest is the body. The panels are made anew now and
// then, so lists, popups and toasts do not pile up.

#include "common/CGlobalUserInfo.h"
#include "engine/platform/FileUtils.h"
#include "features/profile/MessagePanel.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint16_t kMailSubs[] = {110, 111, 112, 113, 114, 115, 0};

struct MailFuzzFixture {
    MailFuzzFixture() : folder("qp-mail-fuzz")
    {
        ::setenv("APPDATA", folder.path().c_str(), 1);
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = 77;
        renew();
    }
    void renew()
    {
        if (built) built->release();
        if (unbuilt) unbuilt->release();
        built = MessagePanel::create();
        built->retain();
        built->show(true);
        unbuilt = MessagePanel::create();
        unbuilt->retain();
    }
    qptest::ScratchFolder folder;
    qptest::EngineHarness engine;
    CGlobalUserInfo userInfo;
    MessagePanel* built = nullptr;
    MessagePanel* unbuilt = nullptr;
    unsigned runs = 0;
};

MailFuzzFixture* g_mailFixture = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_mailFixture = new MailFuzzFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    MessagePanel* panel = (data[0] & 1) ? g_mailFixture->built : g_mailFixture->unbuilt;
    const bool bets = (data[0] & 2) != 0;
    uint16_t sub = data[1];
    if (data[1] < 240) sub = bets ? 100 : kMailSubs[data[1] % (sizeof kMailSubs / sizeof kMailSubs[0])];
    size_t bodySize = size - 2;
    if (bodySize > 65000) bodySize = 65000;
    // A copy of exactly the body's size, so a read past it is caught.
    uint8_t* body = bodySize ? static_cast<uint8_t*>(std::malloc(bodySize)) : nullptr;
    if (bodySize) std::memcpy(body, data + 2, bodySize);
    if (bets) {
        panel->onBetRecords(sub, body, uint16_t(bodySize));
    } else {
        panel->onMessage(sub, body, uint16_t(bodySize));
    }
    std::free(body);
    if (++g_mailFixture->runs % 64 == 0) g_mailFixture->renew();
    // Frees what the handlers autoreleased, as the frame after a reply does.
    g_mailFixture->engine.step(1, 0.0f);
    return 0;
}
