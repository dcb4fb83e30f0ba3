#pragma once
// The table list's rows: one 960-wide row per table (80 high, 160 for
// four-player tables) showing the mode, the status, the table and its
// chairs with the seated players, the lock and the user count. The entries
// and their order live in the room's GameListModel; this draws them.

#include "engine/base/Ref.h"
#include "session/GameListModel.h"
#include "widgets/ListControlBase.h"

#include <functional>
#include <new>

namespace cocos2d::ui {
class Layout;
}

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
    ~GameListControl() override
    {
        if (_modelAlive) _model.setView(nullptr);
    }
    // The room goes before its children: its model must not be touched after.
    void detachModel() { _modelAlive = false; }

    // A touch ended on a table button (chair 0xFFFF) or a chair button.
    std::function<void(uint16_t tableId, uint16_t chair)> onTableClicked;

    GameListModel& model() { return _model; }

    void buildRow(tagGameListItem& item) override;
    void refreshRow(tagGameListItem& item) override;
    void relayoutRows() override { requestDoLayout(); }
    void removeAllRows() override;

private:
    explicit GameListControl(GameListModel& model) : _model(model) { _model.setView(this); }
    // A new row and a redrawn one differ in the pictures of unusual statuses.
    void drawRow(tagGameListItem& item, bool newRow);
    void onCellTouched(cocos2d::Ref* sender, int event, bool chair);

    GameListModel& _model;
    bool _modelAlive = true;
};
