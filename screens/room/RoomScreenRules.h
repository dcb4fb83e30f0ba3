#pragma once
// The room screen's decisions, apart from its widgets: what a click on a
// table row does, what the quick-join button asks for, and the paging of the
// lazily built lists (20 rows per load) by bounce, wheel and end button.

#include <cstdint>
#include <functional>

class IClientUserItem;
struct tagGameListItem;

namespace room {

enum class RowClick { Nothing, ClosePanel, Watch, Open };

// A finished selection of a table row. With a side panel shown it only
// closes the panel; a table playing (1) or over (3) is watched from chair 0;
// a table the own user sits at is opened.
RowClick decideRowClick(bool sidePanelShown, bool panelMoving, const tagGameListItem* item,
                        const IClientUserItem* ownUser);

// The table mode quick join asks for, or -1 when the button does nothing
// (room kinds 1, 2 and 6).
int quickJoinMode(uint16_t roomKind, uint16_t serverKind);

// One list's paging. `buildMore(n)` builds up to n more rows and answers how
// many it built; `builtRows()` counts the rows built so far. Operations
// answer the percent the list jumps to and the slider takes, or -1 for no
// change.
class ListPager {
public:
    static constexpr int kRowsPerLoad = 20;
    static constexpr int kWheelStep = 20;
    static constexpr float kWheelThreshold = 0.99f;

    std::function<int(int)> buildMore;
    std::function<int()> builtRows;

    // Bounce (table list) or scrolled to the bottom (user list): loads at
    // most once per "now > last load + 1" seconds.
    int onReachedEnd(int64_t now);
    // Wheel down (> 0.99) loads more or moves the slider 20 down; wheel up
    // (< -0.99) moves it 20 up; anything else nothing. 0..100.
    int onWheel(float value, int sliderPercent);
    // The end button: 100 when at least one row was built.
    int onEndButton();
    int64_t lastLoad() const { return _lastLoad; }

private:
    // c x 100 / (n + c): the former bottom row stays in view. -1 when n = 0.
    int load();
    int64_t _lastLoad = 0;
};

} // namespace room
