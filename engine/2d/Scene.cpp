/*
 * Sets up a scene node sized to the director's visible area, with its centred anchor ignored for
 * positioning.
 */
#include "engine/2d/Scene.h"

#include "engine/base/Director.h"

#include <new>

namespace cocos2d {

bool Scene::init()
{
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

std::string Scene::getDescription() const
{
    return "<Scene | tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
