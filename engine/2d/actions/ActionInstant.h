#pragma once
// Action that happens at once on its first step.

#include "engine/2d/actions/FiniteTimeAction.h"

namespace cocos2d {

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;

protected:
    bool _done = false;
};

} // namespace cocos2d
