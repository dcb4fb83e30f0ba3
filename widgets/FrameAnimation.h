#pragma once
// A sprite playing the numbered frames prefix_02.png, prefix_03.png ... of a
// frame sheet (frame 01 is never shown), until the first missing number.

#include <string>
#include <vector>

namespace cocos2d {
class Sprite;
class SpriteFrame;
} // namespace cocos2d

// Loads the sheet into the sprite-frame cache. Loops > 0: plays that many
// times, then the sprite removes itself from its parent; loops <= 0: plays
// forever. Null when the sheet holds no frame 02 of the prefix. The sprite is
// autoreleased and has no parent.
cocos2d::Sprite* playFrameAnimation(const std::string& sheetFile, const std::string& prefix, int loops,
                                    float delayPerFrame);

// The frames the animation would show, in order, from the frame cache.
std::vector<cocos2d::SpriteFrame*> collectAnimationFrames(const std::string& prefix);
