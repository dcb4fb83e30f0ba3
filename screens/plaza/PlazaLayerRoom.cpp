// What the room and its tables open on the plaza: its profile, society and
// records panels.

#include "features/profile/UserInfoPanel.h"
#include "features/records/ManualPanel.h"
#include "features/society/SocietyPanel.h"
#include "screens/offline/SingleLayer.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/RoomListPanel.h"

void PlazaLayer::showSociety(uint32_t societyId, bool resetFirst)
{
    if (!_societyPanel) return;
    if (resetFirst) _societyPanel->resetSociety();
    switchPanel(PlazaPanelId::Society);
    _societyPanel->showPage(2);
    if (societyId != 0) _societyPanel->requestSocietyInfo(societyId);
}

void PlazaLayer::showUserProfile(bool own, const tagUserData* record)
{
    switchPanel(PlazaPanelId::UserInfo);
    if (_userInfoPanel) _userInfoPanel->setUserData(own, record);
}

void PlazaLayer::refreshOwnProfile()
{
    if (_userInfoPanel && _userInfoPanel->isShowingSelf()) _userInfoPanel->setUserData(true, nullptr);
}

void PlazaLayer::shareCurrentGame(const tagGameServer& server, uint16_t tableIdOrNone)
{
    if (_societyPanel) _societyPanel->shareCurrentGame(&server, tableIdOrNone);
}

void PlazaLayer::applyPlazaBoardSettings()
{
    if (_manualPanel && _manualPanel->isBuilt()) _manualPanel->applyHideStoneIndex();
    SingleLayer* offline = _roomListPanel && _roomListPanel->isBuilt() ? _roomListPanel->getSingleLayer() : nullptr;
    if (offline && offline->isBuilt()) offline->applySettings();
}
