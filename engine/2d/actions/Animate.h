#pragma once
// Plays an Animation on a sprite: frame i shows from i * delay after the start
// (frame 0 at once), for the animation's loops.

#include "engine/2d/actions/ActionInterval.h"

namespace cocos2d {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return _animation; }
    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    void showFrame(int index);

    Animation* _animation = nullptr;
    SpriteFrame* _originalFrame = nullptr;
    int _currentFrame = -1;
};

} // namespace cocos2d
