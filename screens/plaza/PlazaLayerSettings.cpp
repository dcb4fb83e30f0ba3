// The plaza's settings panel: the screens of the game scene that cache the
// board and privacy options, and the way back to the login scene.

#include "features/institute/InstitutePanel.h"
#include "features/institute/PuzzleBoard.h"
#include "features/profile/GameSettingPanel.h"
#include "features/records/ManualPanel.h"
#include "features/store/StorePanel.h"
#include "screens/plaza/IPlazaHost.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/RoomListPanel.h"
#include "widgets/PopupLayer.h"

void PlazaLayer::wireGameSettingPanel()
{
    GameSettingPanel* panel = _gameSettingPanel;
    if (!panel) return;
    panel->inGameScene = true;
    panel->pushTargets = [this] {
        settings::PushTargets targets;
        targets.gameSceneShown = true;
        IGameRoom* room = _host ? _host->gameRoom() : nullptr;
        targets.roomVisible = room && room->isRoomShown();
        targets.roomSyncRefuseFlags = [this] {
            if (_host) _host->pushRoomSettings();
        };
        targets.recordsApplyHideStoneIndex = [this] {
            if (_manualPanel) _manualPanel->applyHideStoneIndex();
        };
        targets.roomListApplySingleGameSettings = [this] {
            if (_roomListPanel) _roomListPanel->applySingleGameSettings();
        };
        targets.instituteBuilt = _institutePanel && _institutePanel->isBuilt() && _institutePanel->getPuzzleBoard();
        targets.puzzleApplyBoardSettings = [this] {
            if (_institutePanel && _institutePanel->getPuzzleBoard())
                _institutePanel->getPuzzleBoard()->applyBoardSettings();
        };
        return targets;
    };
    panel->roomVisible = [this] {
        IGameRoom* room = _host ? _host->gameRoom() : nullptr;
        return room && room->isRoomShown();
    };
    panel->playing = [this] { return _host && _host->isPlayingInRoom(); };
    panel->leaveRoomToLogin = [this] {
        if (_host) _host->switchAccount();
    };
    panel->switchToLogin = [this] {
        if (_host) _host->switchAccount();
    };
    panel->downloadGameNotice = [this] {
        if (_host) _host->downloadGameNotice();
    };
    panel->popupQueue = [this](PopupLayer* popup) {
        if (_host) {
            _host->addPopup(popup);
        } else if (getParent()) {
            getParent()->addChild(popup, 1000);
        }
    };
}
