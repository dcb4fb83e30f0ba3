/*
 * Fades a node's opacity linearly: startWithTarget records the current opacity, and update blends
 * from it to the stored target by progress.
 */
#include "engine/2d/actions/FadeTo.h"

#include "engine/2d/Node.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    auto* action = new (std::nothrow) FadeTo();
    if (!action) return nullptr;
    action->initWithDuration(duration, opacity);
    action->autorelease();
    return action;
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity)
{
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const
{
    return FadeTo::create(_duration, _toOpacity);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (!_target) return;
    // Computed in float so that fading down cannot wrap; e.g. 200 to 0 at t = 0.25 gives 150.
    float value = _fromOpacity + (float(_toOpacity) - float(_fromOpacity)) * t;
    // Clamping keeps eased progress outside 0..1 within the byte range.
    _target->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.f, 255.f))));
}

} // namespace cocos2d
