#include "features/records/ManualPanel.h"

#include "engine/platform/UserDefault.h"
#include "widgets/PanelFrame.h"

using namespace cocos2d;

void ManualPanel::initUI()
{
    buildPanelFrame(this, lobbyPanelSize(), "棋谱");
    applyHideStoneIndex();
}

bool ManualPanel::onManualMessage(uint16_t, const uint8_t*, uint16_t)
{
    // The record lists are read with the record panel's pages; until then refused.
    return false;
}

void ManualPanel::queryUserManuals(uint32_t)
{
    // The record list and its paid look-up come with the record pages.
    show(true);
}

void ManualPanel::resetView()
{
    if (!isBuilt()) return;
    // The board and the list are not built yet: nothing to clear.
}

void ManualPanel::applyHideStoneIndex()
{
    _hideStoneIndex = UserDefault::getInstance()->getBoolForKey(kHideStoneIndexKey, false);
}
