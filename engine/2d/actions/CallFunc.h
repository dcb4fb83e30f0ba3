/*
 * Declares an instant action that holds a std::function; update reaches it through the virtual
 * execute, which subclasses may override.
 */
#pragma once
// Calls a function once.

#include "engine/2d/actions/ActionInstant.h"

#include <functional>

namespace cocos2d {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);

    CallFunc* clone() const override;
    void update(float time) override;
    virtual void execute();

protected:
    std::function<void()> _function;
};

} // namespace cocos2d
