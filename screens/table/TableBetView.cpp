// The window's side of betting: the panel's calls from the model, the
// notice badge, and the model's betting as the panel reads it.

#include "screens/table/TableBetView.h"

#include "engine/2d/Sprite.h"
#include "screens/table/BetStake.h"
#include "screens/table/GameBetPanel.h"
#include "screens/table/TableLayer.h"
#include "screens/table/TablePanels.h"

TableBetView::TableBetView(TableLayer& table) : _table(table)
{
}

TableBetView::~TableBetView() = default;

IBetPanelTable* TableBetView::betTable()
{
    return &_table.model().bets();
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
