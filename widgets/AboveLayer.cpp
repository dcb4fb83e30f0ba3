#include "widgets/AboveLayer.h"

#include "common/DesignSpace.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"

using namespace cocos2d;

AboveLayer* AboveLayer::create()
{
    auto* layer = new AboveLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool AboveLayer::init()
{
    if (!LayerColor::init()) return false;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

bool AboveLayer::onTouchBegan(Touch* touch, Event*)
{
    // A layer on a hidden page is hidden too, whatever its own flag says.
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    // Its place is in its parent's space, so a layer nested in a page follows the page.
    const Vec2 p = getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation() / uiScale;
    const Vec2& pos = getPosition();
    const Size& size = getContentSize();
    return p.x >= pos.x && p.x <= pos.x + size.width && p.y >= pos.y && p.y <= pos.y + size.height;
}
