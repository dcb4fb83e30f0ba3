// The window's side of betting: the panel's calls from the model, the
// notice badge, and the table and player as the panel reads them.

#include "common/CGlobalUserInfo.h"
#include "common/IClientUserItem.h"
#include "engine/2d/Sprite.h"
#include "screens/table/GameBetPanel.h"
#include "screens/table/TableLayer.h"
#include "screens/table/TablePanels.h"

#include <functional>
#include <utility>

namespace {

class TableBetSource : public IBetPanelTable {
public:
    TableBetSource(TableLayer& table, std::function<void(const std::u16string&)> toast)
        : _table(table), _toast(std::move(toast))
    {
    }

    int64_t ownSilver() const override
    {
        return CGlobalUserInfo::instance ? int64_t(CGlobalUserInfo::instance->user().silver) : 0;
    }
    uint32_t ownUserId() const override
    {
        return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : _table.model().ownUserId();
    }
    std::u16string ownNickname() const override
    {
        IClientUserItem* own = _table.model().ownUser();
        return own ? own->Nickname() : std::u16string();
    }
    uint8_t gameMode() const override { return _table.model().rules().gameMode; }
    bool placeBet(uint32_t userId, uint8_t stage, uint8_t option, int32_t amount) override
    {
        return _table.model().placeBet(userId, stage, option, amount);
    }
    void showToast(const std::u16string& text) override { _toast(text); }
    IClientUserItem* chairUser(int chair) const override
    {
        return _table.model().userManager().ChairUser(uint16_t(chair));
    }
    uint16_t firstMoverChair() const override { return _table.model().rules().firstMoverChair; }

private:
    TableLayer& _table;
    std::function<void(const std::u16string&)> _toast;
};

} // namespace

IBetPanelTable* TableLayer::betTable()
{
    if (!_betTable)
        _betTable = std::make_unique<TableBetSource>(*this, [this](const std::u16string& text) { showToast(text); });
    return _betTable.get();
}

void TableLayer::setBetStage(uint8_t stage)
{
    if (_betPanel) _betPanel->setStage(stage);
}

void TableLayer::resetBetPanel()
{
    if (_betPanel) _betPanel->resetBets();
}

void TableLayer::tickBetPanel()
{
    if (_betPanel) _betPanel->onTick();
}

void TableLayer::addBetStake(const BetStake& stake)
{
    if (_betPanel) _betPanel->updateBetTotals(stake);
}

bool TableLayer::isBetPanelOpen() const
{
    return _panels.open() == tablescreen::TablePanel::Bet;
}

void TableLayer::showBetBadge()
{
    if (_betFlag) _betFlag->setVisible(true);
}
