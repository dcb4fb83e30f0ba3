/*
 * Restarts an inner interval action whenever it finishes and never reports done; step forwards
 * time to it and carries any time past its end into the next run.
 */
#include "engine/2d/actions/RepeatForever.h"

#include "engine/2d/Node.h"

#include <cmath>

namespace cocos2d {

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (!action) return nullptr;
    auto* repeat = new (std::nothrow) RepeatForever();
    if (!repeat) return nullptr;
    repeat->initWithDuration(action->getDuration());
    action->retain();
    repeat->_innerAction = action;
    repeat->autorelease();
    return repeat;
}

RepeatForever::~RepeatForever()
{
    CC_SAFE_RELEASE(_innerAction);
}

RepeatForever* RepeatForever::clone() const
{
    return RepeatForever::create(_innerAction->clone());
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::stop()
{
    _innerAction->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt)
{
    Node* target = _target;
    if (!target) return;
    // Kept alive across the inner step, which can stop this action; a null _target then skips the
    // restart.
    retain();
    _innerAction->step(dt);
    if (_target && _innerAction->isDone()) {
        const float length = _innerAction->getDuration();
        double over = _innerAction->getElapsed() - length;
        // Example: body 1 s, elapsed 3.5 s after a long frame: over 2.5 becomes 0.5, so only the
        // remainder feeds the new run.
        if (length > 0 && over > length) over = std::fmod(over, double(length));
        _innerAction->stop();
        _innerAction->startWithTarget(target);
        // The time past the end starts the next run; a zero-length body runs once per frame.
        if (length > 0 && over > 0) _innerAction->step(static_cast<float>(over));
    }
    release();
}

} // namespace cocos2d
