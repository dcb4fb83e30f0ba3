#pragma once
// Receives mouse buttons, motion and the wheel. Callbacks taking Event* fit too.

#include "engine/base/EventListener.h"
#include "engine/base/EventMouse.h"

#include <functional>

namespace cocos2d {

class EventListenerMouse : public EventListener {
public:
    static EventListenerMouse* create();

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

    bool checkAvailable() override { return true; }

    EventListenerMouse() : EventListener(Type::MOUSE) {}
};

} // namespace cocos2d
