/*
 * Lays out widget items in order in a scrolling inner container, from the top downward or from the
 * left, with gravity placing each item across the list and a margin between items. doLayout
 * records each item's scaled size and start. Each visit then uses these records to binary-search
 * the items inside a clipping view and marks the rest culled. The ItemContainer visits only that
 * range. Presses on items report the start and end of a selection to the listener, either from
 * events that child widgets pass up or from presses the list claims itself.
 */
#include "engine/ui/UIListView.h"

#include "engine/base/Touch.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {
namespace ui {

namespace {
// A press the list claimed itself loses its selection once the touch moves farther than this from
// where it started.
const float kOwnSelectionCancelDistance = 5.f;

// The absolute scale keeps a mirrored item's extent positive.
Size scaledSize(const Node* node)
{
    const Size& size = node->getContentSize();
    return Size(size.width * std::fabs(node->getScaleX()), size.height * std::fabs(node->getScaleY()));
}
} // namespace

// The inner container of a list: while every child is an item it visits
// the items in view alone, instead of stepping over every culled one (a
// list of 65,535 rows spent most of an idle frame doing that). Items do not
// overlap, so their order among themselves does not change what is drawn.
class ListView::ItemContainer : public Layout {
public:
    static ItemContainer* create(ListView* list)
    {
        auto* container = new (std::nothrow) ItemContainer();
        if (container && container->init()) {
            container->_list = list;
            container->autorelease();
            return container;
        }
        delete container;
        return nullptr;
    }
    // With _list cleared, visit falls back to the plain Layout visit and no longer reads the list.
    void forget() { _list = nullptr; }

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override
    {
        if (!_visible) return;
        // The full visit is used when there is no list, when clipping is on here, or when the
        // child count differs from the item count, so that no child which is not an item gets
        // skipped.
        if (!_list || _clippingEnabled || _list->_items.size() != _children.size()) {
            Layout::visit(renderer, parentTransform, parentFlags);
            return;
        }
        if (_doLayoutDirty) forceDoLayout();
        const uint32_t flags = processParentFlags(parentTransform, parentFlags);
        sortProtectedChildren();
        visitProtected(renderer, flags, true);
        draw(renderer, _modelViewTransform, flags);
        visitProtected(renderer, flags, false);
        // The range was computed for the item count at the last updateShownItems, so it is clamped
        // to the current count.
        const ssize_t end = std::min(_list->_shownEnd, _list->_items.ssize());
        for (ssize_t i = _list->_shownBegin; i < end; ++i) {
            Widget* item = _list->_items.at(size_t(i));
            countChildStep();
            if (!item->isCulled()) item->visit(renderer, _modelViewTransform, flags);
        }
    }

private:
    ListView* _list = nullptr;
};

ListView::ListView() = default;

ListView::~ListView()
{
    // Detaching the watcher stops later child changes from calling into a destroyed list.
    if (_innerContainer) _innerContainer->setChildWatcher(nullptr);
    if (_itemContainer) _itemContainer->forget();
}

void ListView::initRenderer()
{
    ScrollView::initRenderer();
    // The base's inner container is replaced by an ItemContainer at the same z order;
    // _itemContainer keeps the typed pointer that the destructor needs.
    const int z = _innerContainer->getLocalZOrder();
    removeProtectedChild(_innerContainer, true);
    _itemContainer = ItemContainer::create(this);
    _innerContainer = _itemContainer;
    _innerContainer->setPropagateTouchEvents(true);
    addProtectedChild(_innerContainer, z);
}

bool ListView::init()
{
    if (!ScrollView::init()) return false;
    setDirection(Direction::VERTICAL);
    // Child changes reported to onWatchedChildChanged set _itemChanged, which makes the next visit
    // check the item sizes.
    _innerContainer->setChildWatcher(this);
    return true;
}

void ListView::onWatchedChildChanged(Node*)
{
    _itemChanged = true;
}

// --- items -------------------------------------------------------------------------

void ListView::addItemChild(Node* child)
{
    // Any widget added as a child becomes an item, at most once; other nodes become children but
    // not items.
    _shownFlagsStale = true;
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        if (_items.getIndex(widget) < 0) _items.pushBack(widget);
    }
    requestDoLayout();
}

