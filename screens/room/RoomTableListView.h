#pragma once
// The room's table list on screen: its head, the rows (GameListControl, a
// view of the session's GameListModel), the upright slider and the end
// button in the room's table area, the list's paging by bounce, wheel and
// end button, the clicks on its rows, and what table states do to it. The
// tables themselves are the room session's; this part shows them.
//
// The hooks tests watch are virtual.

#include "screens/room/RoomScreenRules.h"

#include <cstdint>

namespace cocos2d {
class Node;
namespace ui {
class Button;
class Slider;
} // namespace ui
} // namespace cocos2d
class GameListControl;
class RoomLayer;

class RoomTableListView {
public:
    // The resort's frames on the director's scheduler, with the view as target.
    static constexpr const char* kResortKey = "table resort";

    explicit RoomTableListView(RoomLayer& room) : _room(room) {}
    virtual ~RoomTableListView();
    RoomTableListView(const RoomTableListView&) = delete;
    RoomTableListView& operator=(const RoomTableListView&) = delete;

    // Builds the head, the list (rows built before the screen are drawn
    // now), the slider and the end button into the room's table area;
    // `height` is the screen's in layout units.
    void build(cocos2d::Node* area, float height);
    // The room goes before its children: the list lets go of the model.
    void detachFromModel();

    // The kind-dependent areas: the table list and the quick-join button.
    bool isTableListShown() const { return _tableListShown; }
    void setTableListShown(bool shown) { _tableListShown = shown; }
    bool isQuickJoinShown() const { return _quickJoinShown; }
    void setQuickJoinShown(bool shown) { _quickJoinShown = shown; }

    GameListControl* getGameList() const { return _gameList; }
    cocos2d::ui::Slider* getTableSlider() const { return _tableSlider; }
    cocos2d::ui::Button* getEndButton() const { return _endButton; }

    // The wheel over the room (SDL wheel steps of +-1): the user list while
    // its panel is shown, else the table list; nothing behind a window.
    void onListScrolled(float wheel);
    // A finished selection of a table-list row.
    void onTableRowSelected(int row);
    // A bounce at the table list's bottom, and its end button.
    void onTableListBounce();
    void onTableListEndButton();

    // ---- table states ----
    // Main 4 apart from the voice seats: the table states and the rule
    // block into the session; the rows follow the model.
    void onTableStatusMessage(uint16_t sub, const uint8_t* body, uint16_t size);
    // The configuration's tables (none in pairing rooms), leaving, and the
    // timer's resort (started here, it goes on in the room's frames).
    virtual void initTables(uint16_t tableCount, uint16_t chairsPerTable);
    virtual void clearTableList();
    virtual void resortTableList();

private:
    void setTableListPercent(int percent);
    // A frame's share of the resort under way; the frames stop calling once it is done.
    void continueResort();

    RoomLayer& _room;
    GameListControl* _gameList = nullptr;
    cocos2d::ui::Slider* _tableSlider = nullptr;
    cocos2d::ui::Button* _endButton = nullptr;
    room::ListPager _tablePager;
    bool _tableListShown = true;
    bool _quickJoinShown = true;
    bool _resortScheduled = false;
};
