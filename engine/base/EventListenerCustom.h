/*
 * Listener for custom events of one name. The dispatcher compares names and calls onEvent.
 */
#pragma once
// Receives the custom events of one name.

#include "engine/base/EventCustom.h"
#include "engine/base/EventListener.h"

#include <functional>
#include <string>

namespace cocos2d {

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, const std::function<void(EventCustom*)>& callback);

    const std::string& getEventName() const { return _eventName; }
    // Without a callback, isCallable skips the listener.
    bool checkAvailable() override { return static_cast<bool>(_onCustomEvent); }
    void onEvent(EventCustom* event)
    {
        // The callback is checked again, so a direct call with no callback set does nothing.
        if (_onCustomEvent) _onCustomEvent(event);
    }

    EventListenerCustom() : EventListener(Type::CUSTOM) {}

private:
    std::string _eventName;
    std::function<void(EventCustom*)> _onCustomEvent;
};

} // namespace cocos2d
