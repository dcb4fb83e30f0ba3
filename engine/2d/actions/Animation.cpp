/*
 * Holds a list of sprite frames along with a per-frame delay, a loop count and a flag that Animate
 * reads to restore the sprite's original frame afterwards.
 */
#include "engine/2d/actions/Animation.h"

#include "engine/2d/SpriteFrame.h"

#include <new>

namespace cocos2d {

Animation* Animation::create()
{
    auto* animation = new (std::nothrow) Animation();
    if (animation) animation->autorelease();
    return animation;
}

// The frames are copied into the animation's own Vector, and the restore flag keeps its default.
Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops)
{
    Animation* animation = create();
    if (!animation) return nullptr;
    animation->_frames = frames;
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    _frames.pushBack(frame);
}

Animation* Animation::clone() const
{
    // The restore flag is set separately because createWithSpriteFrames does not take it.
    Animation* copy = createWithSpriteFrames(_frames, _delayPerUnit, _loops);
    if (copy) copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

} // namespace cocos2d
