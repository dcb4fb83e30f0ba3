// The window's side of betting: the panel's calls from the model, the
// notice badge, and the model's betting as the panel reads it.

#include "engine/2d/Sprite.h"
#include "screens/table/GameBetPanel.h"
#include "screens/table/TableLayer.h"
#include "screens/table/TablePanels.h"

IBetPanelTable* TableLayer::betTable()
{
    return &_model->bets();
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
