/*
 * Declares the power ease; _rate defaults to 1, which keeps progress linear until create sets it.
 */
#pragma once
// Starts slowly: progress = t^rate.

#include "engine/2d/actions/ActionEase.h"

namespace cocos2d {

class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);

    EaseIn* clone() const override;

protected:
    float ease(float t) const override;
    float _rate = 1;
};

} // namespace cocos2d
