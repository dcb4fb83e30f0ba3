#pragma once
// Fades the old scene out to a colour (black by default) over the first half
// of the duration and the new scene in from it over the second half.

#include "engine/2d/TransitionScene.h"

namespace cocos2d {

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    void onEnter() override;
    void onExit() override;

protected:
    TransitionFade() = default;

    Color4B _color{0, 0, 0, 0};
};

} // namespace cocos2d
