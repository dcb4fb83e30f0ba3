#pragma once
// Rotates the target by an angle (degrees, clockwise).

#include "engine/2d/actions/ActionInterval.h"

namespace cocos2d {

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);

    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    float _deltaAngle = 0;
    float _startAngle = 0;
};

} // namespace cocos2d