void ListView::pushBackCustomItem(Widget* item)
{
    // An item that already has a parent is refused.
    if (!item || item->getParent()) return;
    ScrollView::addChild(item);
    _items.pushBack(item);
    _shownFlagsStale = true;
    requestDoLayout();
}

void ListView::insertCustomItem(Widget* item, ssize_t index)
{
    if (!item || item->getParent()) return;
    ScrollView::addChild(item);
    _items.insert(size_t(std::max<ssize_t>(0, index)), item);
    _shownFlagsStale = true;
    requestDoLayout();
}

void ListView::removeLastItem()
{
    removeItem(_items.ssize() - 1);
}

void ListView::removeItem(ssize_t index)
{
    Widget* item = getItem(index);
    if (!item) return;
    removeChild(item, true);
}

void ListView::removeAllItems()
{
    removeAllChildren();
}

Widget* ListView::getItem(ssize_t index) const
{
    if (index < 0 || index >= _items.ssize()) return nullptr;
    return _items.at(size_t(index));
}

ssize_t ListView::getIndex(Widget* item) const
{
    return item ? _items.getIndex(item) : -1;
}

void ListView::setGravity(Gravity gravity)
{
    _gravity = gravity;
    requestDoLayout();
}

void ListView::setItemsMargin(float margin)
{
    _itemsMargin = margin;
    requestDoLayout();
}

void ListView::setDirection(Direction direction)
{
    // A list runs one way only.
    ScrollView::setDirection(direction == Direction::HORIZONTAL ? Direction::HORIZONTAL : Direction::VERTICAL);
    requestDoLayout();
}

void ListView::addChild(Node* child)
{
    ScrollView::addChild(child);
    addItemChild(child);
}

void ListView::addChild(Node* child, int localZOrder)
{
    ScrollView::addChild(child, localZOrder);
    addItemChild(child);
}

void ListView::addChild(Node* child, int localZOrder, int tag)
{
    ScrollView::addChild(child, localZOrder, tag);
    addItemChild(child);
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name)
{
    ScrollView::addChild(child, localZOrder, name);
    addItemChild(child);
}

void ListView::removeChild(Node* child, bool cleanup)
{
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        ssize_t index = _items.getIndex(widget);
        if (index >= 0) {
            _items.erase(size_t(index));
            _shownFlagsStale = true;
            // The selection follows its item: with item 3 selected, removing item 1 makes it 2,
            // and removing item 3 itself clears the selection.
            if (_curSelectedIndex == index)
                _curSelectedIndex = -1;
            else if (_curSelectedIndex > index)
                --_curSelectedIndex;
        }
    }
    ScrollView::removeChild(child, cleanup);
    requestDoLayout();
}

void ListView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup)
{
    _items.clear();
    _shownFlagsStale = true;
    _curSelectedIndex = -1;
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    requestDoLayout();
}

// --- layout -----------------------------------------------------------------------------

bool ListView::itemsResized()
{
    // A new layout is needed on a changed count, on an item that has left the container, or on a
    // scaled size that differs from the last layout.
    if (_laidOutSizes.size() != _items.size()) return true;
    for (size_t i = 0; i < _items.size(); ++i) {
        ++_itemSizeChecks;
        if (_items.at(i)->getParent() != _innerContainer) return true;
        if (!scaledSize(_items.at(i)).equals(_laidOutSizes[i])) return true;
    }
    return false;
}

