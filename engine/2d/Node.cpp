/*
 * Implements the scene-graph node: parent and child links with z-ordered children, a lazily
 * rebuilt local transform, colour and opacity that cascade down the tree, and the enter, exit and
 * cleanup life cycle. Each node retains the director's scheduler, action manager and event
 * dispatcher, and hands pause, resume, actions and timers to them with itself as target. Tree
 * changes mark the dispatcher's scene graph dirty. visit sorts the children, then draws the
 * negative-z children, then the node itself, then the rest. Life-cycle walks run over snapshots so
 * callbacks may change the tree.
 */
#include "engine/2d/Node.h"

#include "engine/2d/Scene.h"
#include "engine/2d/actions/Action.h"
#include "engine/2d/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace cocos2d {

namespace {
// A shared counter stamps each add and reorder, so children with equal z-order break ties by the
// time they were stamped.
unsigned int s_globalOrderOfArrival = 0;

// Snapshot of a child list, so callbacks may change the tree while we walk it.
std::vector<Node*> snapshot(const Vector<Node*>& children)
{
    // Only pointers are copied; a node removed during the walk must be checked against its parent
    // before use.
    return std::vector<Node*>(children.begin(), children.end());
}
} // namespace

Node::Node()
{
    // The subsystems are taken at construction and retained for the node's whole life, so the
    // destructor can still unregister the node from them.
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _actionManager = director->getActionManager();
    _eventDispatcher = director->getEventDispatcher();
    CC_SAFE_RETAIN(_scheduler);
    CC_SAFE_RETAIN(_actionManager);
    CC_SAFE_RETAIN(_eventDispatcher);
}

Node::~Node()
{
    CC_SAFE_RELEASE_NULL(_userObject);
    // Children are detached without onExit; clearing the Vector drops the parent's references to
    // them.
    for (Node* child : _children) child->_parent = nullptr;
    _children.clear();
    // The node is unregistered as a target from all three subsystems before they are released.
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
    CC_SAFE_RELEASE(_scheduler);
    CC_SAFE_RELEASE(_actionManager);
    CC_SAFE_RELEASE(_eventDispatcher);
}

bool Node::init()
{
    return true;
}

std::string Node::getDescription() const
{
    return "<Node | Tag = " + std::to_string(_tag) + ">";
}

void Node::markSceneGraphDirty()
{
    if (_eventDispatcher) _eventDispatcher->markSceneGraphDirty();
}

// --- tree ---------------------------------------------------------------

