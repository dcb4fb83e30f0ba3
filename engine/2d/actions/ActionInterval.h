#pragma once
// Action spread over its duration. Time accumulates from the first step; a
// duration of 0 applies the end state on the first step. Frame steps whose sum
// lands on the duration up to float rounding count as having reached it.

#include "engine/2d/actions/FiniteTimeAction.h"

namespace cocos2d {

class ActionInterval : public FiniteTimeAction {
public:
    static constexpr double TIME_EPSILON = 1e-4;

    float getElapsed() const { return static_cast<float>(_elapsed); }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInterval* clone() const override = 0;

protected:
    bool initWithDuration(float duration);

    double _elapsed = 0;
};

} // namespace cocos2d
