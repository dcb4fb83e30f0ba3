#pragma once
// Changes the target's opacity from its current value to the given one.

#include "engine/2d/actions/ActionInterval.h"

#include <cstdint>

namespace cocos2d {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    bool initWithDuration(float duration, uint8_t opacity);

    uint8_t _toOpacity = 255;
    uint8_t _fromOpacity = 255;
};

} // namespace cocos2d
