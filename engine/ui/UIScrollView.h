#pragma once
// A clipped view onto a larger inner container. Dragging scrolls it (with
// inertia and an elastic bounce past the ends when enabled), stepped by the
// scheduler; touches that start on a child widget are handed here first and
// turn into a scroll once they move past a small distance, which cancels the
// child's press. Children added to the view go into the inner container.
// The mouse wheel is left to the screens.
//
// Vertical percent 0 = top, 100 = bottom; horizontal 0 = left, 100 = right.

#include "engine/base/Ref.h"
#include "engine/ui/UILayout.h"

#include <deque>
#include <functional>
#include <new>

namespace cocos2d {
namespace ui {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM = 1,
        SCROLL_TO_LEFT = 2,
        SCROLL_TO_RIGHT = 3,
        SCROLLING = 4,
        BOUNCE_TOP = 5,
        BOUNCE_BOTTOM = 6,
        BOUNCE_LEFT = 7,
        BOUNCE_RIGHT = 8,
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    CREATE_FUNC(ScrollView)

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }

    Layout* getInnerContainer() const { return _innerContainer; }
    // Never smaller than the view; the top-left corner stays where it was.
    virtual void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Bottom-left corner of the inner container in the view's space (clamped to the scroll range).
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }
    // No scroll bar is drawn; the setting is kept for callers.
    void setScrollBarEnabled(bool enabled) { _scrollBarEnabled = enabled; }
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }

    // --- jumps (immediate) ---------------------------------------------------------
    virtual void jumpToTop();
    virtual void jumpToBottom();
    virtual void jumpToLeft();
    virtual void jumpToRight();
    virtual void jumpToTopLeft();
    virtual void jumpToPercentVertical(float percent);
    virtual void jumpToPercentHorizontal(float percent);
    virtual void jumpToPercentBothDirection(const Vec2& percent);

    // --- animated scrolls (attenuated = eased out) -----------------------------------
    virtual void scrollToTop(float timeInSec, bool attenuated);
    virtual void scrollToBottom(float timeInSec, bool attenuated);
    virtual void scrollToLeft(float timeInSec, bool attenuated);
    virtual void scrollToRight(float timeInSec, bool attenuated);
    virtual void scrollToPercentVertical(float percent, float timeInSec, bool attenuated);
    virtual void scrollToPercentHorizontal(float percent, float timeInSec, bool attenuated);
    void stopAutoScroll();
    bool isAutoScrolling() const { return _autoScrolling; }
    bool isScrolling() const { return _dragging || _autoScrolling || _inertiaScrolling; }

    void addEventListener(const ccScrollViewCallback& callback) { _eventCallback = callback; }

    // --- children live in the inner container ------------------------------------------
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    ssize_t getChildrenCount() const override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;
    void sortAllChildren() override;

    // --- touch ----------------------------------------------------------------------
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    void update(float dt) override;
    void onEnter() override;
    std::string getDescription() const override;

    ScrollView();

protected:
    bool init() override;
    void initRenderer() override;
    void onSizeChanged() override;

    void handlePressLogic(Touch* touch);
    void handleMoveLogic(Touch* touch);
    void handleReleaseLogic(Touch* touch);

    // A drag or inertia step: resistance/clamping at the ends, SCROLLING and end events.
    void scrollChildren(Vec2 delta);
    // Moves without events; returns the movement actually made.
    Vec2 moveInnerContainer(const Vec2& delta);
    // How far the inner container (moved by extra) lies past the scroll range; zero inside.
    Vec2 outOfBoundary(const Vec2& extra = Vec2::ZERO) const;
    // Lowest and highest allowed inner container positions.
    Vec2 minPosition() const;
    Vec2 maxPosition() const { return Vec2::ZERO; }
    Vec2 flatten(const Vec2& v) const;

    void startAutoScroll(const Vec2& target, float timeInSec, bool attenuated);
    bool startBounceBackIfNeeded();
    void processAutoScrolling(float dt);
    void processInertiaScrolling(float dt);
    void dispatchScrollEvent(EventType type);
    // Lays the content out first when a layout is pending (list views).
    void ensureLayout();

    Layout* _innerContainer = nullptr; // protected child
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertiaScrollEnabled = true;
    bool _scrollBarEnabled = true;

    // touch state
    bool _isInterceptTouch = false; // the current touch started on a child widget
    bool _childDragging = false; // that touch moved far enough to scroll
    bool _dragging = false;
    float _clock = 0; // scroll time, advanced by update()
    struct MoveSample {
        Vec2 delta;
        float time;
    };
    std::deque<MoveSample> _moveSamples;

    // auto scroll (animated scrolls and bounce-back)
    bool _autoScrolling = false;
    bool _autoScrollAttenuated = false;
    Vec2 _autoScrollStart, _autoScrollTarget;
    float _autoScrollDuration = 0, _autoScrollElapsed = 0;

    // inertia
    bool _inertiaScrolling = false;
    Vec2 _inertiaVelocity;

    ccScrollViewCallback _eventCallback;
};

} // namespace ui
} // namespace cocos2d
