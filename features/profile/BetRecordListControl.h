#pragma once
// The player's past stakes in the message box: per stake the two sides, the
// result, a marker of success, failure or cancel under what the stake was
// on, the stake and the net gain. The row's content is worked out by
// BetRecordRow apart from the widgets. UI thread only; the message panel
// holds the list's mutex around its calls.

#include "engine/base/Ref.h"
#include "features/profile/MessageRecords.h"
#include "widgets/ItemListControl.h"

#include <cstdint>
#include <new>
#include <string>

struct BetRecordRow {
    std::u16string leftName, rightName, thirdText;
    const char* resultPicture = nullptr;
    const char* markerPicture = nullptr;
    // Row coordinates; an option outside 0..2 leaves both at the origin.
    float markerX = 0, markerY = 0;
    float stakeX = 0, stakeY = 0;
    uint32_t stake = 0;
    int32_t gain = 0; // payout - stake
    bool gainIsLoss = false; // drawn red, else green

    static BetRecordRow of(const tagGameBetRecordItem& record, float rowHeight);
};

class BetRecordListControl : public ItemListControl<tagGameBetRecordItem> {
public:
    static constexpr float kRowWidth = 700;
    static constexpr float kRowHeight = 150;

    CREATE_FUNC(BetRecordListControl)

    // Appends a copy of the record and its row.
    void addItem(const tagGameBetRecordItem& record);
};
