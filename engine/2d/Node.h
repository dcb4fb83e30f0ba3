#pragma once
// Base of everything in the scene graph. A node has a transform relative to its
// parent (position of its anchor point, scale, clockwise rotation in degrees),
// a content size, children drawn in ascending local z order (ties in the order
// they were added), and timers, actions and event listeners that run only
// while the node is part of the running scene.

#include "engine/base/Macros.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"

#include <cstdint>
#include <functional>
#include <new>
#include <string>

namespace cocos2d {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;

class Node : public Ref {
public:
    // Flags handed down through visit().
    enum : uint32_t {
        FLAGS_TRANSFORM_DIRTY = 1u << 0,
        FLAGS_CONTENT_SIZE_DIRTY = 1u << 1,
        FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
    };
    static const int INVALID_TAG = -1;

    // Children that visits have looked at, drawn or culled, since start: the
    // cost of an idle frame over a long list shows here. UI thread only.
    static unsigned long long childrenStepped();
    static void countChildStep() { ++s_childrenStepped; }

    CREATE_FUNC(Node)
    virtual bool init();

    // --- tree ------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);

    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByName(const std::string& name) const
    {
        return static_cast<T>(getChildByName(name));
    }
    virtual Vector<Node*>& getChildren() { return _children; }
    virtual const Vector<Node*>& getChildren() const { return _children; }
    virtual ssize_t getChildrenCount() const { return static_cast<ssize_t>(_children.size()); }

    virtual void setParent(Node* parent) { _parent = parent; }
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }
    // The running scene this node belongs to, or null.
    Scene* getScene() const;

    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // A node told (onWatchedChildChanged) when a child of this one changes
    // its size or scale or leaves: a list lays out again on that alone
    // instead of checking every item every frame. Null: nobody.
    void setChildWatcher(Node* watcher) { _childWatcher = watcher; }

    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts children by (local z, arrival) when the order changed since the last sort.
    virtual void sortAllChildren();

    // --- identity --------------------------------------------------------
    virtual void setTag(int tag) { _tag = tag; }
    virtual int getTag() const { return _tag; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual const std::string& getName() const { return _name; }
    // The user object is retained while set.
    virtual void setUserObject(Ref* userObject);
    virtual Ref* getUserObject() { return _userObject; }
    virtual const Ref* getUserObject() const { return _userObject; }
    virtual void setUserData(void* userData) { _userData = userData; }
    virtual void* getUserData() { return _userData; }
    virtual std::string getDescription() const;

    // --- z order ---------------------------------------------------------
    virtual void setLocalZOrder(int localZOrder);
    virtual int getLocalZOrder() const { return _localZOrder; }
    unsigned int getOrderOfArrival() const { return _orderOfArrival; }

    // --- geometry --------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y);
    virtual const Vec2& getPosition() const { return _position; }
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual void setPositionY(float y);
    virtual float getPositionX() const { return _position.x; }
    virtual float getPositionY() const { return _position.y; }
    // Depth kept for pseudo-3-D effects; the 2-D transform ignores it.
    virtual void setPositionZ(float z) { _positionZ = z; }
    virtual float getPositionZ() const { return _positionZ; }
    // Normalized (0..1 of the content size); (0,0) for a plain node.
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    // When ignored, the position places the node's bottom-left corner.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    void ignoreAnchorPointForPosition(bool ignore) { setIgnoreAnchorPointForPosition(ignore); }
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual float getScale() const { return _scaleX; }
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    virtual float getScaleX() const { return _scaleX; }
    virtual float getScaleY() const { return _scaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float rotation);
    virtual float getRotation() const { return _rotation; }

    virtual void setVisible(bool visible) { _visible = visible; }
    virtual bool isVisible() const { return _visible; }
    // Set by a parent that shows only part of its children (a list showing
    // the rows in view): the parent's visit passes a culled child by. A new
    // parent starts with the child not culled.
    void setCulled(bool culled) { _culled = culled; }
    bool isCulled() const { return _culled; }

    // Bounding box in the parent's coordinates.
    virtual Rect getBoundingBox() const;

    // --- transforms ------------------------------------------------------
    virtual const AffineTransform& getNodeToParentTransform() const;
    virtual AffineTransform getParentToNodeTransform() const;
    virtual AffineTransform getNodeToWorldTransform() const;
    virtual AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // --- colour and opacity ----------------------------------------------
    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return _realOpacity; }
    virtual uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool enabled);

    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool enabled);

    virtual void setOpacityModifyRGB(bool value) { _opacityModifyRGB = value; }
    virtual bool isOpacityModifyRGB() const { return _opacityModifyRGB; }

    // --- drawing ---------------------------------------------------------
    // Sorts children, computes this node's world transform, visits children
    // with z < 0, draws itself, then visits the rest. Invisible nodes skip all.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags);
    // Draws this node alone; transform maps its local space to design space.
    virtual void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {}
    // World transform computed by the last visit.
    const AffineTransform& getModelViewTransform() const { return _modelViewTransform; }

    // --- life cycle ------------------------------------------------------
    virtual bool isRunning() const { return _running; }
    // Resumes timers, actions and listeners; enters the children.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    // Pauses timers, actions and listeners; exits the children.
    virtual void onExit();
    // Stops actions and timers and removes listeners, recursively.
    virtual void cleanup();

    // Pause/resume of this node's timers, actions and listeners.
    virtual void pause();
    virtual void resume();

    // --- actions ---------------------------------------------------------
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag);
    ssize_t getNumberOfRunningActions() const;

    // --- timers ----------------------------------------------------------
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float delta) {}

    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;

    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    void unscheduleAllCallbacks();

    // --- engine services -------------------------------------------------
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    Node();
    ~Node() override;

protected:
    static inline unsigned long long s_childrenStepped = 0;
    // Hook for subclasses whose drawing depends on displayed colour/opacity.
    virtual void updateColor() {}
    // See setChildWatcher.
    virtual void onWatchedChildChanged(Node* child) {}
    void tellChildWatcher()
    {
        if (_parent && _parent->_childWatcher) _parent->_childWatcher->onWatchedChildChanged(this);
    }
    // Marks the cached transforms stale after a geometry change.
    void updateTransformFlags() { _transformDirty = _inverseDirty = _transformUpdated = true; }
    // Start of every visit: folds this node's pending changes into the parent's
    // dirty flags, clears them and computes the world transform.
    uint32_t processParentFlags(const AffineTransform& parentTransform, uint32_t parentFlags);

    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    void detachChild(Node* child, ssize_t index, bool cleanup);
    void markSceneGraphDirty();

    Vec2 _position;
    float _positionZ = 0;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    bool _contentSizeDirty = true;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    bool _ignoreAnchorPointForPosition = false;

    mutable AffineTransform _transform;
    mutable AffineTransform _inverse;
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    bool _transformUpdated = true;
    AffineTransform _modelViewTransform;

    int _localZOrder = 0;
    unsigned int _orderOfArrival = 0;
    bool _reorderChildDirty = false;

    Vector<Node*> _children;
    Node* _parent = nullptr;
    Node* _childWatcher = nullptr;

    int _tag = INVALID_TAG;
    std::string _name;
    Ref* _userObject = nullptr;
    void* _userData = nullptr;

    bool _visible = true;
    bool _culled = false;
    bool _running = false;
    bool _isTransitionFinished = false;

    uint8_t _displayedOpacity = 255, _realOpacity = 255;
    Color3B _displayedColor = Color3B::WHITE, _realColor = Color3B::WHITE;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;
    bool _opacityModifyRGB = false;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
};

} // namespace cocos2d
