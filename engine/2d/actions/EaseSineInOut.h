/*
 * Declares the sine in-out ease, which takes no rate and needs only the action to wrap.
 */
#pragma once
// Sine-shaped acceleration and deceleration.

#include "engine/2d/actions/ActionEase.h"

namespace cocos2d {

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);

    EaseSineInOut* clone() const override;

protected:
    float ease(float t) const override;
};

} // namespace cocos2d
