/*
 * Holds one touch phase code and a copy of the list of touch pointers it applies to; a new event
 * starts as BEGAN with no touches until the setters fill it.
 */
#pragma once
// A touch phase for one or more touches.

#include "engine/base/Event.h"

#include <vector>

namespace cocos2d {

class Touch;

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch() : Event(Type::TOUCH) {}

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode code) { _eventCode = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    // Copies the vector of pointers only; the Touch objects themselves are neither copied nor
    // retained.
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

} // namespace cocos2d
