#pragma once
// Pulls back a little before starting and overshoots before settling.

#include "engine/2d/actions/ActionEase.h"

namespace cocos2d {

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);

    EaseBackInOut* clone() const override;

protected:
    float ease(float t) const override;
};

} // namespace cocos2d
