#include "engine/2d/actions/EaseSineInOut.h"

#include <cmath>
#include <new>

namespace cocos2d {

EaseSineInOut* EaseSineInOut::create(ActionInterval* action)
{
    auto* ease = new (std::nothrow) EaseSineInOut();
    if (!ease) return nullptr;
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

EaseSineInOut* EaseSineInOut::clone() const
{
    return EaseSineInOut::create(_inner->clone());
}

float EaseSineInOut::ease(float t) const
{
    return -0.5f * (std::cos(float(M_PI) * t) - 1.f);
}

} // namespace cocos2d
