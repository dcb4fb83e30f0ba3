#include "features/records/GuidePanel.h"

#include "engine/platform/UserDefault.h"
#include "widgets/PanelFrame.h"

using namespace cocos2d;

void GuidePanel::initUI()
{
    buildPanelFrame(this, lobbyPanelSize(), "新手引导");
}

bool GuidePanel::onLectureList(const uint8_t*, uint16_t)
{
    // The lecture list is read with the guide's lessons; until then it is refused.
    return false;
}

void GuidePanel::refreshGuideState()
{
    _guideDone = UserDefault::getInstance()->getBoolForKey(kGuideDoneKey, false);
}
