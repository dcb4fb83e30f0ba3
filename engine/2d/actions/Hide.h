#pragma once
// Makes the target invisible.

#include "engine/2d/actions/ActionInstant.h"

namespace cocos2d {

class Hide : public ActionInstant {
public:
    static Hide* create();

    Hide* clone() const override;
    void update(float time) override;
};

} // namespace cocos2d