void ListView::doLayout()
{
    _doLayoutDirty = false;
    _laidOutSizes.clear();
    _laidOutStarts.clear();
    // Items removed from the container behind the list's back are items no more.
    for (size_t i = _items.size(); i-- > 0;) {
        if (_items.at(i)->getParent() != _innerContainer) {
            _items.erase(i);
            _shownFlagsStale = true;
        }
    }
    const bool vertical = _direction != Direction::HORIZONTAL;
    float total = 0;
    for (Widget* item : _items) {
        Size size = scaledSize(item);
        _laidOutSizes.push_back(size);
        total += vertical ? size.height : size.width;
    }
    // Margins go only between items: heights 40, 50 and 60 with margin 10 give 170.
    if (!_items.empty()) total += _itemsMargin * float(_items.size() - 1);

    const Size& view = _contentSize;
    setInnerContainerSize(vertical ? Size(view.width, total) : Size(total, view.height));
    // Positions are computed from the size the container reports after the call, not from total.
    const Size inner = _innerContainer->getContentSize();

    // Example: with inner height 170 and the heights above, the bottoms are 130, 70 and 0. Under
    // CENTER_HORIZONTAL, an item 100 wide in a container 300 wide gets left 100.
    float cursor = vertical ? inner.height : 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        Widget* item = _items.at(i);
        const Size& size = _laidOutSizes[i];
        const Vec2& anchor = item->getAnchorPoint();
        float left, bottom;
        if (vertical) {
            bottom = cursor - size.height;
            cursor = bottom - _itemsMargin;
            switch (_gravity) {
            case Gravity::RIGHT: left = inner.width - size.width; break;
            case Gravity::CENTER_HORIZONTAL: left = (inner.width - size.width) / 2; break;
            default: left = 0; break;
            }
        } else {
            left = cursor;
            cursor = left + size.width + _itemsMargin;
            switch (_gravity) {
            case Gravity::BOTTOM: bottom = 0; break;
            case Gravity::CENTER_VERTICAL: bottom = (inner.height - size.height) / 2; break;
            default: bottom = inner.height - size.height; break;
            }
        }
        // setPosition places the anchor, so an anchor of (0.5, 0.5) on a 100×40 item at left 100
        // and bottom 130 gives (150, 150).
        item->setPosition(left + anchor.x * size.width, bottom + anchor.y * size.height);
        // updateShownItems reads these starts together with _laidOutSizes and expects one entry
        // per item.
        _laidOutStarts.push_back(vertical ? bottom : left);
    }
}

void ListView::updateShownItems()
{
    const ssize_t count = _items.ssize();
    ssize_t begin = 0, end = count;
    // Without clipping an item outside the view can still be seen.
    if (_clippingEnabled && _laidOutStarts.size() == size_t(count) && count > 0) {
        const bool vertical = _direction != Direction::HORIZONTAL;
        // The view's span in the inner container's space.
        const Vec2& at = _innerContainer->getPosition();
        // Negating the container's position gives the view's lower edge in the container's space.
        const float low = vertical ? -at.y : -at.x;
        const float high = low + (vertical ? _contentSize.height : _contentSize.width);
        auto start = [&](ssize_t i) { return _laidOutStarts[size_t(i)]; };
        auto finish = [&](ssize_t i) {
            const Size& size = _laidOutSizes[size_t(i)];
            return start(i) + (vertical ? size.height : size.width);
        };
        // Items run down from the top (vertical) or right from the left edge.
        auto firstWhere = [count](auto&& holds) {
            // Finds the first index at which holds becomes true, assuming it is false for a prefix
            // and true for the rest; it returns count if it never holds.
            ssize_t lo = 0, hi = count;
            while (lo < hi) {
                const ssize_t mid = lo + (hi - lo) / 2;
                if (holds(mid))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            return lo;
        };
        if (vertical) {
            // Example: three items 100 high with no margin start at 200, 100 and 0. With the
            // container at y = -100, low is 100 and high is 200. begin is 1 (start 100 < 200) and
            // end is 2 (finish 100 <= 100), so only item 1 is shown.
            begin = firstWhere([&](ssize_t i) { return start(i) < high; });
            end = firstWhere([&](ssize_t i) { return finish(i) <= low; });
        } else {
            begin = firstWhere([&](ssize_t i) { return finish(i) > low; });
            end = firstWhere([&](ssize_t i) { return start(i) >= high; });
        }
        end = std::max(begin, end);
    }
    // After the items change, every flag is rewritten. Otherwise only the old range is culled and
    // then the new range unculled, and this order keeps items in both ranges shown.
    if (_shownFlagsStale) {
        for (ssize_t i = 0; i < count; ++i) _items.at(size_t(i))->setCulled(i < begin || i >= end);
        _shownFlagsStale = false;
    } else {
        for (ssize_t i = _shownBegin; i < std::min(_shownEnd, count); ++i) _items.at(size_t(i))->setCulled(true);
        for (ssize_t i = begin; i < end; ++i) _items.at(size_t(i))->setCulled(false);
    }
    _shownBegin = begin;
    _shownEnd = end;
    onItemsShown(begin, end);
}

void ListView::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    // Sizes are compared only after a watched child changed and no layout is already pending,
    // which avoids scanning every item on each frame.
    if (_itemChanged && !_doLayoutDirty && itemsResized()) requestDoLayout();
    _itemChanged = false;
    if (_doLayoutDirty) forceDoLayout();
    updateShownItems();
    ScrollView::visit(renderer, parentTransform, parentFlags);
}

