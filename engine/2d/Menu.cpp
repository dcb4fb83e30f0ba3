/*
 * Routes single-finger touches to the menu's items. A retained listener, registered with
 * scene-graph priority, forwards began, moved, ended and cancelled events, and the retained
 * _selectedItem carries the pressed item between them. A touch is claimed only when the menu and
 * all its ancestors are visible and an item is hit. Moving swaps the selection as the finger
 * crosses items, and ending activates only if the finger is still on the same item. onExit and
 * cancel drop the selection so no item stays pressed.
 */
#include "engine/2d/Menu.h"

#include "engine/2d/MenuItem.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"

namespace cocos2d {

Menu::~Menu()
{
    // The listener's callbacks capture this, so it is unregistered before the menu drops its own
    // reference.
    if (_touchListener) {
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
    }
    CC_SAFE_RELEASE(_selectedItem);
}

bool Menu::init()
{
    if (!Layer::init()) return false;
    setPosition(Vec2::ZERO);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    registerTouchListener();
    return true;
}

void Menu::registerTouchListener()
{
    // Called from init and again from onEnter; the guard keeps at most one listener per menu.
    if (_touchListener || !_eventDispatcher) return;
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    _touchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    _touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Menu::onEnter()
{
    // A cleanup (removal) dropped the listener; a menu added again gets a new one.
    if (_touchListener && !_touchListener->isRegistered()) {
        _touchListener->release();
        _touchListener = nullptr;
    }
    registerTouchListener();
    Layer::onEnter();
}

void Menu::onExit()
{
    if (_selectedItem) {
        _selectedItem->unselected();
        CC_SAFE_RELEASE(_selectedItem);
        _selectedItem = nullptr;
    }
    Layer::onExit();
}

MenuItem* Menu::itemForTouch(const Vec2& worldPoint)
{
    const auto& children = getChildren();
    // Children are walked back to front, so when items overlap, the one drawn last (on top) wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 local = item->convertToNodeSpace(worldPoint);
        const Size& size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*)
{
    // A new press is refused while an item is still held by an earlier touch.
    if (!_enabled || _selectedItem) return false;
    // A node's own visible flag ignores hidden ancestors, so the whole chain up to the root is
    // checked.
    for (Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item) return false;
    item->retain();
    _selectedItem = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*)
{
    MenuItem* item = itemForTouch(touch->getLocation());
    if (item == _selectedItem) return;
    if (_selectedItem) {
        _selectedItem->unselected();
        _selectedItem->release();
    }
    _selectedItem = item;
    if (item) {
        item->retain();
        item->selected();
    }
}

void Menu::onTouchEnded(Touch* touch, Event*)
{
    // The member is cleared before unselected and activate run, so a callback that re-enters the
    // menu finds no held item; the local keeps the reference until the final release.
    MenuItem* item = _selectedItem;
    _selectedItem = nullptr;
    if (!item) return;
    item->unselected();
    // Only a release that is still on the item activates it.
    if (itemForTouch(touch->getLocation()) == item) item->activate();
    item->release();
}

void Menu::onTouchCancelled(Touch*, Event*)
{
    if (!_selectedItem) return;
    _selectedItem->unselected();
    _selectedItem->release();
    _selectedItem = nullptr;
}

std::string Menu::getDescription() const
{
    return "<Menu | tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
