#pragma once
// A full-window holder of menu items with its own touch listener. A press on
// an enabled, visible item selects it (its pressed picture shows) and claims
// the touch; moving off the item unselects it; a release on the item
// activates it. A press on no item is not claimed, so it reaches the layers
// below.

#include "engine/2d/Layer.h"
#include "engine/base/Ref.h"
#include <new>

namespace cocos2d {

class EventListenerTouchOneByOne;
class MenuItem;
class Touch;
class Event;

class Menu : public Layer {
public:
    CREATE_FUNC(Menu)

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void onEnter() override;
    void onExit() override;
    std::string getDescription() const override;

    Menu() = default;
    ~Menu() override;

protected:
    bool init() override;
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    // The topmost enabled, visible item under a world point, or null.
    MenuItem* itemForTouch(const Vec2& worldPoint);
    void registerTouchListener();

    EventListenerTouchOneByOne* _touchListener = nullptr; // retained
    MenuItem* _selectedItem = nullptr; // retained while pressed
    bool _enabled = true;
};

} // namespace cocos2d
