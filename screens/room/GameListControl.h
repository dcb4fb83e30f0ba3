#pragma once
// The table list's rows: one 960-wide row per table (80 high, 160 for
// four-player tables) showing the mode, the status, the table and its
// chairs with the seated players, the lock and the user count. The entries
// and their order live in the room's GameListModel; this draws them.
//
// A built row is a light item of the row's size (the entry's `row`); the
// widgets that draw it are lent to the rows in view and taken back when a
// row leaves it, so a list the player paged far down keeps about a
// screenful of them.

#include "engine/base/Ref.h"
#include "session/GameListModel.h"
#include "widgets/ListControlBase.h"

#include <functional>
#include <new>
#include <vector>

namespace cocos2d::ui {
class Layout;
class Widget;
} // namespace cocos2d::ui

class GameListControl : public ListControlBase, public IGameListView {
public:
    static constexpr float kRowWidth = 960;
    static constexpr float kRowHeight = 80;

    static GameListControl* create(GameListModel& model)
    {
        auto* list = new (std::nothrow) GameListControl(model);
        if (list && list->init()) {
            list->autorelease();
            return list;
        }
        delete list;
        return nullptr;
    }
    ~GameListControl() override;
    // The room goes before its children: its model must not be touched after.
    void detachModel();

    // A touch ended on a table button (chair 0xFFFF) or a chair button.
    std::function<void(uint16_t tableId, uint16_t chair)> onTableClicked;

    GameListModel& model() { return _model; }

    void buildRow(tagGameListItem& item) override;
    void refreshRow(tagGameListItem& item) override;
    void relayoutRows() override { requestDoLayout(); }
    void removeAllRows() override;

    // The widgets drawing the entry's row while it is in view, else null.
    static cocos2d::ui::Layout* rowWidgets(const tagGameListItem& item);
    // Row widgets made so far (lent out and spare).
    size_t rowWidgetsMade() const { return _rowWidgetsMade; }
    // Spare row widgets for the rows a view of this height shows, made with
    // the screen so the frame that fills the room has them.
    void prepareRowWidgets(float viewHeight);

protected:
    void onItemsShown(ssize_t begin, ssize_t end) override;

private:
    explicit GameListControl(GameListModel& model) : _model(model) { _model.setView(this); }
    cocos2d::ui::Layout* makeRowWidgets();
    void lendRowWidgets(cocos2d::ui::Widget* row);
    void takeRowWidgetsBack(cocos2d::ui::Widget* row);
    // A new row and a redrawn one differ in the pictures of unusual statuses.
    void drawRow(tagGameListItem& item, bool newRow);
    void drawWidgets(cocos2d::ui::Layout* widgets, const tagGameListItem& item, bool newRow);
    void onCellTouched(cocos2d::Ref* sender, int event, bool chair);

    GameListModel& _model;
    bool _modelAlive = true;
    std::vector<cocos2d::ui::Layout*> _spareWidgets; // retained
    std::vector<cocos2d::ui::Widget*> _lentTo; // rows holding widgets
    size_t _rowWidgetsMade = 0;
};
