// What is left of the room screen's side panels once their view parts
// (RoomChatView, RoomUserListView, RoomPairingView) build themselves: the
// room's title and the whisper notice.

#include "common/DesignSpace.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UISlider.h"
#include "screens/room/RoomLayer.h"
#include "session/RoomCatalogue.h"
#include "widgets/AboveLayer.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/IRichTextUIDelegate.h"
#include "widgets/UserListControl.h"
#include "widgets/WhisperUserListControl.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

constexpr int kSidePanelPopupZ = 90;

} // namespace

void RoomLayer::buildTitleAndWhisperNotice()
{ // The room's title beside the hall tab; its text comes with the logon.
    const float top = Director::getInstance()->getWinSize().height / uiScale;
    _roomTitleLabel = createWidgetLabel(toUtf8String(_roomTitle), 16);
    {
        _roomTitleLabel->enableOutline(Color4B(108, 49, 10, 255), 1);
        _roomTitleLabel->setAnchorPoint(Vec2(0, 0.5f));
        _roomTitleLabel->setPosition(Vec2(150, top - 18));
        addChild(_roomTitleLabel, 0);
    }

    _whisperNotice = Button::create(getFrameName("room_whisper.png"), "", "", Widget::TextureResType::PLIST);
    _whisperNotice->setAnchorPoint(Vec2(0.5f, 0.5f));
    _whisperNotice->setPosition(Vec2(1230, 50));
    _whisperNotice->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 1.5f), ScaleTo::create(0.3f, 0.8f), nullptr)));
    _whisperNotice->setVisible(false);
    _whisperNotice->addClickEventListener([this](Ref*) { _chatView.onWhisperNoticePressed(); });
    addChild(_whisperNotice, kSidePanelPopupZ);
}

void RoomLayer::onEnter()
{
    DelayInitLayer::onEnter();
    _panelMoving = false;
}

void RoomLayer::syncHallAreas()
{
    if (_tableArea) _tableArea->setVisible(_tableListView->isTableListShown());
    // A table window in front has its own strip where the round buttons stand.
    if (_roundButtons[0]) _roundButtons[0]->setVisible(_hallInFront && _tableListView->isQuickJoinShown());
    for (int i = 1; i < 4; ++i)
        if (_roundButtons[i]) _roundButtons[i]->setVisible(_hallInFront);
    _pairingView->syncPairingNode();
}
