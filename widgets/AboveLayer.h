#pragma once
// A transparent layer laid over a region of a screen: while visible it
// claims and swallows every touch inside position .. position + content size
// (its parent's units, bounds inclusive, anchor ignored); touches elsewhere pass.
// A layer inside a hidden parent takes nothing.

#include "engine/2d/LayerColor.h"

namespace cocos2d {
class Event;
class Touch;
} // namespace cocos2d

class AboveLayer : public cocos2d::LayerColor {
public:
    static AboveLayer* create();
    bool init() override;

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event);
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) {}
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) {}
};
