// The room's table list (see RoomTableListView.h): built into the table
// area, paged by bounce, wheel and end button, its rows clicked, and fed the
// table states.

#include "screens/room/RoomTableListView.h"

#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISlider.h"
#include "screens/room/GameListControl.h"
#include "screens/room/RoomLayer.h"
#include "widgets/WidgetParts.h"

#include <utility>

using cocos2d::Color4B;
using cocos2d::Label;
using cocos2d::Ref;
using cocos2d::Size;
using cocos2d::Sprite;
using cocos2d::Vec2;
using cocos2d::ui::Button;
using cocos2d::ui::ListView;
using cocos2d::ui::ScrollView;
using cocos2d::ui::Slider;
using cocos2d::ui::Widget;

namespace {

constexpr uint16_t kTableListButtonSound = 8; // every room button, before it acts
// The table brown reads at 2.5:1 on the list head's brown: a pale rim
// carries it.
const Color4B kListHeadColor(108, 49, 10, 255);
const Color4B kListHeadRim(255, 246, 224, 255);

} // namespace

// The scheduled callback captures this, so it is removed only if it was scheduled.
RoomTableListView::~RoomTableListView()
{
    if (_resortScheduled) cocos2d::Director::getInstance()->getScheduler()->unschedule(kResortKey, this);
}

// Sizes follow the area's height. With h = 700, the backing is 660 high, the list 560 and the
// slider 440 long.
void RoomTableListView::build(cocos2d::Node* area, float height)
{
    const float h = height;
    GameListModel& tables = _room.session().tables();
    auto* areaBacking = createFrameScale9("scale9_panel_bg3.png");
    areaBacking->setContentSize(Size(1000, h - 40));
    areaBacking->setAnchorPoint(Vec2(0, 0));
    areaBacking->setPosition(Vec2(20, 10));
    area->addChild(areaBacking);
    auto* head = createFrameScale9("scale9_list_head.png");
    head->setContentSize(Size(956, 60));
    head->setAnchorPoint(Vec2(0, 1));
    head->setPosition(Vec2(42, h - 48));
    area->addChild(head);
    // The head's column titles and their x positions. The split lines at 83 and 183 fall between
    // them.
    const std::pair<const char*, float> columns[] = {{"桌号", 33}, {"状态", 133}, {"对局", 548}};
    for (const auto& [text, x] : columns) {
        Label* label = createWidgetLabel(text, 24);
        label->setTextColor(kListHeadColor);
        label->enableOutline(kListHeadRim, 2);
        label->setPosition(Vec2(x, 30));
        head->addChild(label);
    }
    for (float x : {83.f, 183.f}) {
        Sprite* split = createFrameSprite("split_line_v.png");
        split->setPosition(Vec2(x, 30));
        head->addChild(split);
    }
    const float listHeight = h - 140;
    _gameList = GameListControl::create(tables);
    _gameList->setContentSize(Size(GameListControl::kRowWidth, listHeight));
    _gameList->setAnchorPoint(Vec2(0, 0));
    _gameList->setPosition(Vec2(40, 30));
    // Taps on a table or chair go to the seating view. Row selections take the path below.
    _gameList->onTableClicked = [this](uint16_t table, uint16_t chair) {
        _room.seatingView().onTableClicked(table, chair);
    };
    _gameList->addEventListener([this](Ref*, ListView::EventType type) {
        // A selection acts when it ends, or on any event while a side panel is shown, so that tap
        // closes the panel.
        if (type == ListView::EventType::ON_SELECTED_ITEM_END || _room.getShownPanel() != 0)
            onTableRowSelected(int(_gameList->getCurSelectedIndex()));
    });
    // Scrolling keeps the slider in step, and a bounce at the bottom asks the pager for more rows.
    _gameList->ScrollView::addEventListener([this](Ref*, ScrollView::EventType type) {
        if (type == ScrollView::EventType::SCROLLING && _tableSlider)
            _tableSlider->setPercent(_gameList->getScrollPercent());
        if (type == ScrollView::EventType::BOUNCE_BOTTOM) onTableListBounce();
    });
    area->addChild(_gameList);
    _gameList->prepareRowWidgets(listHeight);
    // Rows built before the screen existed (the store fills from the
    // configuration on) are drawn now.
    tables.setView(_gameList);
    // Only rows the model has marked as built get a widget.
    for (size_t i = 0; i < tables.size(); ++i)
        if (tables.at(i).rowBuilt) _gameList->buildRow(tables.at(i));

    _tableSlider = Slider::create(getFrameName("slider_track.png"), getFrameName("slider_ball.png"),
                                  Widget::TextureResType::PLIST);
    _tableSlider->loadProgressBarTexture(getFrameName("slider_progress.png"), Widget::TextureResType::PLIST);
    _tableSlider->setScale9Enabled(true);
    _tableSlider->setContentSize(Size(listHeight - 120, 12));
    // The rotation turns the slider vertical beside the list, 120 shorter than it.
    _tableSlider->setRotation(90);
    _tableSlider->setPosition(Vec2(1050, h / 2 - 30));
    _tableSlider->addEventListener([this](Ref*, Slider::EventType type) {
        if (type == Slider::EventType::ON_PERCENTAGE_CHANGED)
            _gameList->jumpToPercentVertical(_tableSlider->getPercent());
    });
    area->addChild(_tableSlider);
    _endButton = Button::create(getFrameName("to.png"), "", "", Widget::TextureResType::PLIST);
    // The negative zoom scale makes the button shrink slightly when pressed.
    _endButton->setZoomScale(-0.1f);
    _endButton->setScale(0.75f);
    _endButton->setRotation(90);
    _endButton->setPosition(Vec2(1050, h / 2 - 320));
    _endButton->addClickEventListener([this](Ref*) {
        _room.playSound(kTableListButtonSound);
        onTableListEndButton();
    });
    area->addChild(_endButton);

    // The pager callbacks are set last. They go through the session on each call.
    _tablePager.builtRows = [this] { return _room.session().tables().builtRows(); };
    _tablePager.buildMore = [this](int n) { return _room.session().tables().buildRows(n); };
}

