#include "engine/2d/Scene.h"

#include "engine/base/Director.h"

#include <new>

namespace cocos2d {

Scene* Scene::create()
{
    auto* scene = new (std::nothrow) Scene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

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
