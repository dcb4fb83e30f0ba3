#pragma once
// A list of sprite frames shown one after another, each for the same delay.

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"

namespace cocos2d {

class SpriteFrame;

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit = 0.f,
                                             unsigned int loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    const Vector<SpriteFrame*>& getFrames() const { return _frames; }

    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setLoops(unsigned int loops) { _loops = loops; }
    unsigned int getLoops() const { return _loops; }
    // Shows the sprite's frame from before the animation when it stops.
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }

    // One loop, in seconds.
    float getDuration() const { return _delayPerUnit * static_cast<float>(_frames.size()); }

    Animation* clone() const;

private:
    Vector<SpriteFrame*> _frames;
    float _delayPerUnit = 0;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

} // namespace cocos2d
