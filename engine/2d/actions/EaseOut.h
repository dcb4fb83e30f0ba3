/*
 * Declares the ease that returns t to the power 1/_rate; the default rate 1 keeps progress linear.
 */
#pragma once
// Ends slowly: progress = t^(1/rate).

#include "engine/2d/actions/ActionEase.h"

namespace cocos2d {

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);

    EaseOut* clone() const override;

protected:
    float ease(float t) const override;
    float _rate = 1;
};

} // namespace cocos2d
