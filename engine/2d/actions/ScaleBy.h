#pragma once
// Multiplies the target's scale by the given factors.

#include "engine/2d/actions/ScaleTo.h"

namespace cocos2d {

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);

    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;
};

} // namespace cocos2d
