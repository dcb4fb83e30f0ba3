#pragma once
// The table window's betting panel as its model drives it; the panel reads
// the model's betting. The panel and its badge are the screen's; before the
// screen is built the calls do nothing.

#include "screens/table/ITableBetView.h"

class GameBetPanel;
class IBetPanelTable;
class TableLayer;

class TableBetView final : public ITableBetView {
public:
    explicit TableBetView(TableLayer& table);
    ~TableBetView() override;

    void setBetStage(uint8_t stage) override;
    void resetBetPanel() override;
    void tickBetPanel() override;
    void addBetStake(const BetStake& stake) override;
    bool isBetPanelOpen() const override;
    void showBetBadge() override;

    // The model's betting, as the panel reads it.
    IBetPanelTable* betTable();

private:
    GameBetPanel* panel() const;

    TableLayer& _table;
};
