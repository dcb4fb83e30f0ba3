#pragma once
// Routes input to listeners. Scene-graph listeners are called in reverse draw
// order of their nodes (the node drawn last first); fixed-priority listeners
// with a negative priority come before them and positive ones after, lower
// values first. Only nodes of the running scene take part; invisible nodes do.
// Adding or removing listeners from inside a callback is safe.

#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListener.h"
#include "engine/base/EventMouse.h"
#include "engine/base/EventTouch.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

class EventCustom;
class EventListenerCustom;
class Node;
class Touch;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // The listener is retained; a listener may be registered only once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (reserved for the scene graph).
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    // Input entry points of the window layer. Locations in design coordinates.
    void dispatchTouch(EventTouch::EventCode code, int id, const Vec2& designLocation);
    void dispatchKeyboard(EventKeyboard::KeyCode key, bool isPressed);
    void dispatchMouse(EventMouse& event);
    // Any event (touch events are routed to the listeners that claimed their touches).
    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

    // Called by nodes when the tree or a z order changed; order is rebuilt lazily.
    void markSceneGraphDirty() { _orderDirty = true; }
    // Number of registered listeners (for tests and diagnostics).
    size_t getListenerCount() const;
    // The nodes whose touch listeners hold the active touch of this id, in
    // dispatch order; null stands for a listener of fixed priority.
    std::vector<Node*> getTouchClaimants(int id) const;

private:
    void registerListener(EventListener* listener);
    void listen(EventListener* listener);
    void drop(EventListener* listener);
    void setPausedForTarget(Node* target, bool recursive, bool paused);
    void updateDispatchOrder();
    void collectNodes(Node* node);
    void beginDispatch() { ++_dispatchDepth; }
    void endDispatch();
    void cleanupRemoved();
    void unregister(EventListener* listener);
    bool isCallable(EventListener* listener) const;
    void dispatchTouchEvent(EventTouch* event);
    void forEachListener(EventListener::Type type, Event* event, const std::function<void(EventListener*)>& call);

    std::vector<EventListener*> _listeners; // retained; a listener's _slot is its index
    std::vector<EventListener*> _pendingAdds; // retained, added while dispatching
    std::vector<EventListener*> _dispatchOrder; // not retained; rebuilt when dirty
    std::vector<Node*> _drawOrder; // scratch for the rebuild
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListeners;
    std::unordered_map<int, Touch*> _touches; // retained, active touches by id
    uint64_t _serials = 0;
    int _dispatchDepth = 0;
    bool _orderDirty = true;
    bool _hasRemoved = false;
    bool _isEnabled = true;
    const void* _orderedScene = nullptr;
};

} // namespace cocos2d
