/*
 * Factory for custom listeners: it fills in the name and callback and returns the listener
 * autoreleased.
 */
#include "engine/base/EventListenerCustom.h"

#include <new>

namespace cocos2d {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback)
{
    // Allocation failure yields null, which is passed back to the caller.
    auto* listener = new (std::nothrow) EventListenerCustom();
    if (!listener) return nullptr;
    listener->_eventName = eventName;
    listener->_onCustomEvent = callback;
    // The caller must register or retain the listener before the autorelease pool drains.
    listener->autorelease();
    return listener;
}

} // namespace cocos2d
