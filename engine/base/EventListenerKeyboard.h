/*
 * Listener holding optional callbacks for key presses and releases, which dispatch picks by the
 * event's pressed flag.
 */
#pragma once
// Receives key presses and releases.

#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListener.h"

#include <functional>

namespace cocos2d {

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    // With neither callback set, isCallable never calls this listener.
    bool checkAvailable() override { return onKeyPressed || onKeyReleased; }

    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

} // namespace cocos2d
