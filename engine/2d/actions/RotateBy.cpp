/*
 * Rotates by a fixed angle from the rotation read at start, setting start plus delta times
 * progress.
 */
#include "engine/2d/actions/RotateBy.h"

#include "engine/2d/Node.h"

namespace cocos2d {

RotateBy* RotateBy::create(float duration, float deltaAngle)
{
    auto* action = new (std::nothrow) RotateBy();
    if (!action) return nullptr;
    action->initWithDuration(duration);
    action->_deltaAngle = deltaAngle;
    action->autorelease();
    return action;
}

RotateBy* RotateBy::clone() const
{
    return RotateBy::create(_duration, _deltaAngle);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startAngle = target->getRotation();
}

void RotateBy::update(float t)
{
    // Example: start 30, delta 90, t = 0.5 sets 75.
    if (_target) _target->setRotation(_startAngle + _deltaAngle * t);
}

} // namespace cocos2d
