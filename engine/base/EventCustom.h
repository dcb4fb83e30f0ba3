/*
 * Custom event identified by a name: dispatchEvent calls only custom listeners whose name matches,
 * and the user-data pointer is handed through as is, without being owned or freed.
 */
#pragma once
// Named application event carrying an opaque pointer.

#include "engine/base/Event.h"

#include <string>

namespace cocos2d {

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

    const std::string& getEventName() const { return _eventName; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

private:
    std::string _eventName;
    void* _userData = nullptr;
};

} // namespace cocos2d
