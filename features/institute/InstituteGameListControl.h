#pragma once
// The collective games, one 560 x 180 row each: both sects with their logos,
// participants and state stones, the result badge, the side to move, the
// time left of the open move and, in the own sect's running game on the own
// side's turn, the hidden button "出谋划策" that shows on the selected row.

#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"
#include "features/institute/IInstituteGameListController.h"
#include "features/institute/InstituteRecords.h"
#include "widgets/ItemListControl.h"

#include <cstdint>
#include <new>

class InstituteGameListControl : public ItemListControl<tagInstituteGameItem> {
public:
    static constexpr float kRowWidth = 560;
    static constexpr float kRowHeight = 180;

    CREATE_FUNC(InstituteGameListControl)

    void setController(IInstituteGameListController* controller) { _controller = controller; }

    // ownGame: the player's sect plays it, on ownSide (0 black, 1 white).
    void addItem(const tagInstituteGameItem& game, bool ownGame, int ownSide);
    void clearGames() { clearItemsLocked(); }
    // The row's background disabled and its play button shown, every other
    // row back to normal; nothing for a row that does not exist.
    void selectRow(int row);
    void resetSelection();
    // Every running row shows the same time; the others are empty.
    void updateTimeLeft(uint16_t seconds);

    void onRowButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);

private:
    void showRowState(int row, bool selected);

    IInstituteGameListController* _controller = nullptr;
};
