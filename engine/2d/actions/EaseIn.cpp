#include "engine/2d/actions/EaseIn.h"

#include <cmath>
#include <new>

namespace cocos2d {

EaseIn* EaseIn::create(ActionInterval* action, float rate)
{
    auto* ease = new (std::nothrow) EaseIn();
    if (!ease) return nullptr;
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->_rate = rate;
    ease->autorelease();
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
