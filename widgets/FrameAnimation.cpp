/*
 * Builds a looping or finite frame animation from numbered frames in the sprite-frame cache.
 * playFrameAnimation loads the sheet and then collects frames, so the names must already be cached
 * when collectAnimationFrames runs.
 */
#include "widgets/FrameAnimation.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/actions/Actions.h"

#include <cstdio>

using namespace cocos2d;

std::vector<SpriteFrame*> collectAnimationFrames(const std::string& prefix)
{
    std::vector<SpriteFrame*> frames;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // Numbering starts at 2: prefix "fx" looks up "fx_02.png", "fx_03.png" and so on. It stops at
    // the first gap, so frames 02 and 04 yield only 02.
    for (int n = 2;; ++n) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "_%02d.png", n);
        SpriteFrame* frame = cache->getSpriteFrameByName(prefix + suffix);
        if (!frame) break;
        frames.push_back(frame);
    }
    return frames;
}

Sprite* playFrameAnimation(const std::string& sheetFile, const std::string& prefix, int loops, float delayPerFrame)
{
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheetFile);
    std::vector<SpriteFrame*> frames = collectAnimationFrames(prefix);
    if (frames.empty()) return nullptr;

    Sprite* sprite = Sprite::createWithSpriteFrame(frames.front());
    Vector<SpriteFrame*> animationFrames;
    for (SpriteFrame* frame : frames) animationFrames.pushBack(frame);
    // Each Animate plays the frames once; Repeat or RepeatForever supplies the repetition.
    Animate* animate = Animate::create(Animation::createWithSpriteFrames(animationFrames, delayPerFrame, 1));
    if (loops > 0) {
        // RemoveSelf runs after the last loop and detaches the sprite from its parent.
        sprite->runAction(Sequence::create(Repeat::create(animate, unsigned(loops)), RemoveSelf::create(), nullptr));
    } else {
        sprite->runAction(RepeatForever::create(animate));
    }
    return sprite;
}
