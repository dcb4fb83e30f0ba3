#pragma once
// Base of the listeners registered with the EventDispatcher. A listener added
// with scene-graph priority belongs to a node: it is paused while the node is
// not running and removed when the node is cleaned up.

#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace cocos2d {

class Event;
class Node;

class EventListener : public Ref {
public:
    enum class Type { UNKNOWN, TOUCH_ONE_BY_ONE, KEYBOARD, MOUSE, CUSTOM };

    Type getType() const { return _type; }
    // False when the listener has no callback it could be called with.
    virtual bool checkAvailable() = 0;

    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    bool isRegistered() const { return _isRegistered; }
    bool isPaused() const { return _paused; }
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;

    Type _type;
    bool _isEnabled = true;
    bool _isRegistered = false;
    bool _paused = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    // The dispatcher's bookkeeping: the place in its list (kNoSlot: not
    // there), waiting to be moved in after a dispatch, and the order of
    // registration that ties equal fixed priorities.
    static constexpr size_t kNoSlot = SIZE_MAX;
    size_t _slot = kNoSlot;
    bool _pending = false;
    uint64_t _serial = 0;
};

} // namespace cocos2d
