#include "screens/room/RoomLayer.h"

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"
#include "screens/room/IRoomHost.h"
#include "widgets/QuickMessageLayer.h"

#include <cstddef>
#include <new>

RoomLayer::RoomLayer()
{
    ResourceManager::getInstance()->addCustomFaceObserver(this);
}

RoomLayer::~RoomLayer()
{
    ResourceManager::getInstance()->removeCustomFaceObserver(this);
}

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
    if (_host) {
        _host->showPlazaMap();
        _host->runPendingAction();
    }
}

void RoomLayer::onCustomFaceChanged(uint32_t userId, uint32_t version)
{
    if (IClientUserItem* user = _userManager.FindUserById(userId)) _userManager.UpdateUserFaceVersion(user, version);
}

void RoomLayer::onCustomFaceArrived(uint32_t userId, uint32_t version, bool ownFace)
{
    if (!isVisible()) return;
    if (ownFace && CGlobalUserInfo::instance && _ownUserItem) {
        const tagGlobalUserData& user = CGlobalUserInfo::instance->user();
        tagUserData* record = _ownUserItem->UserData();
        record->faceId = user.faceId;
        record->customFaceVersion = version;
        record->gender = user.faceId < 6 ? 1 : 0;
    }
    onCustomFaceChanged(userId, version);
}

void RoomLayer::setGameServer(const tagGameServer& server)
{
    _gameServer = server;
    _serverHost = toUtf8String(fieldText(server, offsetof(tagGameServer, serverAddress), 32));
    _serverPort = server.port;
}

void RoomLayer::showRoom()
{
    setVisible(true);
    if (_host) _host->setPlazaShown(false);
}

tagUserData* RoomLayer::ownUserData()
{
    return _ownUserItem ? _ownUserItem->UserData() : nullptr;
}

bool RoomLayer::connectRoom()
{
    // The room's connection comes with the room logon.
    return false;
}
