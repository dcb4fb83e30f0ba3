#include "engine/2d/actions/CallFunc.h"

#include <new>

namespace cocos2d {

CallFunc* CallFunc::create(const std::function<void()>& function)
{
    auto* action = new (std::nothrow) CallFunc();
    if (!action) return nullptr;
    action->_function = function;
    action->autorelease();
    return action;
}

CallFunc* CallFunc::clone() const
{
    return CallFunc::create(_function);
}

void CallFunc::update(float)
{
    execute();
}

void CallFunc::execute()
{
    if (_function) {
        // Keep the function alive even if the callback drops the last reference.
        auto function = _function;
        function();
    }
}

} // namespace cocos2d
