#pragma once
// Receives touches one at a time. onTouchBegan returning true claims the touch:
// its moves and release then go to this listener; with swallowing on, a claim
// also hides the touch from the listeners below.

#include "engine/base/EventListener.h"

#include <functional>
#include <vector>

namespace cocos2d {

class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }

    bool checkAvailable() override { return static_cast<bool>(onTouchBegan); }

    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

private:
    friend class EventDispatcher;

    bool _needSwallow = false;
    std::vector<Touch*> _claimedTouches;
};

} // namespace cocos2d
