/*
 * Creates and clones CallFuncN actions that hold a one-argument callback; the inherited update
 * calls execute, which passes the action's target to a local copy of the callback.
 */
#include "engine/2d/actions/CallFuncN.h"

#include <new>

namespace cocos2d {

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function)
{
    auto* action = new (std::nothrow) CallFuncN();
    if (!action) return nullptr;
    action->_functionN = function;
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::clone() const
{
    return CallFuncN::create(_functionN);
}

void CallFuncN::execute()
{
    if (_functionN) {
        auto function = _functionN;
        function(_target);
    }
}

} // namespace cocos2d
