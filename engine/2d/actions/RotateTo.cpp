/*
 * Rotates to a destination angle the shorter way, using a difference wrapped into -180..180 at
 * start.
 */
#include "engine/2d/actions/RotateTo.h"

#include "engine/2d/Node.h"

#include <cmath>

namespace cocos2d {

RotateTo* RotateTo::create(float duration, float dstAngle)
{
    auto* action = new (std::nothrow) RotateTo();
    if (!action) return nullptr;
    action->initWithDuration(duration);
    action->_dstAngle = dstAngle;
    action->autorelease();
    return action;
}

RotateTo* RotateTo::clone() const
{
    return RotateTo::create(_duration, _dstAngle);
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startAngle = std::fmod(target->getRotation(), 360.f);
    _diffAngle = _dstAngle - _startAngle;
    _diffAngle = std::fmod(_diffAngle, 360.f);
    // Example: start 350, destination 10: the difference -340 becomes 20, so the node turns
    // forward to 370 rather than back 340 degrees.
    if (_diffAngle > 180) _diffAngle -= 360;
    if (_diffAngle < -180) _diffAngle += 360;
}

void RotateTo::update(float t)
{
    if (_target) _target->setRotation(_startAngle + _diffAngle * t);
}

} // namespace cocos2d
