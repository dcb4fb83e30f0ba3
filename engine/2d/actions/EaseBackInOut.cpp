/*
 * Back in-out curve built from two mirrored cubic halves; clone wraps a clone of the inner action.
 */
#include "engine/2d/actions/EaseBackInOut.h"

#include <cmath>

namespace cocos2d {

EaseBackInOut* EaseBackInOut::create(ActionInterval* action)
{
    return createWrapping<EaseBackInOut>(action);
}

EaseBackInOut* EaseBackInOut::clone() const
{
    return EaseBackInOut::create(_inner->clone());
}

float EaseBackInOut::ease(float t) const
{
    const float overshoot = 1.70158f * 1.525f;
    t *= 2;
    // Example: t = 0.25 doubles to 0.5, giving about -0.0997, a slight pull back.
    if (t < 1) return (t * t * ((overshoot + 1) * t - overshoot)) / 2;
    t -= 2;
    return (t * t * ((overshoot + 1) * t + overshoot)) / 2 + 1;
}

} // namespace cocos2d
