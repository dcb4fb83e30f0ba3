/*
 * Creates and runs an instant action that detaches its target from its parent, passing the stored
 * cleanup flag; clone keeps that flag.
 */
#include "engine/2d/actions/RemoveSelf.h"

#include "engine/2d/Node.h"

namespace cocos2d {

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp)
{
    auto* action = new (std::nothrow) RemoveSelf();
    if (!action) return nullptr;
    action->_isNeedCleanUp = isNeedCleanUp;
    action->autorelease();
    return action;
}

RemoveSelf* RemoveSelf::clone() const
{
    return RemoveSelf::create(_isNeedCleanUp);
}

void RemoveSelf::update(float)
{
    if (_target) _target->removeFromParentAndCleanup(_isNeedCleanUp);
}

} // namespace cocos2d
