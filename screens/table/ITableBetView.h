#pragma once
// The table's betting panel as its model drives it.

#include <cstdint>

struct BetStake;

class ITableBetView {
public:
    virtual ~ITableBetView() = default;

    virtual void setBetStage(uint8_t stage) = 0;
    virtual void resetBetPanel() = 0;
    virtual void tickBetPanel() = 0;
    // A stake the server reported, with its stage's new totals.
    virtual void addBetStake(const BetStake& stake) = 0;
    virtual bool isBetPanelOpen() const = 0;
    // The notice badge on the bet button.
    virtual void showBetBadge() = 0;
};
