/*
 * Forwards start, stop and progress to the wrapped action, passing each progress value through
 * ease() first.
 */
#include "engine/2d/actions/ActionEase.h"

namespace cocos2d {

ActionEase::~ActionEase()
{
    CC_SAFE_RELEASE(_inner);
}

bool ActionEase::initWithAction(ActionInterval* action)
{
    if (!action) return false;
    // Takes the wrapped action's duration, so both actions reach their end on the same step.
    ActionInterval::initWithDuration(action->getDuration());
    action->retain();
    _inner = action;
    return true;
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop()
{
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float time)
{
    _inner->update(ease(time));
}

} // namespace cocos2d
