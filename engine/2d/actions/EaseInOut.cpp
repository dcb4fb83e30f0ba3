/*
 * Eases each half of progress with the power curve, mirrored so the two halves meet at 0.5.
 */
#include "engine/2d/actions/EaseInOut.h"

#include <cmath>

namespace cocos2d {

EaseInOut* EaseInOut::create(ActionInterval* action, float rate)
{
    auto* ease = createWrapping<EaseInOut>(action);
    if (ease) ease->_rate = rate;
    return ease;
}

EaseInOut* EaseInOut::clone() const
{
    return EaseInOut::create(_inner->clone(), _rate);
}

float EaseInOut::ease(float t) const
{
    // Example: rate 2, t = 0.75 doubles to 1.5, giving 1 - 0.5 * 0.25 = 0.875.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, _rate);
    return 1.f - 0.5f * std::pow(2.f - t, _rate);
}

} // namespace cocos2d
