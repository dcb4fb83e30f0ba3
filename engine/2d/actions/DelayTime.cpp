/*
 * Creates and clones autoreleased DelayTime actions; a clone keeps the duration, and a failed
 * allocation returns nullptr before any setup.
 */
#include "engine/2d/actions/DelayTime.h"

#include <new>

namespace cocos2d {

DelayTime* DelayTime::create(float duration)
{
    auto* action = new (std::nothrow) DelayTime();
    if (!action) return nullptr;
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

DelayTime* DelayTime::clone() const
{
    return DelayTime::create(_duration);
}

} // namespace cocos2d
