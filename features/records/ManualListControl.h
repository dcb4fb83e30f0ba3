#pragma once
// The online record list: one 520 x 75 row per record of a list reply, in
// the order received, each a nine-slice button (alternating by the rows
// since the last clear) with the players' names, the date and the result
// picture. Rows are added and cleared under the list mutex by the panel.

#include "common/CDArray.h"
#include "engine/base/Ref.h"
#include "features/records/ManualRecords.h"
#include "widgets/ListControlBase.h"

#include <functional>
#include <new>

class ManualListControl : public ListControlBase {
public:
    static constexpr float kRowWidth = 520;
    static constexpr float kRowHeight = 75;

    CREATE_FUNC(ManualListControl)
    ~ManualListControl() override;

    // Copies the record and appends its row.
    void addItem(const tagManualListItem& item);
    // Frees the copies and empties the rows; the row counter starts again.
    void clear();

    int getItemCount() const { return _items.GetSize(); }
    // Null outside 0 .. count - 1.
    const tagManualListItem* getItem(int index) const;

    // A touch ending on a row.
    std::function<void(int row)> onRowPicked;

private:
    CDArray<tagManualListItem*, tagManualListItem*> _items;
};
