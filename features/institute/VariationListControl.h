#pragma once
// The proposals of one move, one 580 x 60 row each: the point (or "放弃一手",
// or "其他" for the rest), a bar against the leading proposal and the share.

#include "engine/base/Ref.h"
#include "features/institute/InstituteRecords.h"
#include "widgets/ItemListControl.h"

#include <new>

class VariationListControl : public ItemListControl<tagVariationInfo> {
public:
    static constexpr float kRowWidth = 580;
    static constexpr float kRowHeight = 60;

    CREATE_FUNC(VariationListControl)

    void addItem(const tagVariationInfo& row);
    void clearRows() { clearItemsLocked(); }
};
