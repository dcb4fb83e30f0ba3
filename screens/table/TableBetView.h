#pragma once
// The table window's betting panel as its model drives it, and the table as
// the panel reads it. The panel and its badge are the screen's; before the
// screen is built the calls do nothing.

#include "screens/table/ITableBetView.h"

#include <memory>

class GameBetPanel;
class IBetPanelTable;
class ITableDialogs;
class TableLayer;

class TableBetView final : public ITableBetView {
public:
    TableBetView(TableLayer& table, ITableDialogs& dialogs);
    ~TableBetView() override;

    void setBetStage(uint8_t stage) override;
    void resetBetPanel() override;
    void tickBetPanel() override;
    void addBetStake(const BetStake& stake) override;
    bool isBetPanelOpen() const override;
    void showBetBadge() override;

    // The table and player as the panel reads them, made on first use.
    IBetPanelTable* betTable();

private:
    GameBetPanel* panel() const;

    TableLayer& _table;
    ITableDialogs& _dialogs;
    std::unique_ptr<IBetPanelTable> _betTable;
};