void RoomTableListView::detachFromModel()
{
    // Does nothing if build never ran. Otherwise the model stops sending rows to a control that is
    // going away.
    if (!_gameList) return;
    _gameList->detachModel();
    _room.session().tables().setView(nullptr);
}

// ---- paging and clicks ----

void RoomTableListView::onTableRowSelected(int row)
{
    RoomSession& session = _room.session();
    // The row may map to no item. decideRowClick then answers Nothing unless a panel is shown.
    tagGameListItem* item = session.tables().itemAtRow(size_t(row));
    const room::RowClick click =
        room::decideRowClick(_room.getShownPanel() != 0, _room.isPanelMoving(), item, session.ownUserItem());
    switch (click) {
    case room::RowClick::ClosePanel: _room.showSidePanel(0); break;
    case room::RowClick::Watch: _room.lookOnTable(item->tableId, 0); break;
    case room::RowClick::Open: _room.tableWindows().openTable(item->tableId); break;
    case room::RowClick::Nothing: break;
    }
}

void RoomTableListView::setTableListPercent(int percent)
{
    // Every pager answer, including -1, is handed on with the slider for the control to apply.
    if (_gameList) _gameList->scrollToPercent(percent, _tableSlider);
}

void RoomTableListView::onTableListBounce()
{
    setTableListPercent(_tablePager.onReachedEnd(_room.now()));
}

void RoomTableListView::onTableListEndButton()
{
    setTableListPercent(_tablePager.onEndButton());
}

void RoomTableListView::onListScrolled(float wheel)
{
    // The wheel is ignored while a table window is active. With side panel 2 shown it goes to the
    // user list instead.
    if (_room.tableWindows().isTableWindowActive() || !_gameList) return;
    if (_room.getShownPanel() == 2) {
        _room.userListView().onWheel(wheel);
        return;
    }
    // Without a slider, the wheel step counts from 0.
    setTableListPercent(_tablePager.onWheel(wheel, _tableSlider ? _tableSlider->getPercent() : 0));
}

// ---- table states ----

void RoomTableListView::onTableStatusMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    // The session applies the state, and the model's view redraws the rows.
    _room.session().applyTableStatus(sub, body, size);
}

void RoomTableListView::initTables(uint16_t tableCount, uint16_t chairsPerTable)
{
    RoomSession& session = _room.session();
    // The room kind goes along with the counts to the model.
    session.tables().initTables(tableCount, chairsPerTable, session.roomKind());
}

void RoomTableListView::clearTableList()
{
    _room.session().tables().clear();
}

void RoomTableListView::resortTableList()
{
    GameListModel& tables = _room.session().tables();
    // A pending resort is started first. Only a resort that is running, and not already scheduled,
    // gets a callback.
    tables.startResortIfPending();
    if (!tables.isResorting() || _resortScheduled) return;
    // From the next frame on, a share of each, whether or not the room is in
    // the scene (the tables go on changing there too).
    cocos2d::Director::getInstance()->getScheduler()->schedule([this](float) { continueResort(); }, this, 0.f, false,
                                                               kResortKey);
    _resortScheduled = true;
}

void RoomTableListView::continueResort()
{
    // Each frame continues the resort. The callback is removed once it has finished, and the flag
    // is cleared so the next resort can schedule again.
    _room.session().continueTableResort();
    if (_room.session().tables().isResorting()) return;
    cocos2d::Director::getInstance()->getScheduler()->unschedule(kResortKey, this);
    _resortScheduled = false;
}
