#pragma once
// One ranking, a 740 x 64 row per player: rank (a medal for the first
// three), avatar in its member frame, nickname, society, the ranking's value
// and, at the right, the dan picture of the score rankings or a top-ten
// title badge. The player's own row stands out.

#include "features/competitions/RankRecords.h"
#include "widgets/ListControlBase.h"

#include <cstdint>
#include <new>
#include <vector>

class UserRankListControl : public ListControlBase {
public:
    static constexpr float kRowWidth = 740;
    static constexpr float kRowHeight = 64;

    CREATE_FUNC(UserRankListControl)

    void addItem(const tagUserRankItem& item);
    // Every row gone, the counter back at 0.
    void clearItems();
    // Every row of that user shows his face when cached, else his own stock picture.
    void updateAvatar(uint32_t userId, uint32_t unused, uint32_t version);

    int getItemCount() const { return int(_rows.size()); }
    const tagUserRankItem* getItem(int index) const
    {
        return index >= 0 && index < int(_rows.size()) ? &_rows[size_t(index)] : nullptr;
    }
    // The ranking on show; rows take their value and pictures from it.
    uint8_t rankType = ranking::kNoType;

private:
    std::vector<tagUserRankItem> _rows;
};
