#pragma once
// A scroll view whose children are items stacked from the top (vertical) or
// from the left (horizontal), with an optional margin between them. The
// layout runs lazily before drawing, also when an item changed its size.
// A press on an item, or on any widget inside it, selects it: START on the
// press and END on the release, but no END when the touch became a scroll.
// While the list clips, items wholly outside the view are not visited, so a
// frame costs what the items in view cost however many the list holds; the
// items' sizes are checked only after one of them changed.

#include "engine/base/Ref.h"
#include "engine/ui/UIScrollView.h"

#include <functional>
#include <new>
#include <vector>

namespace cocos2d {
namespace ui {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1 };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    CREATE_FUNC(ListView)

    void pushBackCustomItem(Widget* item);
    // index past the end appends.
    void insertCustomItem(Widget* item, ssize_t index);
    void removeLastItem();
    void removeItem(ssize_t index);
    void removeAllItems();
    // Null when out of range.
    Widget* getItem(ssize_t index) const;
    Vector<Widget*>& getItems() { return _items; }
    const Vector<Widget*>& getItems() const { return _items; }
    // -1 when the widget is not an item.
    ssize_t getIndex(Widget* item) const;
    ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }
    // The items the last visit drew: [first, end) of getItems().
    ssize_t getShownBegin() const { return _shownBegin; }
    ssize_t getShownEnd() const { return _shownEnd; }

    // Cross-axis placement: LEFT/RIGHT/CENTER_HORIZONTAL for vertical lists,
    // TOP/BOTTOM/CENTER_VERTICAL for horizontal ones; others mean left / top.
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }

    void setDirection(Direction direction) override;

    void addEventListener(const ccListViewCallback& callback) { _listViewCallback = callback; }
    using ScrollView::addEventListener;

    // Widgets added as children become items too.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void doLayout() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    std::string getDescription() const override;

    // Items looked at for a change of size since the list was made.
    unsigned long long getItemSizeChecks() const { return _itemSizeChecks; }

    ListView();
    ~ListView() override;

protected:
    bool init() override;
    // The inner container visits only the items in view (see ItemContainer).
    void initRenderer() override;
    void selectedItemEvent(TouchEventType event);
    // The item that holds node (or is node), or null.
    Widget* itemOf(Node* node) const;
    Widget* itemAt(const Vec2& worldPoint) const;
    // Whether an item's size or scale changed since the last layout.
    bool itemsResized();
    void onWatchedChildChanged(Node* child) override;
    void addItemChild(Node* child);
    // Culls the items outside the view and lets in those inside.
    void updateShownItems();
    // Told at every visit, before drawing, which items are in view: a list
    // that lends row widgets to the items in view takes them back here.
    virtual void onItemsShown(ssize_t begin, ssize_t end) {}

    Vector<Widget*> _items;
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    float _itemsMargin = 0;
    ssize_t _curSelectedIndex = -1;
    ccListViewCallback _listViewCallback;

    std::vector<Size> _laidOutSizes; // item sizes (scaled) of the last layout
    std::vector<float> _laidOutStarts; // their bottom (vertical) or left edges in the inner container
    // Items outside [_shownBegin, _shownEnd) are culled; while the flags are
    // stale (the items changed) the next visit sets every one.
    ssize_t _shownBegin = 0, _shownEnd = 0;
    bool _shownFlagsStale = true;
    bool _ownSelectionPending = false; // a press on an item area the list took itself
    class ItemContainer;
    ItemContainer* _itemContainer = nullptr; // the inner container
    bool _itemChanged = true; // a child of the inner container changed size or left
    unsigned long long _itemSizeChecks = 0;
};

} // namespace ui
} // namespace cocos2d
