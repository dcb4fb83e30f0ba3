/*
 * Starting an action records its target, and stopping forgets it.
 */
#include "engine/2d/actions/Action.h"

namespace cocos2d {

void Action::startWithTarget(Node* target)
{
    // stop() clears only _target, so the original target stays known after the action ends.
    _originalTarget = _target = target;
}

void Action::stop()
{
    _target = nullptr;
}

std::string Action::getDescription() const
{
    return "<Action | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
