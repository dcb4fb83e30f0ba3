#pragma once
// Fades the target in to full opacity (from its current opacity).

#include "engine/2d/actions/FadeTo.h"

namespace cocos2d {

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    FadeIn* clone() const override;
};

} // namespace cocos2d
