// The plaza's navigator role: the pages and records the other screens open
// on the plaza's panels.

#include "screens/plaza/PlazaNavigator.h"

#include "features/institute/PuzzleMatchBoard.h"
#include "features/institute/PuzzleMatchPanel.h"
#include "features/profile/UserInfoPanel.h"
#include "features/records/IntroductionPanel.h"
#include "features/records/ManualPanel.h"
#include "features/society/SocietyPanel.h"
#include "features/store/ItemInfoPanel.h"
#include "features/store/StorePanel.h"
#include "screens/plaza/PlazaLayer.h"

void PlazaNavigator::showIntroductionPage(int page)
{
    // This does nothing when the introduction panel is absent. Unlike the society and store calls,
    // it does not switch panels.
    if (_plaza.getIntroductionPanel()) _plaza.getIntroductionPanel()->showIntroduction(page);
}

void PlazaNavigator::openSocietyPage(int page, bool askOwnSociety)
{
    // A missing society panel stops the whole call, including the panel switch.
    if (!_plaza.getSocietyPanel()) return;
    _plaza.switchPanel(PlazaPanelId::Society);
    _plaza.getSocietyPanel()->showPage(page);
    // The own-society request goes out only after the page shows, and only when askOwnSociety is
    // set.
    if (askOwnSociety) _plaza.getSocietyPanel()->model().requestMySociety();
}

void PlazaNavigator::showSociety(uint32_t societyId, bool resetFirst)
{
    if (!_plaza.getSocietyPanel()) return;
    // The reset comes before the switch, so the panel is cleared before it shows.
    if (resetFirst) _plaza.getSocietyPanel()->resetSociety();
    _plaza.switchPanel(PlazaPanelId::Society);
    _plaza.getSocietyPanel()->showPage(2);
    // A society id of 0 shows page 2 without asking for any society.
    if (societyId != 0) _plaza.getSocietyPanel()->requestSocietyInfo(societyId);
}

void PlazaNavigator::showUserProfile(bool own, const tagUserData* record)
{
    // The switch happens even when the user-info panel is absent. Only the data step checks for
    // it.
    _plaza.switchPanel(PlazaPanelId::UserInfo);
    if (_plaza.getUserInfoPanel()) _plaza.getUserInfoPanel()->setUserData(own, record);
}

void PlazaNavigator::refreshOwnProfile()
{
    // Only a panel showing the player's own profile is refreshed. It is handed own set and a null
    // record.
    if (_plaza.getUserInfoPanel() && _plaza.getUserInfoPanel()->isShowingSelf())
        _plaza.getUserInfoPanel()->setUserData(true, nullptr);
}

void PlazaNavigator::queryUserManuals(uint32_t userId)
{
    if (_plaza.getManualPanel()) _plaza.getManualPanel()->queryUserManuals(userId);
}

void PlazaNavigator::queryMatchManuals(uint32_t matchId)
{
    if (_plaza.getManualPanel()) _plaza.getManualPanel()->queryMatchManuals(matchId);
}

void PlazaNavigator::queryMatchRoundManuals(uint32_t matchId, uint32_t game)
{
    if (_plaza.getManualPanel()) _plaza.getManualPanel()->queryMatchRoundManuals(matchId, game);
}

void PlazaNavigator::querySocietyManuals(uint32_t recordId)
{
    if (_plaza.getManualPanel()) _plaza.getManualPanel()->querySocietyManuals(recordId);
}

void PlazaNavigator::shareGameRecord(uint32_t recordId)
{
    if (_plaza.getSocietyPanel()) _plaza.getSocietyPanel()->chat().shareGameRecord(recordId);
}

void PlazaNavigator::shareCurrentGame(const tagGameServer& server, uint16_t tableIdOrNone)
{
    // Passes the server's address and the table value, unchanged, to the society chat.
    if (_plaza.getSocietyPanel()) _plaza.getSocietyPanel()->chat().shareCurrentGame(&server, tableIdOrNone);
}

void PlazaNavigator::showItemInfo(uint32_t uniqueId)
{
    if (_plaza.getItemInfoPanel()) _plaza.getItemInfoPanel()->showItem(uniqueId);
}

void PlazaNavigator::openStoreCategory(uint8_t category)
{
    // Unlike the society calls, this switches to the store before checking that the panel exists.
    // The store is requested before the category is chosen.
    _plaza.switchPanel(PlazaPanelId::Store);
    if (!_plaza.getStorePanel()) return;
    _plaza.getStorePanel()->requestStore();
    _plaza.getStorePanel()->showCategory(category);
}

void PlazaNavigator::hidePuzzleEventBoard()
{
    // A missing puzzle panel or a missing event board turns the call into a no-op.
    PuzzleMatchBoard* board = _plaza.getPuzzleMatchPanel() ? _plaza.getPuzzleMatchPanel()->getEventBoard() : nullptr;
    if (board) board->show(false);
}
