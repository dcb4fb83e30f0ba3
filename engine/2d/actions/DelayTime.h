#pragma once
// Does nothing for its duration (a pause inside a sequence).

#include "engine/2d/actions/ActionInterval.h"

namespace cocos2d {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    DelayTime* clone() const override;
    void update(float time) override {}
};

} // namespace cocos2d
