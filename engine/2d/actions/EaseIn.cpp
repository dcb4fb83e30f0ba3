/*
 * Creates EaseIn with its rate and eases progress as t to the power rate; clone also clones the
 * wrapped action.
 */
#include "engine/2d/actions/EaseIn.h"

#include <cmath>

namespace cocos2d {

EaseIn* EaseIn::create(ActionInterval* action, float rate)
{
    auto* ease = createWrapping<EaseIn>(action);
    if (ease) ease->_rate = rate;
    return ease;
}

EaseIn* EaseIn::clone() const
{
    return EaseIn::create(_inner->clone(), _rate);
}

float EaseIn::ease(float t) const
{
    return std::pow(t, _rate);
}

} // namespace cocos2d
