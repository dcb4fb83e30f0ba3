// The window's side of betting: the panel's calls from the model, the
// notice badge, and the table and player as the panel reads them.

#include "screens/table/TableBetView.h"

#include "common/CGlobalUserInfo.h"
#include "common/IClientUserItem.h"
#include "engine/2d/Sprite.h"
#include "screens/table/BetStake.h"
#include "screens/table/GameBetPanel.h"
#include "screens/table/ITableDialogs.h"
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

TableBetView::TableBetView(TableLayer& table, ITableDialogs& dialogs) : _table(table), _dialogs(dialogs)
{
}

TableBetView::~TableBetView() = default;

IBetPanelTable* TableBetView::betTable()
{
    if (!_betTable)
        _betTable =
            std::make_unique<TableBetSource>(_table, [this](const std::u16string& text) { _dialogs.showToast(text); });
    return _betTable.get();
}

GameBetPanel* TableBetView::panel() const
{
    return _table.betPanel();
}

void TableBetView::setBetStage(uint8_t stage)
{
    if (panel()) panel()->setStage(stage);
}

void TableBetView::resetBetPanel()
{
    if (panel()) panel()->resetBets();
}

void TableBetView::tickBetPanel()
{
    if (panel()) panel()->onTick();
}

void TableBetView::addBetStake(const BetStake& stake)
{
    if (panel()) panel()->updateBetTotals(stake);
}

bool TableBetView::isBetPanelOpen() const
{
    return _table.openedPanel() == tablescreen::TablePanel::Bet;
}

void TableBetView::showBetBadge()
{
    if (cocos2d::Sprite* flag = _table.betNoticeFlag()) flag->setVisible(true);
}
