#pragma once
// Slow at both ends, symmetric around the middle.

#include "engine/2d/actions/ActionEase.h"

namespace cocos2d {

class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);

    EaseInOut* clone() const override;

protected:
    float ease(float t) const override;
    float _rate = 1;
};

} // namespace cocos2d
