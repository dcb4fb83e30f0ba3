#include "screens/plaza/PresentPanel.h"

#include "engine/base/Types.h"
#include "widgets/PanelFrame.h"

using namespace cocos2d;

PresentPanel::PresentPanel()
{
    // Unknown until a reset or the server's schedule.
    for (int i = 0; i < kPresents; ++i) {
        _schedule.wait[i] = 0xFFFF;
        _schedule.remaining[i] = 0xFFFF;
        _schedule.state[i] = 1;
        _schedule.silver[i] = 0;
        _countdown[i] = 0xFFFF;
    }
}

void PresentPanel::initUI()
{
    buildPanelFrame(this, Size(300, 300), "在线礼包");
}

void PresentPanel::resetOnlinePresents()
{
    static constexpr uint16_t kWait[kPresents] = {600, 1200, 2400, 3600};
    static constexpr uint32_t kSilver[kPresents] = {100, 100, 200, 300};
    for (int i = 0; i < kPresents; ++i) {
        _schedule.wait[i] = kWait[i];
        _schedule.remaining[i] = kWait[i];
        _schedule.state[i] = 1;
        _schedule.silver[i] = kSilver[i];
        _countdown[i] = kWait[i];
    }
    _current = 0;
}

uint16_t PresentPanel::getCountdown(int present) const
{
    return present >= 0 && present < kPresents ? _countdown[present] : 0xFFFF;
}
