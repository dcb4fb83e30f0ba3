#pragma once
// Calls a function once with the node running the action.

#include "engine/2d/actions/CallFunc.h"

namespace cocos2d {

class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);

    CallFuncN* clone() const override;
    void execute() override;

protected:
    std::function<void(Node*)> _functionN;
};

} // namespace cocos2d
