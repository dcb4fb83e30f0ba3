/*
 * Scrolls by moving the inner container, whose position runs from minPosition() (zero or negative)
 * up to zero on each axis. Touches arrive directly through onTouch* or, when they start on a child
 * widget, through interceptTouchEvent. Both paths feed handlePress/Move/ReleaseLogic, which drag
 * the container through scrollChildren and record move samples. A release starts either a
 * bounce-back or an inertia fling, and update() advances one of them each frame. Jumps and
 * animated scrolls call ensureLayout first, so percents are measured against a laid-out container.
 */
#include "engine/ui/UIScrollView.h"

#include "engine/base/Director.h"
#include "engine/base/Touch.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {
namespace ui {

namespace {
// A child's press turns into a scroll once the touch moved this far (design units).
const float kChildFocusCancelDistance = 5.f;
// Seconds a bounce-back takes to return to the nearest end.
const float kBounceBackTime = 0.3f;
// Velocity decay per second inside and past the scroll range.
const float kInertiaDecay = 4.f;
const float kOutOfRangeDecay = 25.f;
// Speed (units per second) below which a fling is not started, or ends.
const float kMinInertiaSpeed = 15.f;
// Only the last moves of a drag count for the release velocity.
const float kVelocityWindow = 0.1f;
// Tolerance for deciding that the container sits at an end.
const float kEpsilon = 0.01f;
const int kInnerContainerZ = 1;

// Falls back to 1/25 s when the director reports no positive interval; it pads the release
// velocity's time span.
float frameInterval()
{
    float interval = Director::getInstance()->getAnimationInterval();
    return interval > 0 ? interval : 1.f / 25;
}
} // namespace

ScrollView::ScrollView() = default;

bool ScrollView::init()
{
    if (!Layout::init()) return false;
    // Clipping hides the parts of the inner container that lie outside the view.
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::initRenderer()
{
    Layout::initRenderer();
    _innerContainer = Layout::create();
    _innerContainer->setPropagateTouchEvents(true);
    addProtectedChild(_innerContainer, kInnerContainerZ);
}

void ScrollView::onEnter()
{
    Layout::onEnter();
    // scheduleUpdate makes update() run every frame, which advances _clock and drives auto and
    // inertia scrolling.
    scheduleUpdate();
}

void ScrollView::setDirection(Direction direction)
{
    _direction = direction;
}

// --- geometry ----------------------------------------------------------------------

void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    // Reapplies the current inner size, so it is grown to at least the new view size and its
    // position is clamped again.
    if (_innerContainer) setInnerContainerSize(_innerContainer->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    // Example: view 300x400, old inner 300x400 at (0,0), requested 300x1000: new size 300x1000, y
    // = 0 + 400 - 1000 = -600, min y = -600, so the content's top stays at the view's top.
    Size newSize(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    Size oldSize = _innerContainer->getContentSize();
    Vec2 position = _innerContainer->getPosition();
    // Keep the top edge where it is so growing content does not jump.
    position.y = position.y + oldSize.height - newSize.height;
    _innerContainer->setContentSize(newSize);
    Vec2 low = minPosition();
    position.x = std::clamp(position.x, low.x, 0.f);
    position.y = std::clamp(position.y, low.y, 0.f);
    _innerContainer->setPosition(position);
}

const Size& ScrollView::getInnerContainerSize() const
{
    // The const_cast lets this getter run a pending layout before reporting the size.
    const_cast<ScrollView*>(this)->ensureLayout();
    return _innerContainer->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    Vec2 low = minPosition();
    // Clamped, so this setter can never place the container past an end, even with bounce enabled.
    _innerContainer->setPosition(std::clamp(position.x, low.x, 0.f), std::clamp(position.y, low.y, 0.f));
}

const Vec2& ScrollView::getInnerContainerPosition() const
{
    return _innerContainer->getPosition();
}

Vec2 ScrollView::minPosition() const
{
    const Size& inner = _innerContainer->getContentSize();
    // Example: view height 400 and inner height 1000 give min y = -600; an inner container smaller
    // than the view gives 0.
    return Vec2(std::min(0.f, _contentSize.width - inner.width), std::min(0.f, _contentSize.height - inner.height));
}

Vec2 ScrollView::outOfBoundary(const Vec2& extra) const
{
    Vec2 position = _innerContainer->getPosition() + extra;
    Vec2 low = minPosition();
    Vec2 out;
    // Positive when the container lies below its range and must move up; negative when it lies
    // above zero.
    if (position.x < low.x)
        out.x = low.x - position.x;
    else if (position.x > 0)
        out.x = -position.x;
    if (position.y < low.y)
        out.y = low.y - position.y;
    else if (position.y > 0)
        out.y = -position.y;
    return out;
}

Vec2 ScrollView::flatten(const Vec2& v) const
{
    // NONE yields a zero delta, so nothing scrolls.
    switch (_direction) {
    case Direction::VERTICAL: return Vec2(0, v.y);
    case Direction::HORIZONTAL: return Vec2(v.x, 0);
    case Direction::BOTH: return v;
    default: return Vec2::ZERO;
    }
}

Vec2 ScrollView::moveInnerContainer(const Vec2& delta)
{
    Vec2 before = _innerContainer->getPosition();
    _innerContainer->setPosition(before + delta);
    // Returns the difference measured after the move rather than the requested delta.
    return _innerContainer->getPosition() - before;
}

void ScrollView::ensureLayout()
{
    if (_doLayoutDirty) forceDoLayout();
}

// --- scrolling -----------------------------------------------------------------------

void ScrollView::dispatchScrollEvent(EventType type)
{
    if (!_eventCallback) return;
    // The retain keeps the view alive while the handler runs; the handler is called through a copy
    // because it may replace _eventCallback.
    retain();
    auto callback = _eventCallback; // the handler may replace itself
    callback(this, type);
    release();
}

void ScrollView::scrollChildren(Vec2 delta)
{
    delta = flatten(delta);
    if (delta == Vec2::ZERO) return;
    Vec2 move = delta;
    if (_bounceEnabled) {
        // Past an end the content follows the finger at half speed.
        Vec2 out = outOfBoundary();
        if (out.x != 0) move.x *= 0.5f;
        if (out.y != 0) move.y *= 0.5f;
    } else {
        // Without bounce, the overshoot is added back: at y -5, a move of +20 would reach 15, out
        // is -15, so the move becomes 5 and stops at 0.
        move += outOfBoundary(move);
    }
    Vec2 moved = moveInnerContainer(move);
    // SCROLLING is sent only when the container actually moved.
    if (moved != Vec2::ZERO) dispatchScrollEvent(EventType::SCROLLING);

    const Vec2 position = _innerContainer->getPosition();
    const Vec2 low = minPosition();
    // y = 0 is the bottom end (the container's bottom edge at the view's bottom) and low.y is the
    // top end; these events repeat on every step taken toward an end while sitting at it.
    if (delta.y > 0 && position.y >= -kEpsilon) dispatchScrollEvent(EventType::SCROLL_TO_BOTTOM);
    if (delta.y < 0 && position.y <= low.y + kEpsilon) dispatchScrollEvent(EventType::SCROLL_TO_TOP);
    if (delta.x > 0 && position.x >= -kEpsilon) dispatchScrollEvent(EventType::SCROLL_TO_LEFT);
    if (delta.x < 0 && position.x <= low.x + kEpsilon) dispatchScrollEvent(EventType::SCROLL_TO_RIGHT);
}

void ScrollView::startAutoScroll(const Vec2& target, float timeInSec, bool attenuated)
{
    // Starting an auto scroll ends any fling.
    _inertiaScrolling = false;
    _autoScrollStart = _innerContainer->getPosition();
    _autoScrollTarget = target;
    _autoScrollDuration = timeInSec;
    _autoScrollElapsed = 0;
    _autoScrollAttenuated = attenuated;
    _autoScrolling = true;
}

void ScrollView::stopAutoScroll()
{
    _autoScrolling = false;
    _inertiaScrolling = false;
}

bool ScrollView::startBounceBackIfNeeded()
{
    if (!_bounceEnabled) return false;
    Vec2 out = outOfBoundary();
    // Returns false when the container is within the range on both axes.
    if (std::fabs(out.x) < kEpsilon && std::fabs(out.y) < kEpsilon) return false;
    startAutoScroll(_innerContainer->getPosition() + out, kBounceBackTime, true);
    // out.y > 0 means the container was pulled past the top end, so it moves back up.
    if (out.y > 0) dispatchScrollEvent(EventType::BOUNCE_TOP);
    if (out.y < 0) dispatchScrollEvent(EventType::BOUNCE_BOTTOM);
    if (out.x > 0) dispatchScrollEvent(EventType::BOUNCE_RIGHT);
    if (out.x < 0) dispatchScrollEvent(EventType::BOUNCE_LEFT);
    return true;
}

void ScrollView::processAutoScrolling(float dt)
{
    _autoScrollElapsed += dt;
    // A non-positive duration gives t = 1 at once.
    float t = _autoScrollDuration > 0 ? std::min(1.f, _autoScrollElapsed / _autoScrollDuration) : 1.f;
    // Attenuated is a cubic ease-out: at t = 0.5 the container is 0.875 of the way there.
    float f = _autoScrollAttenuated ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
    Vec2 target = _autoScrollStart + (_autoScrollTarget - _autoScrollStart) * f;
    // The flag is cleared before the last step; at t = 1, f is 1, so that step lands exactly on
    // the target.
    if (t >= 1) _autoScrolling = false;
    Vec2 moved = moveInnerContainer(target - _innerContainer->getPosition());
    if (moved != Vec2::ZERO) dispatchScrollEvent(EventType::SCROLLING);
}

void ScrollView::processInertiaScrolling(float dt)
{
    Vec2 out = outOfBoundary();
    // Example at dt = 1/60: inside the range the speed keeps exp(-4/60), about 0.936, per frame;
    // past an end, exp(-25/60), about 0.659.
    _inertiaVelocity.x *= std::exp(-(out.x != 0 ? kOutOfRangeDecay : kInertiaDecay) * dt);
    _inertiaVelocity.y *= std::exp(-(out.y != 0 ? kOutOfRangeDecay : kInertiaDecay) * dt);
    // Goes through the same direction filter and end handling as a finger drag.
    scrollChildren(_inertiaVelocity * dt);
    if (!_bounceEnabled) {
        // Stopped at an end: that axis has nowhere left to go.
        Vec2 position = _innerContainer->getPosition();
        Vec2 low = minPosition();
        if ((_inertiaVelocity.x > 0 && position.x >= 0) || (_inertiaVelocity.x < 0 && position.x <= low.x)) {
            _inertiaVelocity.x = 0;
        }
        if ((_inertiaVelocity.y > 0 && position.y >= 0) || (_inertiaVelocity.y < 0 && position.y <= low.y)) {
            _inertiaVelocity.y = 0;
        }
    }
    // A fling that slows below the minimum speed ends, then bounces back if it stopped past an
    // end.
    if (_inertiaVelocity.length() < kMinInertiaSpeed) {
        _inertiaScrolling = false;
        startBounceBackIfNeeded();
    }
}

void ScrollView::update(float dt)
{
    _clock += dt;
    // else-if: while an auto scroll runs, inertia is not stepped.
    if (_autoScrolling) {
        processAutoScrolling(dt);
    } else if (_inertiaScrolling) {
        processInertiaScrolling(dt);
    }
}

// --- jumps and animated scrolls -------------------------------------------------------------

void ScrollView::jumpToTop()
{
    jumpToPercentVertical(0);
}

void ScrollView::jumpToBottom()
{
    jumpToPercentVertical(100);
}

void ScrollView::jumpToLeft()
{
    jumpToPercentHorizontal(0);
}

void ScrollView::jumpToRight()
{
    jumpToPercentHorizontal(100);
}

void ScrollView::jumpToTopLeft()
{
    jumpToPercentBothDirection(Vec2(0, 0));
}

void ScrollView::jumpToPercentVertical(float percent)
{
    ensureLayout();
    stopAutoScroll();
    Vec2 position = _innerContainer->getPosition();
    // Percent 0 gives min y (top), 100 gives 0 (bottom); with min y -600, 25 gives -450. The
    // result is clamped by setInnerContainerPosition, not the percent.
    position.y = minPosition().y * (1 - percent / 100);
    setInnerContainerPosition(position);
}

void ScrollView::jumpToPercentHorizontal(float percent)
{
    ensureLayout();
    stopAutoScroll();
    Vec2 position = _innerContainer->getPosition();
    // Percent 0 gives x 0 (left) and 100 gives min x (right).
    position.x = minPosition().x * percent / 100;
    setInnerContainerPosition(position);
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent)
{
    // Each call repeats ensureLayout and stopAutoScroll.
    jumpToPercentHorizontal(percent.x);
    jumpToPercentVertical(percent.y);
}

void ScrollView::scrollToTop(float timeInSec, bool attenuated)
{
    scrollToPercentVertical(0, timeInSec, attenuated);
}

void ScrollView::scrollToBottom(float timeInSec, bool attenuated)
{
    scrollToPercentVertical(100, timeInSec, attenuated);
}

void ScrollView::scrollToLeft(float timeInSec, bool attenuated)
{
    scrollToPercentHorizontal(0, timeInSec, attenuated);
}

void ScrollView::scrollToRight(float timeInSec, bool attenuated)
{
    scrollToPercentHorizontal(100, timeInSec, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float timeInSec, bool attenuated)
{
    ensureLayout();
    Vec2 target = _innerContainer->getPosition();
    target.y = minPosition().y * (1 - std::clamp(percent, 0.f, 100.f) / 100);
    // A non-positive time jumps straight to the target.
    if (timeInSec <= 0) {
        stopAutoScroll();
        setInnerContainerPosition(target);
        return;
    }
    startAutoScroll(target, timeInSec, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float timeInSec, bool attenuated)
{
    ensureLayout();
    Vec2 target = _innerContainer->getPosition();
    target.x = minPosition().x * std::clamp(percent, 0.f, 100.f) / 100;
    if (timeInSec <= 0) {
        stopAutoScroll();
        setInnerContainerPosition(target);
        return;
    }
    startAutoScroll(target, timeInSec, attenuated);
}

// --- touch -----------------------------------------------------------------------------------

void ScrollView::handlePressLogic(Touch*)
{
    // A press halts any auto scroll or fling and starts a fresh sample history.
    stopAutoScroll();
    _dragging = true;
    _moveSamples.clear();
}

void ScrollView::handleMoveLogic(Touch* touch)
{
    // Delta in the view's own space, between the touch's previous and current locations.
    Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    scrollChildren(delta);
    // Only the newest 8 samples are kept.
    _moveSamples.push_back({flatten(delta), _clock});
    while (_moveSamples.size() > 8) _moveSamples.pop_front();
}

void ScrollView::handleReleaseLogic(Touch*)
{
    _dragging = false;
    // Bounce-back takes precedence over a fling; with inertia disabled, the release only ends the
    // drag.
    if (startBounceBackIfNeeded() || !_inertiaScrollEnabled) return;
    // Release velocity from the moves of the last moment of the drag.
    Vec2 sum;
    float oldest = _clock;
    for (const MoveSample& sample : _moveSamples) {
        // Only samples from the last kVelocityWindow seconds of _clock count.
        if (sample.time < _clock - kVelocityWindow) continue;
        sum += sample.delta;
        oldest = std::min(oldest, sample.time);
    }
    _moveSamples.clear();
    // Example: samples in the window summing to (0,30), the oldest 0.05 s old, interval 1/60:
    // velocity is 30 / (0.05 + 0.0167), about 450 units/s.
    Vec2 velocity = sum / (_clock - oldest + frameInterval());
    if (velocity.length() < kMinInertiaSpeed) return;
    _inertiaVelocity = velocity;
    _inertiaScrolling = true;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    bool pass = Layout::onTouchBegan(touch, event);
    // The direct path handles the press only when the touch was not already handed over through
    // interceptTouchEvent.
    if (pass && !_isInterceptTouch) handlePressLogic(touch);
    return pass;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    // While _isInterceptTouch is set, moves are handled by interceptTouchEvent instead.
    if (!_isInterceptTouch) handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    Layout::onTouchEnded(touch, event);
    if (!_isInterceptTouch) handleReleaseLogic(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    Layout::onTouchCancelled(touch, event);
    if (!_isInterceptTouch) handleReleaseLogic(touch);
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    // With touch disabled, the child's touch goes to Layout's handling instead of scrolling.
    if (!_touchEnabled) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    // A view with direction NONE ignores its children's touches.
    if (_direction == Direction::NONE) return;
    switch (event) {
    case TouchEventType::BEGAN:
        _isInterceptTouch = true;
        _childDragging = false;
        _touchBeganPosition = touch->getLocation();
        handlePressLogic(touch);
        break;
    case TouchEventType::MOVED:
        // The distance is measured from where the touch began, not from the previous move.
        if (!_childDragging && touch->getLocation().distance(_touchBeganPosition) > kChildFocusCancelDistance) {
            _childDragging = true;
        }
        // Once it scrolls, the child's press is over for good.
        if (_childDragging) {
            // Every scrolling move clears the child's highlight.
            sender->setHighlighted(false);
            handleMoveLogic(touch);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        handleReleaseLogic(touch);
        // Clearing the flags lets the next touch that lands directly on the view be handled by the
        // onTouch* path.
        _isInterceptTouch = false;
        _childDragging = false;
        break;
    }
}

// --- children ------------------------------------------------------------------------------------

void ScrollView::addChild(Node* child)
{
    // Each child call on the view goes to the inner container, so children scroll with it.
    _innerContainer->addChild(child);
}

void ScrollView::addChild(Node* child, int localZOrder)
{
    _innerContainer->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag)
{
    _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name)
{
    _innerContainer->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    _innerContainer->removeChild(child, cleanup);
}

void ScrollView::removeAllChildren()
{
    _innerContainer->removeAllChildren();
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

Vector<Node*>& ScrollView::getChildren()
{
    return _innerContainer->getChildren();
}

const Vector<Node*>& ScrollView::getChildren() const
{
    // The cast picks Layout's const getChildren overload.
    return static_cast<const Layout*>(_innerContainer)->getChildren();
}

ssize_t ScrollView::getChildrenCount() const
{
    return _innerContainer->getChildrenCount();
}

Node* ScrollView::getChildByTag(int tag) const
{
    return _innerContainer->getChildByTag(tag);
}

Node* ScrollView::getChildByName(const std::string& name) const
{
    return _innerContainer->getChildByName(name);
}

void ScrollView::sortAllChildren()
{
    // Sorts the view's own child list, then the inner container's.
    Layout::sortAllChildren();
    _innerContainer->sortAllChildren();
}

std::string ScrollView::getDescription() const
{
    return "<ScrollView | tag = " + std::to_string(_tag) + ">";
}

} // namespace ui
} // namespace cocos2d
