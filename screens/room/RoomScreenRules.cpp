/*
 * Holds the room screen's pure decisions, with no widgets involved. decideRowClick and
 * quickJoinMode map their inputs to an outcome. ListPager drives paging through its two callbacks,
 * either of which may be unset, and counts zero when it is.
 */
#include "screens/room/RoomScreenRules.h"

#include "common/IClientUserItem.h"
#include "session/GameListModel.h"

#include <algorithm>

namespace room {

RowClick decideRowClick(bool sidePanelShown, bool panelMoving, const tagGameListItem* item,
                        const IClientUserItem* ownUser)
{
    // The panel check comes first, so with a panel shown even a click on an empty row closes it.
    if (sidePanelShown) return RowClick::ClosePanel;
    if (panelMoving || !item) return RowClick::Nothing;
    const uint8_t status = item->displayedState.status;
    // The status is checked before the seats, so a playing table is watched even when the own user
    // sits at it.
    if (status == 1 || status == 3) return RowClick::Watch;
    if (ownUser &&
        std::find(std::begin(item->view.chairUsers), std::end(item->view.chairUsers), ownUser) !=
            std::end(item->view.chairUsers))
        return RowClick::Open;
    return RowClick::Nothing;
}

int quickJoinMode(uint16_t roomKind, uint16_t serverKind)
{
    if (roomKind == 1 || roomKind == 2 || roomKind == 6) return -1;
    return serverKind == 4 ? 7 : 127;
}

int ListPager::load()
{
    const int before = builtRows ? builtRows() : 0;
    const int built = buildMore ? buildMore(kRowsPerLoad) : 0;
    if (built <= 0) return -1;
    // An example: 40 rows before and 20 built gives 40 × 100 / 60 = 66.
    return before * 100 / (built + before);
}

int ListPager::onReachedEnd(int64_t now)
{
    // With the last load at 10, a call at 11 is refused and one at 12 loads. The time is recorded
    // even when nothing was built.
    if (now <= _lastLoad + 1) return -1;
    const int percent = load();
    _lastLoad = now;
    return percent;
}

int ListPager::onWheel(float value, int sliderPercent)
{
    if (value > kWheelThreshold) {
        const int percent = load();
        // When nothing more could be built, the slider still moves 20 down, capped at 100: 90
        // becomes 100.
        return percent >= 0 ? percent : std::min(100, sliderPercent + kWheelStep);
    }
    if (value < -kWheelThreshold) return std::max(0, sliderPercent - kWheelStep);
    return -1;
}

int ListPager::onEndButton()
{
    const int built = buildMore ? buildMore(kRowsPerLoad) : 0;
    // This builds one batch only and jumps to 100 whenever at least one row came.
    return built > 0 ? 100 : -1;
}

} // namespace room
