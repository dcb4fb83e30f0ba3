/*
 * Moves a node by a fixed delta over the action, starting from its position at startWithTarget.
 */
#include "engine/2d/actions/MoveBy.h"

#include "engine/2d/Node.h"

namespace cocos2d {

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition)
{
    auto* action = new (std::nothrow) MoveBy();
    if (!action) return nullptr;
    action->initWithDuration(duration, deltaPosition);
    action->autorelease();
    return action;
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition)
{
    ActionInterval::initWithDuration(duration);
    _positionDelta = deltaPosition;
    return true;
}

MoveBy* MoveBy::clone() const
{
    return MoveBy::create(_duration, _positionDelta);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target->getPosition();
}

void MoveBy::update(float t)
{
    if (!_target) return;
    Vec2 current = _target->getPosition();
    // Example: start (0,0), delta (100,0); t = 0.5 sets (50,0); if the node is then moved to
    // (50,20), start becomes (0,20) and t = 1 gives (100,20).
    _startPosition += current - _previousPosition;
    Vec2 next = _startPosition + _positionDelta * t;
    _target->setPosition(next);
    _previousPosition = next;
}

} // namespace cocos2d
