/*
 * Reuses MoveBy's stepping, with the delta computed at start from the node's position to the end
 * position.
 */
#include "engine/2d/actions/MoveTo.h"

#include "engine/2d/Node.h"

namespace cocos2d {

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    auto* action = new (std::nothrow) MoveTo();
    if (!action) return nullptr;
    action->initWithDuration(duration, Vec2());
    action->_endPosition = position;
    action->autorelease();
    return action;
}

MoveTo* MoveTo::clone() const
{
    return MoveTo::create(_duration, _endPosition);
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Set after MoveBy's start; e.g. moving from (10,10) to (50,10) gives delta (40,0).
    _positionDelta = _endPosition - target->getPosition();
}

} // namespace cocos2d
