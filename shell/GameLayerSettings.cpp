// What the settings panel of the plaza reaches of the room and the scene flow.

#include "shell/GameGlobal.h"
#include "shell/GameLayer.h"

#include "screens/login/LoginManager.h"
#include "screens/room/RoomLayer.h"

bool GameLayer::isPlayingInRoom()
{
    return _roomLayer && _roomLayer->isRoomShown() && _roomLayer->isPlaying();
}

void GameLayer::pushRoomSettings()
{
    if (!_roomLayer || !_roomLayer->isRoomShown()) return;
    _roomLayer->applySettingsPush();
}

void GameLayer::switchAccount()
{
    if (_roomLayer && _roomLayer->isRoomShown()) {
        // Leaving the room runs the pending action.
        GameGlobal::getInstance()->pendingAction = PendingAction::BackToLogin;
        _roomLayer->leaveRoom();
        return;
    }
    GameGlobal::getInstance()->switchScene(SceneState::BackToLogin);
}

void GameLayer::downloadGameNotice()
{
    if (LoginManager* manager = GameGlobal::getInstance()->getLoginManager()) manager->downloadGameNotice();
}
