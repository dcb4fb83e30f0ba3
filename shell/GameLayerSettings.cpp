// The settings panel's way back to the login scene.

#include "shell/GameGlobal.h"
#include "shell/GameLayer.h"

#include "screens/room/RoomLayer.h"

void GameLayer::switchAccount()
{
    if (_roomLayer && _roomLayer->isRoomShown()) {
        // Leaving the room runs the pending action.
        leaveRoomThen(PendingAction::BackToLogin);
        return;
    }
    GameGlobal::getInstance()->switchScene(SceneState::BackToLogin);
}
