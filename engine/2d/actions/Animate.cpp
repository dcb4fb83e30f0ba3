/*
 * Drives a sprite's frames from the action's progress. update maps progress to a frame index
 * within the current loop, and showFrame sets that frame only when it changes. Starting saves the
 * sprite's current frame when the animation asks for it to be restored, and stop puts that frame
 * back.
 */
#include "engine/2d/actions/Animate.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/actions/Animation.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace cocos2d {

Animate* Animate::create(Animation* animation)
{
    if (!animation) return nullptr;
    auto* animate = new (std::nothrow) Animate();
    if (!animate) return nullptr;
    // The duration covers every loop, and a loop count of 0 counts as 1.
    animate->initWithDuration(animation->getDuration() * static_cast<float>(std::max(1u, animation->getLoops())));
    animation->retain();
    animate->_animation = animation;
    animate->autorelease();
    return animate;
}

Animate::~Animate()
{
    CC_SAFE_RELEASE(_animation);
    CC_SAFE_RELEASE(_originalFrame);
}

Animate* Animate::clone() const
{
    // Wraps a copy of the Animation, so the clone does not share the Animation object.
    return Animate::create(_animation->clone());
}

void Animate::showFrame(int index)
{
    auto* sprite = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    // Does nothing for a non-sprite target, an index out of range, or the frame already shown.
    if (!sprite || index < 0 || index >= static_cast<int>(frames.size()) || index == _currentFrame) return;
    _currentFrame = index;
    sprite->setSpriteFrame(frames.at(static_cast<size_t>(index)));
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    CC_SAFE_RELEASE_NULL(_originalFrame);
    if (auto* sprite = dynamic_cast<Sprite*>(target); sprite && _animation->getRestoreOriginalFrame()) {
        _originalFrame = sprite->getSpriteFrame();
        CC_SAFE_RETAIN(_originalFrame);
    }
    // Reset so that frame 0 is set even when the previous run ended on it.
    _currentFrame = -1;
    showFrame(0);
}

void Animate::stop()
{
    if (_originalFrame) {
        if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setSpriteFrame(_originalFrame);
        CC_SAFE_RELEASE_NULL(_originalFrame);
    }
    ActionInterval::stop();
}

void Animate::update(float t)
{
    const int count = static_cast<int>(_animation->getFrames().size());
    if (count == 0) return;
    const unsigned int loops = std::max(1u, _animation->getLoops());
    // The end of the action shows the last frame rather than frame 0 of a next loop.
    if (t >= 1) {
        showFrame(count - 1);
        return;
    }
    // Example: with 2 loops of 4 frames at t = 0.625, progress is 1.25, its fraction is 0.25, and
    // the index is floor(1.0 + 0.001) = 1.
    double progress = double(t) * loops;
    progress -= std::floor(progress);
    // Small slack: frame steps that land on a frame boundary show the new frame.
    int index = static_cast<int>(std::floor(progress * count + 1e-3));
    // The slack can push a fraction just under 1 up to count, so the index is clamped to the last
    // frame.
    showFrame(std::min(index, count - 1));
}

} // namespace cocos2d
