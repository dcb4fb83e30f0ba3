/*
 * Builds FadeTo actions aimed at opacity 255; clone needs only the duration because the target
 * opacity is fixed.
 */
#include "engine/2d/actions/FadeIn.h"

#include <new>

namespace cocos2d {

FadeIn* FadeIn::create(float duration)
{
    auto* action = new (std::nothrow) FadeIn();
    if (!action) return nullptr;
    action->initWithDuration(duration, 255);
    action->autorelease();
    return action;
}

FadeIn* FadeIn::clone() const
{
    return FadeIn::create(_duration);
}

} // namespace cocos2d
