/*
 * Scales a node linearly, per axis, from its scale at start to fixed end scales; the one-value
 * create uses the same value for both axes.
 */
#include "engine/2d/actions/ScaleTo.h"

#include "engine/2d/Node.h"

namespace cocos2d {

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    auto* action = new (std::nothrow) ScaleTo();
    if (!action) return nullptr;
    action->initWithDuration(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY)
{
    ActionInterval::initWithDuration(duration);
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    return true;
}

ScaleTo* ScaleTo::clone() const
{
    return ScaleTo::create(_duration, _endScaleX, _endScaleY);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    // Deltas are fixed at start so update only interpolates; ScaleBy overwrites them after this
    // call.
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
}

void ScaleTo::update(float t)
{
    // Example: from 1 to 3, t = 0.25 gives 1.5.
    if (_target) _target->setScale(_startScaleX + _deltaX * t, _startScaleY + _deltaY * t);
}

} // namespace cocos2d
