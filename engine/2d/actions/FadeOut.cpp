/*
 * Builds FadeTo actions aimed at opacity 0; clone needs only the duration because the target
 * opacity is fixed.
 */
#include "engine/2d/actions/FadeOut.h"

#include <new>

namespace cocos2d {

FadeOut* FadeOut::create(float duration)
{
    auto* action = new (std::nothrow) FadeOut();
    if (!action) return nullptr;
    action->initWithDuration(duration, 0);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::clone() const
{
    return FadeOut::create(_duration);
}

} // namespace cocos2d
