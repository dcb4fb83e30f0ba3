#pragma once
// Rotates the target to an angle (degrees, clockwise) the short way round.

#include "engine/2d/actions/ActionInterval.h"

namespace cocos2d {

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float dstAngle);

    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    float _dstAngle = 0;
    float _startAngle = 0;
    float _diffAngle = 0;
};

} // namespace cocos2d
