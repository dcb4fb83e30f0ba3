// What the room and its tables open on the plaza: its profile, society,
// records and item-use panels and the award popup.

#include "features/profile/UserInfoPanel.h"
#include "features/records/ManualPanel.h"
#include "features/society/SocietyPanel.h"
#include "features/store/StorePanel.h"
#include "features/store/UsePropertyPanel.h"
#include "screens/offline/SingleLayer.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/RoomListPanel.h"
#include "widgets/AwardPanel.h"

#include <initializer_list>

namespace {

// The item-use panel with items of one catalogue type, each with its owned count.
void fillRoomUsePanel(UsePropertyPanel* panel, StorePanel* store, uint32_t catalogueBase,
                      std::initializer_list<uint32_t> items)
{
    for (uint32_t item : items) panel->addItem(catalogueBase + item, store ? store->getItemCount(item) : 0);
    panel->show(true);
}

} // namespace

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

void PlazaLayer::showAward(uint32_t type, const AwardItems& items)
{
    if (!_awardPanel) return;
    _awardPanel->showAward(type, 0);
    for (const auto& [itemId, count] : items) _awardPanel->addAwardItem(itemId, count, 0);
    _awardPanel->show(true);
}

void PlazaLayer::showFlaggedAward(uint32_t type, const std::vector<FlaggedAwardItem>& items)
{
    if (!_awardPanel) return;
    _awardPanel->showAward(type, 0);
    for (const FlaggedAwardItem& item : items) _awardPanel->addAwardItem(item.itemId, item.count, item.flags);
    _awardPanel->show(true);
}

void PlazaLayer::openLoudspeakerPanel()
{
    if (!_usePropertyPanel) return;
    _usePropertyPanel->openForLoudspeaker();
    fillRoomUsePanel(_usePropertyPanel, _storePanel, 0x05020000, {21, 22});
}

void PlazaLayer::openGiftPanel(uint32_t userId)
{
    if (!_usePropertyPanel) return;
    _usePropertyPanel->openForRoomGift(userId);
    fillRoomUsePanel(_usePropertyPanel, _storePanel, 0x05030000, {61, 62, 63, 64, 65});
}

void PlazaLayer::applyPlazaBoardSettings()
{
    if (_manualPanel && _manualPanel->isBuilt()) _manualPanel->applyHideStoneIndex();
    SingleLayer* offline = _roomListPanel && _roomListPanel->isBuilt() ? _roomListPanel->getSingleLayer() : nullptr;
    if (offline && offline->isBuilt()) offline->applySettings();
}
