// The plaza's settings panel: the screens of the game scene that cache the
// board and privacy options, and the way back to the login scene.

#include "common/IGameRoom.h"
#include "common/ILogonAccess.h"
#include "features/institute/InstitutePanel.h"
#include "features/institute/PuzzleBoard.h"
#include "features/profile/GameSettingPanel.h"
#include "features/records/ManualPanel.h"
#include "features/store/StorePanel.h"
#include "screens/plaza/IPlazaHost.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/RoomListPanel.h"
#include "widgets/PopupLayer.h"

// Fills the settings panel's callbacks. Without a panel, nothing is wired.
void PlazaLayer::wireGameSettingPanel()
{
    GameSettingPanel* panel = _gameSettingPanel;
    if (!panel) return;
    panel->inGameScene = true;
    // Built anew each time the panel pushes settings, so roomVisible and instituteBuilt describe
    // that moment. The callbacks inside check the room and panels again when they run, since they
    // may be called later.
    panel->pushTargets = [this] {
        settings::PushTargets targets;
        targets.gameSceneShown = true;
        targets.roomVisible = _gameRoom && _gameRoom->isRoomShown();
        targets.roomSyncRefuseFlags = [this] {
            if (_gameRoom && _gameRoom->isRoomShown()) _gameRoom->syncRefuseFlags();
        };
        targets.roomApplyBoardSettings = [this] {
            if (_gameRoom && _gameRoom->isRoomShown()) _gameRoom->applyBoardSettings();
        };
        targets.recordsApplyHideStoneIndex = [this] {
            if (_manualPanel) _manualPanel->applyHideStoneIndex();
        };
        targets.roomListApplySingleGameSettings = [this] {
            if (_roomListPanel) _roomListPanel->applySingleGameSettings();
        };
        // True only when the institute is built and has a puzzle board.
        targets.instituteBuilt = _institutePanel && _institutePanel->isBuilt() && _institutePanel->getPuzzleBoard();
        targets.puzzleApplyBoardSettings = [this] {
            if (_institutePanel && _institutePanel->getPuzzleBoard())
                _institutePanel->getPuzzleBoard()->applyBoardSettings();
        };
        return targets;
    };
    panel->roomVisible = [this] { return _gameRoom && _gameRoom->isRoomShown(); };
    // Playing needs a shown room as well as a game in progress.
    panel->playing = [this] { return _gameRoom && _gameRoom->isRoomShown() && _gameRoom->isPlaying(); };
    // Leaving a room for the login screen and switching to it take the same path: the host
    // switches account, if there is a host.
    panel->leaveRoomToLogin = [this] {
        if (_host) _host->switchAccount();
    };
    panel->switchToLogin = [this] {
        if (_host) _host->switchAccount();
    };
    panel->downloadGameNotice = [this] {
        if (_logon) _logon->downloadGameNotice();
    };
}
