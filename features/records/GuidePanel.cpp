#include "features/records/GuidePanel.h"

#include "common/CGlobalUserInfo.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIScrollView.h"
#include "features/records/LectureListControl.h"
#include "widgets/PanelFrame.h"

#include <cstring>

using namespace cocos2d;

namespace {

#pragma pack(push, 1)
struct LectureListRequest {
    uint32_t userId;
    uint16_t count; // always 10
};
#pragma pack(pop)
static_assert(sizeof(LectureListRequest) == 6, "the lecture request is 6 bytes");

} // namespace

void GuidePanel::initUI()
{
    buildPanelFrame(this, lobbyPanelSize(), "新手引导");
    _lectureList = LectureListControl::create();
    _lectureList->setDirection(ui::ScrollView::Direction::VERTICAL);
    _lectureList->setBounceEnabled(true);
    _lectureList->setContentSize(Size(LectureListControl::kRowWidth, 360));
    _lectureList->setAnchorPoint(Vec2(0.5f, 0.5f));
    _lectureList->setPosition(Vec2((panelLeft() + panelRight()) / 2, (panelTop() + panelBottom()) / 2 - 20));
    addChild(_lectureList, 2);
}

void GuidePanel::requestLectures()
{
    LectureListRequest request{CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0, 10};
    sendRequest(lectures::kMain, lectures::kSub, &request, sizeof request);
}

bool GuidePanel::onLectureList(const uint8_t* data, uint16_t size)
{
    if (size % sizeof(tagLectureInfo) != 0) return false;
    const size_t count = size / sizeof(tagLectureInfo);
    if (count == 0) return true;
    if (!isBuilt()) {
        show(true);
        show(false);
    }
    _lectureList->clearItems();
    for (size_t i = 0; i < count; ++i) {
        tagLectureInfo lecture;
        std::memcpy(&lecture, data + i * sizeof lecture, sizeof lecture);
        _lectureList->addItem(lecture);
    }
    return true;
}

void GuidePanel::refreshGuideState()
{
    _guideDone = UserDefault::getInstance()->getBoolForKey(kGuideDoneKey, false);
}
