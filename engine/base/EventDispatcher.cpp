/*
 * Keeps registered listeners in a retained list, where each listener's _slot is its index, plus a
 * map from node to its listeners, and builds the dispatch order lazily. The order is negative
 * fixed priorities, then scene-graph listeners in reverse draw order, then positive fixed
 * priorities. Each dispatch walks a retained copy of that order under a depth counter. Removals
 * during a dispatch only clear the registered flag and are swept when the outermost dispatch ends.
 * Adds wait in _pendingAdds until then. Touches are tracked by id: BEGAN creates a Touch that
 * accepting listeners claim, and later codes reach only those claimants until ENDED or CANCELLED
 * releases it.
 */
#include "engine/base/EventDispatcher.h"

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerMouse.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"

#include <algorithm>

namespace cocos2d {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher()
{
    // Each container holds one reference per entry. Bookkeeping is reset before the release, so a
    // listener that is still referenced elsewhere no longer points at this dispatcher's lists or a
    // node.
    for (auto& entry : _touches) entry.second->release();
    for (EventListener* listener : _pendingAdds) {
        listener->_pending = false;
        listener->release();
    }
    for (EventListener* listener : _listeners) {
        listener->_isRegistered = false;
        listener->_slot = EventListener::kNoSlot;
        listener->_node = nullptr;
        listener->release();
    }
}

size_t EventDispatcher::getListenerCount() const
{
    size_t count = 0;
    // Removed listeners can stay in both lists until cleanupRemoved runs, so only entries still
    // flagged as registered are counted.
    for (EventListener* listener : _listeners) count += listener->_isRegistered ? 1 : 0;
    for (EventListener* listener : _pendingAdds) count += listener->_isRegistered ? 1 : 0;
    return count;
}

std::vector<Node*> EventDispatcher::getTouchClaimants(int id) const
{
    std::vector<Node*> claimants;
    auto it = _touches.find(id);
    if (it == _touches.end()) return claimants;
    // The walk uses the last built order. Any removal clears that order, so this returns nothing
    // until the next dispatch rebuilds it.
    for (EventListener* listener : _dispatchOrder) {
        if (listener->_type != EventListener::Type::TOUCH_ONE_BY_ONE || !listener->_isRegistered) continue;
        const auto& claimed = static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches;
        if (std::find(claimed.begin(), claimed.end(), it->second) != claimed.end())
            claimants.push_back(listener->_node);
    }
    return claimants;
}

void EventDispatcher::registerListener(EventListener* listener)
{
    // A removed listener that has not been swept yet still has a slot or a pending entry, and the
    // list still holds its reference. It is revived in place, with no second retain and a new
    // serial that is not assigned.
    if (listener->_slot != EventListener::kNoSlot || listener->_pending) {
        // Removed and added again within one dispatch: the entry (and its
        // reference) is still held, so it only becomes live again.
        listener->_isRegistered = true;
        // unregister took it out of the node map. A pending listener needs no entry now, because
        // listen adds it when endDispatch moves it in.
        if (listener->_slot != EventListener::kNoSlot && listener->_node)
            _nodeListeners[listener->_node].push_back(listener);
        _orderDirty = true;
        return;
    }
    // One reference per list entry. drop releases it.
    listener->retain();
    listener->_isRegistered = true;
    // The serial breaks ties between equal fixed priorities. For example, two priority-1 listeners
    // with serials 3 and 5 run in that order.
    listener->_serial = ++_serials;
    // _listeners and _nodeListeners are left unchanged while any dispatch runs.
    // updateDispatchOrder reads only those, so no dispatch that is still in progress, nested ones
    // included, calls the new listener. endDispatch moves it in.
    if (_dispatchDepth > 0) {
        listener->_pending = true;
        _pendingAdds.push_back(listener);
        return;
    }
    listen(listener);
    _orderDirty = true;
}

void EventDispatcher::listen(EventListener* listener)
{
    listener->_pending = false;
    // The slot equals the index. unregister's swap-remove and cleanupRemoved's renumbering keep
    // this true.
    listener->_slot = _listeners.size();
    _listeners.push_back(listener);
    // Listeners of one node are appended in registration order, and they are dispatched in that
    // order.
    if (listener->_node) _nodeListeners[listener->_node].push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    // Null arguments and already registered listeners are ignored. A removed but unswept listener
    // counts as unregistered and may be added again.
    if (!listener || !node || listener->_isRegistered) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    // The listener starts paused when its node is off stage. setPausedForTarget changes this as
    // the node enters or leaves the scene.
    listener->_paused = !node->isRunning();
    registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    // updateDispatchOrder places fixed listeners by the sign of their priority, so zero is refused
    // rather than given an ambiguous place.
    if (!listener || fixedPriority == 0 || listener->_isRegistered) return;
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_paused = false;
    registerListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    // Priority 1 runs after every scene-graph and negative listener, and ties with other
    // priority-1 listeners by serial. If create fails, the null is ignored by the add and returned
    // as is.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::unregister(EventListener* listener)
{
    // A second removal, or removing a listener never added, does nothing.
    if (!listener->_isRegistered) return;
    listener->_isRegistered = false;
    // The listener leaves the node map at once, so order rebuilds skip it even before it is swept
    // from _listeners.
    if (listener->_node) {
        auto it = _nodeListeners.find(listener->_node);
        if (it != _nodeListeners.end()) {
            auto& list = it->second;
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            if (list.empty()) _nodeListeners.erase(it);
        }
    }
    _orderDirty = true;
    // _dispatchOrder holds unretained pointers. Clearing it keeps a listener released by drop from
    // being reached through it.
    _dispatchOrder.clear();
    // A pending add has no slot. It is left for cleanupRemoved, which also sweeps _pendingAdds.
    if (_dispatchDepth > 0 || listener->_slot == EventListener::kNoSlot) {
        // A dispatch may still walk it: dropped when the dispatch ends.
        _hasRemoved = true;
        return;
    }
    // Outside a dispatch the place is known: no walk over every listener,
    // which made clearing a large tree quadratic.
    const size_t slot = listener->_slot;
    // Swap-remove moves the last entry into the freed slot. For example, removing slot 2 of 5
    // moves slot 4 into slot 2. The order of _listeners does not matter, because dispatch order
    // comes from sorting and from the node map.
    _listeners[slot] = _listeners.back();
    _listeners[slot]->_slot = slot;
    _listeners.pop_back();
    drop(listener);
}

// Resets the bookkeeping that registerListener tests, so a later add starts fresh. It then
// releases the list's reference, which may destroy the listener.
void EventDispatcher::drop(EventListener* listener)
{
    listener->_slot = EventListener::kNoSlot;
    listener->_pending = false;
    listener->_node = nullptr;
    // Old claims are cleared so that a re-added listener receives no MOVED or ENDED for a touch it
    // claimed before removal.
    if (listener->_type == EventListener::Type::TOUCH_ONE_BY_ONE) {
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches.clear();
    }
    listener->release();
}

void EventDispatcher::cleanupRemoved()
{
    // The flag skips the scans when nothing was removed during a dispatch.
    if (!_hasRemoved) return;
    _hasRemoved = false;
    std::vector<EventListener*> removed;
    // Unregistered entries are collected and dropped only after erasure, so the lists never hold a
    // released pointer.
    auto gone = [&removed](EventListener* listener) {
        if (listener->_isRegistered) return false;
        removed.push_back(listener);
        return true;
    };
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), gone), _listeners.end());
    _pendingAdds.erase(std::remove_if(_pendingAdds.begin(), _pendingAdds.end(), gone), _pendingAdds.end());
    // remove_if shifts survivors, so every slot is renumbered to its new index.
    for (size_t slot = 0; slot < _listeners.size(); ++slot) _listeners[slot]->_slot = slot;
    _dispatchOrder.clear();
    _orderDirty = true;
    for (EventListener* listener : removed) drop(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (listener) unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive)
{
    if (!target) return;
    auto it = _nodeListeners.find(target);
    if (it != _nodeListeners.end()) {
        // The list is copied because unregister erases from this same map vector while it is being
        // walked.
        std::vector<EventListener*> list = it->second;
        for (EventListener* listener : list) unregister(listener);
    }
    // Pending listeners are not in the node map yet, so they are matched by node here. unregister
    // leaves _pendingAdds unchanged, so this walk is not disturbed.
    for (EventListener* listener : _pendingAdds) {
        if (listener->_node == target) unregister(listener);
    }
    if (recursive) {
        for (Node* child : target->getChildren()) removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type)
{
    // The list is copied because unregister outside a dispatch swap-removes from _listeners.
    std::vector<EventListener*> all = _listeners;
    all.insert(all.end(), _pendingAdds.begin(), _pendingAdds.end());
    for (EventListener* listener : all) {
        if (listener->_type == type) unregister(listener);
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName)
{
    std::vector<EventListener*> all = _listeners;
    all.insert(all.end(), _pendingAdds.begin(), _pendingAdds.end());
    for (EventListener* listener : all) {
        if (listener->_type == EventListener::Type::CUSTOM &&
            static_cast<EventListenerCustom*>(listener)->getEventName() == eventName) {
            unregister(listener);
        }
    }
}

void EventDispatcher::removeAllEventListeners()
{
    std::vector<EventListener*> all = _listeners;
    all.insert(all.end(), _pendingAdds.begin(), _pendingAdds.end());
    for (EventListener* listener : all) unregister(listener);
}

void EventDispatcher::setPausedForTarget(Node* target, bool recursive, bool paused)
{
    if (!target) return;
    // Every node entering or leaving the scene comes here: its own listeners
    // only, never a walk over all of them.
    auto it = _nodeListeners.find(target);
    if (it != _nodeListeners.end()) {
        for (EventListener* listener : it->second) listener->_paused = paused;
    }
    // Pending listeners are not yet in the node map, so their paused flag is set through a scan of
    // _pendingAdds.
    for (EventListener* listener : _pendingAdds) {
        if (listener->_node == target) listener->_paused = paused;
    }
    if (recursive) {
        for (Node* child : target->getChildren()) setPausedForTarget(child, true, paused);
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive)
{
    setPausedForTarget(target, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive)
{
    setPausedForTarget(target, recursive, false);
}

void EventDispatcher::endDispatch()
{
    // Only the outermost dispatch sweeps and moves adds in. Nested ones just unwind the depth.
    if (--_dispatchDepth > 0) return;
    // The sweep runs first, so a listener added and then removed within the same dispatch is
    // dropped instead of moved in.
    cleanupRemoved();
    if (_pendingAdds.empty()) return;
    std::vector<EventListener*> adds;
    // Swapping empties _pendingAdds before the moves.
    adds.swap(_pendingAdds);
    // Still registered: move over (the reference taken at add time moves with it).
    for (EventListener* listener : adds) listen(listener);
    _orderDirty = true;
}

void EventDispatcher::collectNodes(Node* node)
{
    // Draw order: children below zero, the node, then the rest. Invisible
    // nodes are walked too: their listeners still receive events.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    // For example, with children at z -1, 0 and 2, the result is the subtree of child(-1), then
    // the node, then the subtrees of child(0) and child(2).
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) collectNodes(children.at(i));
    _drawOrder.push_back(node);
    for (; i < children.size(); ++i) collectNodes(children.at(i));
}

void EventDispatcher::updateDispatchOrder()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    // The order is rebuilt only when it is marked dirty or when the running scene changed.
    if (!_orderDirty && _orderedScene == scene) return;
    _orderDirty = false;
    _orderedScene = scene;
    _dispatchOrder.clear();

    std::vector<EventListener*> fixed;
    for (EventListener* listener : _listeners) {
        // Unregistered fixed listeners may still be in _listeners and so enter the order.
        // isCallable filters them out.
        if (!listener->_node) fixed.push_back(listener);
    }
    // Sorting is by priority and then by serial. For example, priorities 5, -2, 1, -2 with serials
    // 1 to 4 give -2(s2), -2(s4), 1(s3), 5(s1), and firstPositive points at the priority-1 entry.
    std::sort(fixed.begin(), fixed.end(), [](EventListener* a, EventListener* b) {
        return a->_fixedPriority != b->_fixedPriority ? a->_fixedPriority < b->_fixedPriority : a->_serial < b->_serial;
    });
    auto firstPositive =
        std::find_if(fixed.begin(), fixed.end(), [](EventListener* l) { return l->_fixedPriority > 0; });
    _dispatchOrder.insert(_dispatchOrder.end(), fixed.begin(), firstPositive);

    // With no running scene, only fixed listeners take part. Node listeners whose nodes are
    // outside the running scene are never collected.
    if (scene && !_nodeListeners.empty()) {
        _drawOrder.clear();
        collectNodes(scene);
        // The draw order is walked in reverse, so the node drawn last gets the first chance, and a
        // parent comes after its children with z >= 0.
        for (auto it = _drawOrder.rbegin(); it != _drawOrder.rend(); ++it) {
            auto found = _nodeListeners.find(*it);
            if (found != _nodeListeners.end()) {
                _dispatchOrder.insert(_dispatchOrder.end(), found->second.begin(), found->second.end());
            }
        }
    }
    _dispatchOrder.insert(_dispatchOrder.end(), firstPositive, fixed.end());
}

bool EventDispatcher::isCallable(EventListener* listener) const
{
    // A listener is called only when it is registered, enabled, not paused, has a running node or
    // no node at all, and has a callback.
    if (!listener->_isRegistered || !listener->_isEnabled || listener->_paused) return false;
    if (listener->_node && !listener->_node->isRunning()) return false;
    return listener->checkAvailable();
}

void EventDispatcher::forEachListener(EventListener::Type type, Event* event,
                                      const std::function<void(EventListener*)>& call)
{
    updateDispatchOrder();
    // While the depth is above zero, adds and removals are deferred.
    beginDispatch();
    // The order list may be rebuilt by a nested dispatch: walk a copy.
    std::vector<EventListener*> order = _dispatchOrder;
    // Each listener is retained so that a callback removing it cannot free it before the walk
    // ends.
    for (EventListener* listener : order) listener->retain();
    for (EventListener* listener : order) {
        // Stopping is checked before each listener, so stopPropagation skips everyone after the
        // current callback.
        if (event->isStopped()) break;
        if (listener->_type != type || !isCallable(listener)) continue;
        // The current target is null for fixed-priority listeners.
        event->setCurrentTarget(listener->_node);
        call(listener);
    }
    for (EventListener* listener : order) listener->release();
    // The release comes before endDispatch, which may then drop removed listeners for good.
    endDispatch();
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, int id, const Vec2& designLocation)
{
    Touch* touch = nullptr;
    auto it = _touches.find(id);
    if (code == EventTouch::EventCode::BEGAN) {
        if (it != _touches.end()) {
            // A press without a release: finish the stale touch first.
            dispatchTouch(EventTouch::EventCode::CANCELLED, id, it->second->getLocation());
        }
        // The reference from new is held by _touches and released after ENDED or CANCELLED.
        touch = new Touch();
        _touches[id] = touch;
    } else {
        // MOVED, ENDED or CANCELLED for an id with no active touch is ignored.
        if (it == _touches.end()) return;
        touch = it->second;
    }
    touch->setTouchInfo(id, designLocation);

    EventTouch event;
    event.setEventCode(code);
    event.setTouches({touch});
    dispatchTouchEvent(&event);

    if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED) {
        // Claims by listeners that were paused or disabled meanwhile end here too.
        for (auto* list : {&_listeners, &_pendingAdds}) {
            for (EventListener* listener : *list) {
                if (listener->_type != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
                auto& claimed = static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches;
                claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
            }
        }
        // The entry is looked up again because a callback may have started a new touch with the
        // same id. Only this touch's entry is erased.
        auto again = _touches.find(id);
        if (again != _touches.end() && again->second == touch) _touches.erase(again);
        touch->release();
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    if (!_isEnabled) return;
    for (Touch* touch : event->getTouches()) {
        // Each touch of the event is dispatched on its own, with propagation reset for each one.
        event->resetPropagation();
        const auto code = event->getEventCode();
        forEachListener(EventListener::Type::TOUCH_ONE_BY_ONE, event, [&](EventListener* base) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
            auto& claimed = listener->_claimedTouches;
            if (code == EventTouch::EventCode::BEGAN) {
                // The claim is made only if onTouchBegan accepts and the listener did not remove
                // itself inside it.
                if (listener->onTouchBegan(touch, event) && listener->_isRegistered) {
                    claimed.push_back(touch);
                    // Swallowing stops later listeners from seeing this BEGAN, so they never claim
                    // the touch.
                    if (listener->_needSwallow) event->stopPropagation();
                }
                return;
            }
            auto found = std::find(claimed.begin(), claimed.end(), touch);
            // Listeners that did not claim the touch get no MOVED, ENDED or CANCELLED.
            if (found == claimed.end()) return;
            switch (code) {
            case EventTouch::EventCode::MOVED:
                if (listener->onTouchMoved) listener->onTouchMoved(touch, event);
                break;
            case EventTouch::EventCode::ENDED:
                // The claim is erased before the callback, which may change this claim list and
                // invalidate found.
                claimed.erase(found);
                if (listener->onTouchEnded) listener->onTouchEnded(touch, event);
                break;
            case EventTouch::EventCode::CANCELLED:
                claimed.erase(found);
                if (listener->onTouchCancelled) listener->onTouchCancelled(touch, event);
                break;
            default: break;
            }
            // A swallowing claimant hides every later code of the touch from the listeners after
            // it.
            if (listener->_needSwallow) event->stopPropagation();
        });
    }
}

void EventDispatcher::dispatchKeyboard(EventKeyboard::KeyCode key, bool isPressed)
{
    // The event lives on this stack frame, so listeners must not keep a pointer to it past their
    // callback.
    EventKeyboard event(key, isPressed);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchMouse(EventMouse& event)
{
    dispatchEvent(&event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData)
{
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_isEnabled || !event) return;
    switch (event->getType()) {
    case Event::Type::TOUCH: dispatchTouchEvent(static_cast<EventTouch*>(event)); break;
    case Event::Type::KEYBOARD: {
        auto* keyEvent = static_cast<EventKeyboard*>(event);
        forEachListener(EventListener::Type::KEYBOARD, event, [&](EventListener* base) {
            auto* listener = static_cast<EventListenerKeyboard*>(base);
            // A pressed event picks onKeyPressed and a released one onKeyReleased. A listener with
            // only the other callback set does nothing.
            auto& callback = keyEvent->isPressed() ? listener->onKeyPressed : listener->onKeyReleased;
            if (callback) callback(keyEvent->getKeyCode(), event);
        });
        break;
    }
    case Event::Type::MOUSE: {
        auto* mouseEvent = static_cast<EventMouse*>(event);
        forEachListener(EventListener::Type::MOUSE, event, [&](EventListener* base) {
            auto* listener = static_cast<EventListenerMouse*>(base);
            std::function<void(EventMouse*)>* callback = nullptr;
            switch (mouseEvent->getMouseEventType()) {
            case EventMouse::MouseEventType::MOUSE_DOWN: callback = &listener->onMouseDown; break;
            case EventMouse::MouseEventType::MOUSE_UP: callback = &listener->onMouseUp; break;
            case EventMouse::MouseEventType::MOUSE_MOVE: callback = &listener->onMouseMove; break;
            case EventMouse::MouseEventType::MOUSE_SCROLL: callback = &listener->onMouseScroll; break;
            default: break;
            }
            // Unknown mouse types, or an unset callback, call nothing.
            if (callback && *callback) (*callback)(mouseEvent);
        });
        break;
    }
    case Event::Type::CUSTOM: {
        auto* customEvent = static_cast<EventCustom*>(event);
        forEachListener(EventListener::Type::CUSTOM, event, [&](EventListener* base) {
            auto* listener = static_cast<EventListenerCustom*>(base);
            // Every custom listener is walked, and each is filtered by comparing names. For
            // example, a listener for "a" ignores an event named "b".
            if (listener->getEventName() == customEvent->getEventName()) listener->onEvent(customEvent);
        });
        break;
    }
    }
}

} // namespace cocos2d
