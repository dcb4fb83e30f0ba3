/*
 * Gives UI widgets their shared behaviour: picking a look from the enabled, bright and highlighted
 * flags, owning a touch listener, hit testing through clipping ancestors, and passing touch events
 * up to parent widgets before calling the widget's own callbacks. Protected children sit in their
 * own list with this widget as parent, get their own z sort and draw pass in visit, and follow the
 * widget through onEnter, onExit, cleanup and the colour and opacity cascade. The touch listener
 * exists only while touch is enabled and a dispatcher is present; cleanup drops it and onEnter
 * builds it again. frameFor and croppedFrame turn picture names into sprite frames for subclasses.
 */
#include "engine/ui/UIWidget.h"

#include "engine/2d/ClippingNode.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/UILayout.h"

#include <algorithm>
#include <vector>

namespace cocos2d {
namespace ui {

namespace {
// Keeps a widget alive across user callbacks that may remove it.
struct RetainGuard {
    // Retains on construction and releases on scope exit, so the widget outlives callbacks that
    // detach it.
    explicit RetainGuard(Ref* ref) : _ref(ref) { _ref->retain(); }
    ~RetainGuard() { _ref->release(); }
    Ref* _ref;
};

// A copy lets the loops go on when children are removed during them. The pointers are not
// retained, which is why each is checked for still having this parent.
std::vector<Node*> snapshotOf(const Vector<Node*>& nodes)
{
    return std::vector<Node*>(nodes.begin(), nodes.end());
}
} // namespace

Widget::Widget() = default;

Widget::~Widget()
{
    // Takes the listener out of the dispatcher so its lambdas, which capture this, can no longer
    // run.
    unregisterTouchListener();
    // Detaches parent pointers before the vector drops its references.
    for (Node* child : _protectedChildren) child->setParent(nullptr);
    _protectedChildren.clear();
}

bool Widget::init()
{
    if (!Node::init()) return false;
    initRenderer();
    // The renderers now exist, so this runs updatePressState once to show the normal look.
    setBright(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// --- state -----------------------------------------------------------------

void Widget::updatePressState()
{
    // Disabled or not bright wins over highlight.
    if (!_enabled || !_bright) {
        onPressStateChangedToDisabled();
    } else if (_highlight) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

void Widget::setEnabled(bool enabled)
{
    _enabled = enabled;
    updatePressState();
}

void Widget::setBright(bool bright)
{
    _bright = bright;
    updatePressState();
}

void Widget::setHighlighted(bool highlighted)
{
    // Skips unchanged values, so moves that stay inside or outside do not rerun the look hooks.
    if (_highlight == highlighted) return;
    _highlight = highlighted;
    updatePressState();
}

void Widget::setTouchEnabled(bool enabled)
{
    // An unchanged value returns early, so the listener is never registered twice.
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        registerTouchListener();
    } else {
        unregisterTouchListener();
    }
}

void Widget::setSwallowTouches(bool swallow)
{
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void Widget::registerTouchListener()
{
    // Without a dispatcher nothing is registered; onEnter tries again while _touchEnabled is true.
    if (_touchListener || !_eventDispatcher) return;
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(_swallowTouches);
    _touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    _touchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    _touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    // Scene-graph priority ties the listener's order to this node's place in the drawn tree.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Widget::unregisterTouchListener()
{
    if (!_touchListener) return;
    if (_eventDispatcher) _eventDispatcher->removeEventListener(_touchListener);
    // Balances the retain taken at registration.
    _touchListener->release();
    _touchListener = nullptr;
}

void Widget::setFlippedX(bool flipped)
{
    _flippedX = flipped;
    updateFlippedX();
}

void Widget::setFlippedY(bool flipped)
{
    _flippedY = flipped;
    updateFlippedY();
}

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    _ignoreSize = ignore;
    onSizeChanged();
}

void Widget::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    onSizeChanged();
}

// --- hit testing -----------------------------------------------------------------

bool Widget::containsWorldPoint(const Vec2& worldPoint) const
{
    // Converting to node space handles rotation and scale. For example, with content 100x40, local
    // (50,20) is inside and (120,20) is outside.
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local);
}

bool Widget::hitTest(const Vec2& worldPoint, const void*, Vec3* hitPoint) const
{
    if (hitPoint) {
        Vec2 local = convertToNodeSpace(worldPoint);
        *hitPoint = Vec3(local.x, local.y, 0);
    }
    return containsWorldPoint(worldPoint);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const
{
    // Walks every ancestor; any clipping layout or ClippingNode that excludes the point rejects
    // the touch.
    for (const Node* node = getParent(); node; node = node->getParent()) {
        auto* layout = dynamic_cast<const Layout*>(node);
        if (layout && layout->isClippingEnabled() &&
            !static_cast<const Widget*>(layout)->containsWorldPoint(worldPoint)) {
            return false;
        }
        // Rectangle clipping nodes hide their content outside the stencil too.
        auto* clipper = dynamic_cast<const ClippingNode*>(node);
        if (clipper && !clipper->containsWorldPoint(worldPoint)) return false;
    }
    return true;
}

Widget* Widget::getWidgetParent() const
{
    // Only the direct parent is checked; a parent that is not a widget gives null, which ends
    // propagation.
    return dynamic_cast<Widget*>(const_cast<Node*>(getParent()));
}

bool Widget::isAncestorsEnabled() const
{
    for (const Node* node = getParent(); node; node = node->getParent()) {
        auto* widget = dynamic_cast<const Widget*>(node);
        if (widget && !widget->isEnabled()) return false;
    }
    return true;
}

bool Widget::isAncestorsVisible() const
{
    for (const Node* node = getParent(); node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool Widget::isTouchablePoint(const Vec2& worldPoint) const
{
    // hitTest is virtual, so subclass areas such as a slider's ball count too.
    return hitTest(worldPoint) && isClippingParentContainsPoint(worldPoint);
}

// --- touch flow ----------------------------------------------------------------------

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    // Reset so an earlier touch's result does not carry over.
    _hitted = false;
    if (isVisible() && isEnabled() && isAncestorsEnabled() && isAncestorsVisible()) {
        _touchBeganPosition = touch->getLocation();
        _hitted = isTouchablePoint(_touchBeganPosition);
    }
    // Returning false means the dispatcher sends no move or end events for this touch.
    if (!_hitted) return false;
    RetainGuard guard(this);
    setHighlighted(true);
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    RetainGuard guard(this);
    _touchMovePosition = touch->getLocation();
    // Highlight follows whether the finger is still over a touchable point; this decides ENDED or
    // CANCELED at release.
    setHighlighted(isTouchablePoint(_touchMovePosition));
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    RetainGuard guard(this);
    _touchEndPosition = touch->getLocation();
    // The parents decide first (a list selects, a scroll view settles).
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // Read after the parents ran, so any highlight change they made during interception picks
    // between ENDED plus click and CANCELED.
    bool wasHighlighted = _highlight;
    setHighlighted(false);
    if (wasHighlighted) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*)
{
    RetainGuard guard(this);
    _touchEndPosition = touch->getLocation();
    // Unlike the ended path, highlight is cleared before the parents see the event.
    setHighlighted(false);
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    cancelUpEvent();
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    // The default interceptTouchEvent forwards up again, so the event climbs the chain of widget
    // parents with the original sender.
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    propagateTouchEvent(event, sender, touch);
}

void Widget::pushDownEvent()
{
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::BEGAN);
}

void Widget::moveEvent()
{
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::MOVED);
}

void Widget::releaseUpEvent()
{
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::ENDED);
    // A click is reported only on a highlighted release, after the ENDED touch event.
    if (_clickEventCallback) _clickEventCallback(this);
}

void Widget::cancelUpEvent()
{
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::CANCELED);
}

SpriteFrame* Widget::frameFor(const std::string& name, TextureResType type)
{
    // An empty name gives null. PLIST looks up the frame cache and reports a missing name; LOCAL
    // loads the file and frames the whole texture.
    if (name.empty()) return nullptr;
    if (type == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame) SpriteFrameCache::reportMissingFrame(name);
        return frame;
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(name);
    if (!texture) return nullptr;
    return SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

SpriteFrame* Widget::croppedFrame(SpriteFrame* frame, float fraction, bool fromRight)
{
    // Null and rotated frames are returned unchanged.
    if (!frame || frame->isRotated()) return frame;
    fraction = std::clamp(fraction, 0.f, 1.f);
    Rect rect = frame->getRect();
    // Example: a rect at x 10 and 100 wide with fraction 0.3 gives width 30; fromRight moves the
    // origin to 80, keeping the right 30.
    float width = rect.size.width * fraction;
    if (fromRight) rect.origin.x += rect.size.width - width;
    rect.size.width = width;
    return SpriteFrame::createWithTexture(frame->getTexture(), rect);
}

// --- protected children --------------------------------------------------------------

void Widget::addProtectedChild(Node* child, int localZOrder, int tag)
{
    // Null children, or children that already have a parent, are ignored.
    if (!child || child->getParent()) return;
    child->setLocalZOrder(localZOrder);
    if (tag != INVALID_TAG) child->setTag(tag);
    // Appending keeps the list sorted unless the new z is lower than the last one, so only that
    // case marks a resort.
    if (!_protectedChildren.empty() && localZOrder < _protectedChildren.back()->getLocalZOrder()) {
        _reorderProtectedDirty = true;
    }
    _protectedChildren.pushBack(child);
    child->setParent(this);
    markSceneGraphDirty();
    // The new child takes the widget's current cascaded opacity and colour at once.
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
    // A child added to a widget already on stage enters straight away.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }
}

void Widget::removeProtectedChild(Node* child, bool cleanup)
{
    // Nothing happens for a node that is not a protected child.
    ssize_t index = _protectedChildren.getIndex(child);
    if (index < 0) return;
    // Keeps the child alive through onExit, cleanup and erase.
    child->retain();
    if (_running) child->onExit();
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    _protectedChildren.erase(index);
    markSceneGraphDirty();
    child->release();
}

// Removes from the back with cleanup until the list is empty.
void Widget::removeAllProtectedChildren()
{
    while (!_protectedChildren.empty()) removeProtectedChild(_protectedChildren.back(), true);
}

void Widget::sortProtectedChildren()
{
    if (!_reorderProtectedDirty) return;
    _reorderProtectedDirty = false;
    auto& data = _protectedChildren.data();
    // A stable sort keeps insertion order among equal z values.
    std::stable_sort(data.begin(), data.end(),
                     [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
}

// --- node ------------------------------------------------------------------------------

void Widget::visitProtected(Renderer* renderer, uint32_t flags, bool negativeZ)
{
    for (size_t i = 0; i < _protectedChildren.size(); ++i) {
        Node* child = _protectedChildren[i];
        // One pass draws either the negative-z children or the rest; protected children skip the
        // cull check that ordinary children get.
        if ((child->getLocalZOrder() < 0) == negativeZ) child->visit(renderer, _modelViewTransform, flags);
    }
}

void Widget::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // Sorting ordinary children lets the first loop stop at the first non-negative z.
    sortAllChildren();
    sortProtectedChildren();
    // Renderers below the ordinary children of the same z sign.
    visitProtected(renderer, flags, true);
    // Draw order is negative protected, negative children, own draw, non-negative protected, then
    // non-negative children.
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children[i];
        if (child->getLocalZOrder() >= 0) break;
        countChildStep();
        if (!child->isCulled()) child->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    visitProtected(renderer, flags, false);
    for (; i < _children.size(); ++i) {
        countChildStep();
        if (!_children[i]->isCulled()) _children[i]->visit(renderer, _modelViewTransform, flags);
    }
}

void Widget::onEnter()
{
    // Rebuilds the listener that cleanup dropped, or one that was skipped for want of a
    // dispatcher.
    if (_touchEnabled) registerTouchListener();
    for (Node* child : snapshotOf(_protectedChildren)) {
        if (child->getParent() == this) child->onEnter();
    }
    Node::onEnter();
}

void Widget::onExit()
{
    for (Node* child : snapshotOf(_protectedChildren)) {
        if (child->getParent() == this) child->onExit();
    }
    Node::onExit();
}

void Widget::cleanup()
{
    for (Node* child : snapshotOf(_protectedChildren)) {
        if (child->getParent() == this) child->cleanup();
    }
    Node::cleanup();
    // The dispatcher dropped the listener; a later onEnter registers a new one.
    if (_touchListener) {
        _touchListener->release();
        _touchListener = nullptr;
    }
}

void Widget::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // Protected children are not in _children, so the cascade is passed to them here.
    Node::updateDisplayedOpacity(parentOpacity);
    if (_cascadeOpacityEnabled) {
        for (Node* child : _protectedChildren) child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Widget::updateDisplayedColor(const Color3B& parentColor)
{
    Node::updateDisplayedColor(parentColor);
    if (_cascadeColorEnabled) {
        for (Node* child : _protectedChildren) child->updateDisplayedColor(_displayedColor);
    }
}

std::string Widget::getDescription() const
{
    return "<Widget | tag = " + std::to_string(_tag) + ">";
}

} // namespace ui
} // namespace cocos2d
