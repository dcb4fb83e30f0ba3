#pragma once
// A list of achievement titles: one 1000 x 80 row per title with its
// picture, its kind and how it is obtained. Limited-time rows may show the
// days they have left.

#include "features/profile/TitleRules.h"
#include "widgets/ListControlBase.h"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

class TitleListControl : public ListControlBase {
public:
    static constexpr float kRowWidth = 1000;
    static constexpr float kRowHeight = 80;

    CREATE_FUNC(TitleListControl)

    // Keeps a copy and appends its row.
    void addItem(const tagTitleInfo& title);
    // Deletes every title and row and restarts the row counter.
    void removeAllItems();
    // On the first row of that title; nothing when the title is not listed.
    void setRemainDays(uint8_t titleId, uint16_t days);
    // Null outside the rows.
    const tagTitleInfo* getItemData(int row) const;
    int getItemCount() const { return int(_titles.size()); }

private:
    std::vector<std::unique_ptr<tagTitleInfo>> _titles;
};
