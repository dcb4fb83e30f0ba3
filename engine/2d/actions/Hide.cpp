/*
 * Creates, clones and runs an instant action that hides its target; with no target, update does
 * nothing.
 */
#include "engine/2d/actions/Hide.h"

#include "engine/2d/Node.h"

namespace cocos2d {

Hide* Hide::create()
{
    auto* action = new (std::nothrow) Hide();
    if (action) action->autorelease();
    return action;
}

Hide* Hide::clone() const
{
    return Hide::create();
}

void Hide::update(float)
{
    if (_target) _target->setVisible(false);
}

} // namespace cocos2d
