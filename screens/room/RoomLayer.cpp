#include "screens/room/RoomLayer.h"

#include "app/GameGlobal.h"
#include "app/GameLayer.h"
#include "common/CClientUserItem.h"
#include "screens/plaza/PlazaLayer.h"
#include "widgets/QuickMessageLayer.h"

#include <new>

bool RoomLayer::isPlaying() const
{
    return _ownUserItem && _ownUserItem->UserStatus() == kStatusPlaying;
}

void RoomLayer::leaveRoom()
{
    if (isPlaying()) {
        if (QuickMessageLayer* toast = QuickMessageLayer::show(u"您正在游戏中，暂时不能离开，请先结束当前游戏！", 1.0f))
            addChild(toast, QuickMessageLayer::kZOrder);
        return;
    }
    // No tables, lists, chat or connection are open yet to close.
    setVisible(false);
    GameGlobal* global = GameGlobal::getInstance();
    if (GameLayer* game = global->getGameLayer()) {
        if (PlazaLayer* plaza = game->getPlazaLayer()) plaza->switchPanel(PlazaPanelId::None);
    }
    global->runPendingAction();
}

void RoomLayer::onCustomFaceChanged(uint32_t userId, uint32_t version)
{
    if (IClientUserItem* user = _userManager.FindUserById(userId)) _userManager.UpdateUserFaceVersion(user, version);
}
