/*
 * Keyboard listener factory: it returns an autoreleased listener without callbacks, or null.
 */
#include "engine/base/EventListenerKeyboard.h"

#include <new>

namespace cocos2d {

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* listener = new (std::nothrow) EventListenerKeyboard();
    if (listener) listener->autorelease();
    return listener;
}

} // namespace cocos2d
