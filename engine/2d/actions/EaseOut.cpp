/*
 * Creates EaseOut with its rate and eases progress as t to the power 1/rate.
 */
#include "engine/2d/actions/EaseOut.h"

#include <cmath>

namespace cocos2d {

EaseOut* EaseOut::create(ActionInterval* action, float rate)
{
    auto* ease = createWrapping<EaseOut>(action);
    if (ease) ease->_rate = rate;
    return ease;
}

EaseOut* EaseOut::clone() const
{
    return EaseOut::create(_inner->clone(), _rate);
}

float EaseOut::ease(float t) const
{
    // Example: rate 2 at t = 0.25 gives 0.5.
    return std::pow(t, 1.f / _rate);
}

} // namespace cocos2d
