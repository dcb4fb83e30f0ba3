#pragma once
// The stakes placed on one outcome in one betting stage: a row per stake
// with the bettor's nickname and the amount, "***" in place of the amounts
// while the list is masked. The betting panel owns six of them. UI thread
// only; no lock taken.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "widgets/ItemListControl.h"

#include <cstdint>
#include <new>
#include <string>

struct tagUserBetsItem {
    char16_t nickname[11];
    uint16_t unused;
    int32_t amount;
};
static_assert(sizeof(tagUserBetsItem) == 28, "a stake row is 28 bytes");

class BetListControl : public ItemListControl<tagUserBetsItem> {
public:
    static constexpr float kRowWidth = 200;
    static constexpr float kRowHeight = 60;

    CREATE_FUNC(BetListControl)

    // Appends a copy of the record and its row.
    void addItem(const tagUserBetsItem& record);
    // Rewrites the stake text of every row.
    void setMasked(bool masked);
    void setTextColor(const cocos2d::Color3B& colour) { _textColour = colour; }
    // The stake text of a row ("" for no such row).
    std::string stakeText(int row) const;

private:
    std::string amountText(int32_t amount) const;

    cocos2d::Color3B _textColour = cocos2d::Color3B::WHITE;
    bool _masked = true;
};
