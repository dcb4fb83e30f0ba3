/*
 * Instant action that makes its target visible when updated and does nothing without a target;
 * clone builds a fresh Show.
 */
#include "engine/2d/actions/Show.h"

#include "engine/2d/Node.h"

namespace cocos2d {

Show* Show::create()
{
    auto* action = new (std::nothrow) Show();
    if (action) action->autorelease();
    return action;
}

Show* Show::clone() const
{
    return Show::create();
}

void Show::update(float)
{
    if (_target) _target->setVisible(true);
}

} // namespace cocos2d
