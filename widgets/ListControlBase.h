#pragma once
// Base of every list control: a list view with a mutex, a running row
// counter (rows added since the last clear; subclasses alternate their row
// pictures by its parity) and the selected row (-1 for none). The item
// records live in ItemListControl. Lists filled from message handlers and
// timers hold listMutex for the whole of each add, update, remove and clear;
// the others never take it. The mutex is not recursive.

#include "engine/ui/UIListView.h"

#include <mutex>
#include <string>

namespace cocos2d {
namespace ui {
class Layout;
class Slider;
} // namespace ui
} // namespace cocos2d

class ListControlBase : public cocos2d::ui::ListView {
public:
    static constexpr int kNoSelection = -1;

    // Vertical scroll position 0 (top) .. 100 (bottom); 0 when the content
    // is no taller than the list.
    int getScrollPercent() const;
    // Lays the rows out and scrolls to that percent; the list's slider, when
    // given, shows it too. Nothing for a negative percent.
    void scrollToPercent(int percent, cocos2d::ui::Slider* slider);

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

    // A row of that size with its background button stretched across it,
    // named "Button" as selectRow looks for; pressed it shows the deep picture.
    static cocos2d::ui::Layout* createRow(const cocos2d::Size& size, const std::string& background);
    // The next row's background: the two stripes take turns by the row counter.
    const char* stripeBackground() const { return rowCounter % 2 == 0 ? "scale9_button1.png" : "scale9_button2.png"; }

    std::mutex listMutex;
    int rowCounter = 0;
    int selectedRow = kNoSelection;
};
