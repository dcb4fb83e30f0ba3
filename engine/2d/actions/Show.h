#pragma once
// Makes the target visible.

#include "engine/2d/actions/ActionInstant.h"

namespace cocos2d {

class Show : public ActionInstant {
public:
    static Show* create();

    Show* clone() const override;
    void update(float time) override;
};

} // namespace cocos2d
