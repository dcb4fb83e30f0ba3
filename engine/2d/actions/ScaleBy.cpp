/*
 * Reuses ScaleTo with the _endScale fields holding factors; startWithTarget replaces ScaleTo's
 * deltas with ones based on the start scale.
 */
#include "engine/2d/actions/ScaleBy.h"

#include "engine/2d/Node.h"

namespace cocos2d {

ScaleBy* ScaleBy::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY)
{
    auto* action = new (std::nothrow) ScaleBy();
    if (!action) return nullptr;
    action->initWithDuration(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

ScaleBy* ScaleBy::clone() const
{
    return ScaleBy::create(_duration, _endScaleX, _endScaleY);
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // _endScale holds the factors: the change is start * factor - start.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
}

} // namespace cocos2d