void Node::addChild(Node* child)
{
    // The one- and two-argument forms keep the child's existing name, and the one-argument form
    // also keeps its z-order.
    if (child) addChild(child, child->_localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder)
{
    if (child) addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    addChildHelper(child, localZOrder, tag, std::string(), true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag)
{
    // A child that already has a parent, or the node itself, is ignored rather than moved.
    if (!child || child->_parent || child == this) return;
    // Only an add below the last child's z can break the order; appending in non-decreasing z
    // keeps the list sorted without a re-sort.
    if (!_children.empty() && localZOrder < _children.back()->_localZOrder) _reorderChildDirty = true;
    _children.pushBack(child);
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = ++s_globalOrderOfArrival;
    child->_culled = false;
    if (setTag) {
        child->setTag(tag);
    } else {
        child->setName(name);
    }
    child->setParent(this);
    markSceneGraphDirty();

    // A new child takes the current cascaded opacity and colour at once.
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);

    // Adding to a running parent brings the child into the running state at once, including the
    // transition-finished step if the parent has already passed it.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const
{
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

Scene* Node::getScene() const
{
    const Node* root = this;
    while (root->_parent) root = root->_parent;
    // Returns null when the root is not a Scene, such as a subtree not yet attached to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup)
{
    // Nodes that are not direct children are ignored.
    if (!child || child->_parent != this) return;
    ssize_t index = _children.getIndex(child);
    if (index >= 0) detachChild(child, index, cleanup);
}

void Node::detachChild(Node* child, ssize_t, bool cleanup)
{
    // The child is held for the whole method, since onExit, cleanup or the erase could drop the
    // last other reference to it.
    child->retain();
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Cleanup stops actions, timers and listeners for the whole subtree; with cleanup false they
    // survive for re-adding.
    if (cleanup) child->cleanup();
    // Callbacks above may already have moved the child.
    if (child->_parent == this) {
        child->setParent(nullptr);
        ssize_t index = _children.getIndex(child);
        if (index >= 0) _children.erase(static_cast<size_t>(index));
        if (_childWatcher) _childWatcher->onWatchedChildChanged(child);
    }
    markSceneGraphDirty();
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    if (_children.empty()) return;
    // Swapping empties the list first, so callbacks below already see the parent with no children.
    Vector<Node*> children;
    children.swap(_children);
    for (Node* child : children) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        if (child->_parent == this) child->setParent(nullptr);
        if (_childWatcher) _childWatcher->onWatchedChildChanged(child);
    }
    markSceneGraphDirty();
    // `children` releases them here.
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->_parent != this) return;
    child->_localZOrder = localZOrder;
    // A fresh stamp puts the child last among the children that share its new z.
    child->_orderOfArrival = ++s_globalOrderOfArrival;
    _reorderChildDirty = true;
    markSceneGraphDirty();
}

void Node::setLocalZOrder(int localZOrder)
{
    if (_localZOrder == localZOrder) return;
    if (_parent) {
        // With a parent, the change goes through reorderChild so the parent's sort flag is set;
        // without one, only the value changes.
        _parent->reorderChild(this, localZOrder);
    } else {
        _localZOrder = localZOrder;
    }
}

void Node::sortAllChildren()
{
    if (!_reorderChildDirty) return;
    _reorderChildDirty = false;
    // Insertion sort: stable, allocation-free and fast on nearly sorted lists.
    auto& data = _children.data();
    // Orders by z, then by stamp: (z1,#3),(z0,#5),(z1,#2) becomes (z0,#5),(z1,#2),(z1,#3).
    for (size_t i = 1; i < data.size(); ++i) {
        Node* node = data[i];
        size_t j = i;
        while (j > 0 &&
               (data[j - 1]->_localZOrder > node->_localZOrder ||
                (data[j - 1]->_localZOrder == node->_localZOrder &&
                 data[j - 1]->_orderOfArrival > node->_orderOfArrival))) {
            data[j] = data[j - 1];
            --j;
        }
        data[j] = node;
    }
}

// --- identity -----------------------------------------------------------

void Node::setUserObject(Ref* userObject)
{
    // Retaining before releasing means that passing the current object again does not free it.
    CC_SAFE_RETAIN(userObject);
    CC_SAFE_RELEASE(_userObject);
    _userObject = userObject;
}

// --- geometry -----------------------------------------------------------

void Node::setPosition(const Vec2& position)
{
    if (_position == position) return;
    _position = position;
    updateTransformFlags();
}

void Node::setPosition(float x, float y)
{
    setPosition(Vec2(x, y));
}

void Node::getPosition(float* x, float* y) const
{
    if (x) *x = _position.x;
    if (y) *y = _position.y;
}

void Node::setPositionX(float x)
{
    setPosition(Vec2(x, _position.y));
}

void Node::setPositionY(float y)
{
    setPosition(Vec2(_position.x, y));
}

void Node::setAnchorPoint(const Vec2& anchorPoint)
{
    if (_anchorPoint == anchorPoint) return;
    _anchorPoint = anchorPoint;
    // The anchor in points is cached, so it must be recomputed here and in setContentSize whenever
    // either input changes.
    _anchorPointInPoints = Vec2(_contentSize.width * anchorPoint.x, _contentSize.height * anchorPoint.y);
    updateTransformFlags();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (_ignoreAnchorPointForPosition == ignore) return;
    _ignoreAnchorPointForPosition = ignore;
    updateTransformFlags();
}

void Node::setContentSize(const Size& contentSize)
{
    if (_contentSize == contentSize) return;
    _contentSize = contentSize;
    _anchorPointInPoints = Vec2(contentSize.width * _anchorPoint.x, contentSize.height * _anchorPoint.y);
    // processParentFlags consumes this flag and passes it to the children as
    // FLAGS_CONTENT_SIZE_DIRTY.
    _contentSizeDirty = true;
    updateTransformFlags();
    tellChildWatcher();
}

void Node::setScale(float scale)
{
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY)
{
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    updateTransformFlags();
    tellChildWatcher();
}

void Node::setScaleX(float scaleX)
{
    setScale(scaleX, _scaleY);
}

void Node::setScaleY(float scaleY)
{
    setScale(_scaleX, scaleY);
}

void Node::setRotation(float rotation)
{
    if (_rotation == rotation) return;
    _rotation = rotation;
    updateTransformFlags();
}

Rect Node::getBoundingBox() const
{
    // All four corners are transformed and their extent taken, so a rotated node gets the
    // axis-aligned box that encloses it in parent space.
    const AffineTransform& t = getNodeToParentTransform();
    const Vec2 corners[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(_contentSize.width, 0)),
                             t.apply(Vec2(0, _contentSize.height)),
                             t.apply(Vec2(_contentSize.width, _contentSize.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- transforms ---------------------------------------------------------

const AffineTransform& Node::getNodeToParentTransform() const
{
    // Rebuilt only while _transformDirty is set; because the getter is const, the members written
    // here must be mutable.
    if (!_transformDirty) return _transform;
    _transformDirty = false;
    float x = _position.x, y = _position.y;
    // With the anchor ignored, the position names the bottom-left corner: adding the anchor offset
    // here cancels the anchor subtraction in tx and ty.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    float cosR = 1, sinR = 0;
    if (_rotation != 0) {
        // Clockwise degrees -> counter-clockwise radians.
        const float radians = -CC_DEGREES_TO_RADIANS(_rotation);
        cosR = std::cos(radians);
        sinR = std::sin(radians);
    }
    AffineTransform& t = _transform;
    t.a = cosR * _scaleX;
    t.b = sinR * _scaleX;
    t.c = -sinR * _scaleY;
    t.d = cosR * _scaleY;
    // Rotation and scale pivot around the anchor point, which lands on the position.
    t.tx = x - (t.a * _anchorPointInPoints.x + t.c * _anchorPointInPoints.y);
    t.ty = y - (t.b * _anchorPointInPoints.x + t.d * _anchorPointInPoints.y);
    return _transform;
}

AffineTransform Node::getParentToNodeTransform() const
{
    // The inverse is cached separately, behind its own _inverseDirty flag.
    if (_inverseDirty) {
        _inverse = getNodeToParentTransform().inverse();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's local transform is composed in turn up to the root; nothing is cached, so
    // each call costs one step per ancestor.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // The AR variants measure node-space points from the anchor instead of from the bottom-left
    // corner.
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

// --- colour and opacity -------------------------------------------------

void Node::setOpacity(uint8_t opacity)
{
    _displayedOpacity = _realOpacity = opacity;
    uint8_t parentOpacity = 255;
    // Only a cascading parent contributes; otherwise the node shows its own value at full
    // strength.
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // Integer multiplicative blend: real 200 under parent 128 gives 200*128/255 = 100.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    updateColor();
    // Children pick up this node's value only when it cascades; otherwise they keep what they had.
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    if (enabled) {
        uint8_t parentOpacity = 255;
        if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
        updateDisplayedOpacity(parentOpacity);
    } else {
        _displayedOpacity = _realOpacity;
        // Turning cascade off resets the children as if they sat under a fully opaque parent.
        for (Node* child : _children) child->updateDisplayedOpacity(255);
    }
}

void Node::setColor(const Color3B& color)
{
    _displayedColor = _realColor = color;
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255);
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled) {
        Color3B parentColor = Color3B::WHITE;
        if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
        updateDisplayedColor(parentColor);
    } else {
        // As with opacity, the children are reset as if under an untinted white parent.
        _displayedColor = _realColor;
        for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
    }
}

// --- drawing ------------------------------------------------------------

uint32_t Node::processParentFlags(const AffineTransform& parentTransform, uint32_t parentFlags)
{
    // Only the dirty bits of the parent's flags pass down, with this node's own transform and size
    // changes added, so a change at one node reaches its whole subtree in the same visit.
    uint32_t flags = parentFlags & FLAGS_DIRTY_MASK;
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    _transformUpdated = false;
    _contentSizeDirty = false;
    // The model-view transform is recomputed on every visit, whatever the flags say.
    _modelViewTransform = parentTransform.concat(getNodeToParentTransform());
    return flags;
}

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    // An invisible node skips its whole subtree, and its dirty flags stay set until it is visited
    // again.
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // Sorting first puts the negative-z children at the front, which the split below relies on.
    sortAllChildren();
    // Indexes are re-checked each step: a child's visit may change this list.
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children[i];
        // Children below z 0 draw behind the node; the first child with z>=0 ends that phase, and
        // i carries over to the second loop.
        if (child->_localZOrder >= 0) break;
        ++s_childrenStepped;
        // Culled children are skipped along with their subtrees; addChild clears the flag.
        if (!child->_culled) child->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) {
        ++s_childrenStepped;
        if (!_children[i]->_culled) _children[i]->visit(renderer, _modelViewTransform, flags);
    }
}

unsigned long long Node::childrenStepped()
{
    return s_childrenStepped;
}

// --- life cycle ---------------------------------------------------------

void Node::onEnter()
{
    // The guards make onEnter and onExit idempotent, so a repeated call does not resume or pause
    // twice.
    if (_running) return;
    // The flag is reset so that onEnterTransitionDidFinish comes as a separate, later step.
    _isTransitionFinished = false;
    _running = true;
    for (Node* child : snapshot(_children)) {
        // The parent check skips children that an earlier sibling's callback has removed.
        if (child->_parent == this) child->onEnter();
    }
    // Resumed after the children, so timers, actions and listeners that were added paused while
    // the node was not running start now.
    resume();
}

void Node::onEnterTransitionDidFinish()
{
    _isTransitionFinished = true;
    for (Node* child : snapshot(_children)) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart()
{
    for (Node* child : snapshot(_children)) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit()
{
    if (!_running) return;
    // Pauses before clearing _running and before the children, the reverse of onEnter's order.
    pause();
    _running = false;
    for (Node* child : snapshot(_children)) {
        if (child->_parent == this) child->onExit();
    }
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    // Listeners are removed, not paused, so a cleaned-up node that is re-added needs new ones, as
    // Menu::onEnter provides.
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
    for (Node* child : snapshot(_children)) {
        if (child->_parent == this) child->cleanup();
    }
}

void Node::pause()
{
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume()
{
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

// --- actions ------------------------------------------------------------

Action* Node::runAction(Action* action)
{
    // An action added while the node is not running starts paused and begins when onEnter resumes
    // the target; updates and timers below pass the same flag.
    if (action) _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions()
{
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag)
{
    _actionManager->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag)
{
    return _actionManager->getActionByTag(tag, this);
}

ssize_t Node::getNumberOfRunningActions() const
{
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

// --- timers -------------------------------------------------------------

void Node::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate()
{
    _scheduler->unscheduleUpdate(this);
}

void Node::schedule(SEL_SCHEDULE selector)
{
    schedule(selector, 0.f, CC_REPEAT_FOREVER, 0.f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval)
{
    schedule(selector, interval, CC_REPEAT_FOREVER, 0.f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay)
{
    schedule(selector, 0.f, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector)
{
    _scheduler->unschedule(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const
{
    return _scheduler->isScheduled(selector, this);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key)
{
    schedule(callback, 0.f, CC_REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key)
{
    schedule(callback, interval, CC_REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key)
{
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key)
{
    schedule(callback, 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key)
{
    _scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const
{
    return _scheduler->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks()
{
    _scheduler->unscheduleAllForTarget(this);
}

} // namespace cocos2d
