/*
 * Allocates a mouse listener with nothrow new and autoreleases it; returns null if allocation
 * fails.
 */
#include "engine/base/EventListenerMouse.h"

#include <new>

namespace cocos2d {

EventListenerMouse* EventListenerMouse::create()
{
    auto* listener = new (std::nothrow) EventListenerMouse();
    if (listener) listener->autorelease();
    return listener;
}

} // namespace cocos2d
