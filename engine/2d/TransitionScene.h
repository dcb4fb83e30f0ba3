#pragma once
// A scene that hands over from the running scene to a new one over a time.
// The new scene enters at the start; the old one keeps its state until the
// end, when it exits and is cleaned up and the director runs the new scene.
// Input is off while a transition runs.

#include "engine/2d/Scene.h"

namespace cocos2d {

class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* scene);
    bool initWithDuration(float duration, Scene* scene);

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }

    // Ends the transition: the director replaces it with the new scene.
    void finish();
    // Shows the new scene in place of the old one.
    void hideOutShowIn();

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    TransitionScene() = default;
    ~TransitionScene() override;

    Scene* _inScene = nullptr; // retained
    Scene* _outScene = nullptr; // retained
    float _duration = 0;
    bool _finished = false;
    bool _cleanupOutScene = true;
};

} // namespace cocos2d