// --- selection --------------------------------------------------------------------------

Widget* ListView::itemOf(Node* node) const
{
    // The walk goes up to the ancestor that is a direct child of the inner container, which counts
    // only if it is in _items.
    for (; node; node = node->getParent()) {
        if (node->getParent() == _innerContainer) {
            auto* widget = dynamic_cast<Widget*>(node);
            return widget && _items.getIndex(widget) >= 0 ? widget : nullptr;
        }
    }
    return nullptr;
}

Widget* ListView::itemAt(const Vec2& worldPoint) const
{
    // Returns the first visible item, in list order, whose hit test contains the point.
    for (Widget* item : _items) {
        if (item->isVisible() && item->hitTest(worldPoint)) return item;
    }
    return nullptr;
}

void ListView::selectedItemEvent(TouchEventType event)
{
    if (!_listViewCallback) return;
    // Retaining the list keeps it alive through the callback, and the copy keeps the callback
    // alive even if the listener replaces it meanwhile.
    retain();
    auto callback = _listViewCallback;
    callback(this,
             event == TouchEventType::BEGAN ? EventType::ON_SELECTED_ITEM_START : EventType::ON_SELECTED_ITEM_END);
    release();
}

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    ScrollView::interceptTouchEvent(event, sender, touch);
    if (!_touchEnabled || event == TouchEventType::MOVED) return;
    if (Widget* item = itemOf(sender)) _curSelectedIndex = getIndex(item);
    // A press that turned into a scroll has lost its highlight: no END then.
    if (sender->isHighlighted()) selectedItemEvent(event);
}

bool ListView::onTouchBegan(Touch* touch, Event* event)
{
    // The flag is reset on every press, so a pending selection from an earlier touch cannot report
    // an END.
    _ownSelectionPending = false;
    bool claimed = ScrollView::onTouchBegan(touch, event);
    // The list selects on its own only when the base claimed the touch and did not hand it to a
    // child.
    if (!claimed || _isInterceptTouch) return claimed;
    // The press landed on an item area no child widget took.
    if (Widget* item = itemAt(touch->getLocation())) {
        _curSelectedIndex = getIndex(item);
        _ownSelectionPending = true;
        selectedItemEvent(TouchEventType::BEGAN);
    }
    return claimed;
}

void ListView::onTouchMoved(Touch* touch, Event* event)
{
    // Example: a touch 6 units from its start location cancels the pending selection, and one 5
    // units away keeps it.
    if (_ownSelectionPending &&
        touch->getLocation().distance(touch->getStartLocation()) > kOwnSelectionCancelDistance) {
        _ownSelectionPending = false;
    }
    ScrollView::onTouchMoved(touch, event);
}

void ListView::onTouchEnded(Touch* touch, Event* event)
{
    if (_ownSelectionPending) {
        _ownSelectionPending = false;
        // END is reported only when the release lands on the item that was pressed; otherwise
        // nothing is reported.
        if (itemAt(touch->getLocation()) == getItem(_curSelectedIndex)) selectedItemEvent(TouchEventType::ENDED);
    }
    ScrollView::onTouchEnded(touch, event);
}

void ListView::onTouchCancelled(Touch* touch, Event* event)
{
    _ownSelectionPending = false;
    ScrollView::onTouchCancelled(touch, event);
}

std::string ListView::getDescription() const
{
    return "<ListView | tag = " + std::to_string(_tag) + ">";
}

} // namespace ui
} // namespace cocos2d
