/*
 * Sine in-out ease; clone wraps a clone of the inner action.
 */
#include "engine/2d/actions/EaseSineInOut.h"

#include <cmath>

namespace cocos2d {

EaseSineInOut* EaseSineInOut::create(ActionInterval* action)
{
    return createWrapping<EaseSineInOut>(action);
}

EaseSineInOut* EaseSineInOut::clone() const
{
    return EaseSineInOut::create(_inner->clone());
}

float EaseSineInOut::ease(float t) const
{
    // Maps 0, 0.5 and 1 to themselves along half a cosine wave.
    return -0.5f * (std::cos(float(M_PI) * t) - 1.f);
}

} // namespace cocos2d
