/*
 * Sets a Layer up as a window-sized node that ignores its anchor when positioned, and describes it
 * by tag.
 */
#include "engine/2d/Layer.h"

#include "engine/base/Director.h"

#include <new>

namespace cocos2d {

bool Layer::init()
{
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Layer::getDescription() const
{
    return "<Layer | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
