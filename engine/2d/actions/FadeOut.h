#pragma once
// Fades the target out to opacity 0 (from its current opacity).

#include "engine/2d/actions/FadeTo.h"

namespace cocos2d {

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    FadeOut* clone() const override;
};

} // namespace cocos2d
