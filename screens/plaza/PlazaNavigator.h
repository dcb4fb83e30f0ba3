#pragma once
// The pages and records the other screens open on the plaza: the society,
// profile, records, item and store pages, over the plaza's panels. The plaza
// plays this role through it (a base of the plaza, so the one plaza pointer
// the panels hold still reaches every role); opening a panel by number and
// asking for a user's profile stay the plaza's own.

#include "common/IPlazaNavigator.h"

#include <cstdint>

class PlazaLayer;

class PlazaNavigator : public virtual IPlazaNavigator {
public:
    explicit PlazaNavigator(PlazaLayer& plaza) : _plaza(plaza) {}

    void showIntroductionPage(int page) override;
    void openSocietyPage(int page, bool askOwnSociety) override;
    void showSociety(uint32_t societyId, bool resetFirst) override;
    void showUserProfile(bool own, const tagUserData* record) override;
    void refreshOwnProfile() override;
    void queryUserManuals(uint32_t userId) override;
    void queryMatchManuals(uint32_t matchId) override;
    void queryMatchRoundManuals(uint32_t matchId, uint32_t game) override;
    void querySocietyManuals(uint32_t recordId) override;
    void shareGameRecord(uint32_t recordId) override;
    void shareCurrentGame(const tagGameServer& server, uint16_t tableIdOrNone) override;
    void showItemInfo(uint32_t uniqueId) override;
    // The tournaments' puzzle card leaves the event's play screen, so the
    // event panel shows its own page again.
    void hidePuzzleEventBoard() override;
    void openStoreCategory(uint8_t category) override;

private:
    PlazaLayer& _plaza;
};
