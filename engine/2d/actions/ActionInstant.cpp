/*
 * Instant actions finish on their first step by applying their end state with update(1).
 */
#include "engine/2d/actions/ActionInstant.h"

namespace cocos2d {

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    // Restarting lets the action fire again.
    _done = false;
}

void ActionInstant::step(float dt)
{
    _done = true;
    update(1);
}

} // namespace cocos2d
