#pragma once
// Base of every list control: a list view with a mutex, a running row
// counter (rows added since the last clear; subclasses alternate their row
// pictures by its parity) and the selected row (-1 for none). The item
// records live in ItemListControl. Lists filled from message handlers and
// timers hold listMutex for the whole of each add, update, remove and clear;
// the others never take it. The mutex is not recursive.

#include "engine/ui/UIListView.h"

#include <mutex>

class ListControlBase : public cocos2d::ui::ListView {
public:
    static constexpr int kNoSelection = -1;

    // Vertical scroll position 0 (top) .. 100 (bottom); 0 when the content
    // is no taller than the list.
    int getScrollPercent() const;

    // Disables the "Button" child of that row (the selected look) and enables
    // every other row's; nothing for a row that does not exist.
    void selectRow(int row);
    // Enables every row's "Button" child.
    void clearSelection();
    int getSelectedRow() const { return selectedRow; }

    int getRowCounter() const { return rowCounter; }
    std::mutex& getListMutex() { return listMutex; }

protected:
    bool init() override;

    std::mutex listMutex;
    int rowCounter = 0;
    int selectedRow = kNoSelection;
};
