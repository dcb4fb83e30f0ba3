#include "engine/2d/actions/EaseOut.h"

#include <cmath>
#include <new>

namespace cocos2d {

EaseOut* EaseOut::create(ActionInterval* action, float rate)
{
    auto* ease = new (std::nothrow) EaseOut();
    if (!ease) return nullptr;
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->_rate = rate;
    ease->autorelease();
    return ease;
}

EaseOut* EaseOut::clone() const
{
    return EaseOut::create(_inner->clone(), _rate);
}

float EaseOut::ease(float t) const
{
    return std::pow(t, 1.f / _rate);
}

} // namespace cocos2d
