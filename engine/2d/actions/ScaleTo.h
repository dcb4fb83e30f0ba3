#pragma once
// Scales the target from its current scale to the given one.

#include "engine/2d/actions/ActionInterval.h"

namespace cocos2d {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    bool initWithDuration(float duration, float scaleX, float scaleY);

    float _startScaleX = 1, _startScaleY = 1;
    float _endScaleX = 1, _endScaleY = 1;
    float _deltaX = 0, _deltaY = 0;
};

} // namespace cocos2d
