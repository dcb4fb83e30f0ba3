/*
 * Turns frame time into progress. Each step adds dt to the elapsed time and hands update() the
 * ratio elapsed/duration, or 1 once the elapsed time is within TIME_EPSILON of the end.
 */
#include "engine/2d/actions/ActionInterval.h"

#include <algorithm>

namespace cocos2d {

bool ActionInterval::initWithDuration(float duration)
{
    _duration = std::max(duration, 0.f);
    _elapsed = 0;
    return true;
}

bool ActionInterval::isDone() const
{
    return _elapsed + TIME_EPSILON >= _duration;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
}

void ActionInterval::step(float dt)
{
    _elapsed += dt;
    float t = 1.f;
    // Example: duration 1 and three steps of 0.33333 sum to 0.99999, which is within the epsilon,
    // so the third step applies 1.
    if (_duration > 0 && _elapsed + TIME_EPSILON < _duration) {
        t = static_cast<float>(std::clamp(_elapsed / _duration, 0.0, 1.0));
    }
    update(t);
}

} // namespace cocos2d
