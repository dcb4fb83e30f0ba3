/*
 * Carries one mouse event: its kind, the button, the cursor position with the one before it, and
 * the wheel amounts. setCursorPosition moves the current point into the previous one before
 * storing the new point, so getDelta gives the movement since the last call. setPreviousLocation
 * overrides that previous point directly.
 */
#pragma once
// Mouse button, motion and wheel. Locations are in design coordinates,
// origin bottom-left. Scroll Y is positive when the wheel turns toward the user.

#include "engine/base/Event.h"
#include "engine/base/Types.h"

namespace cocos2d {

class EventMouse : public Event {
public:
    enum class MouseEventType {
        MOUSE_NONE,
        MOUSE_DOWN,
        MOUSE_UP,
        MOUSE_MOVE,
        MOUSE_SCROLL,
        // The short aliases share the values of the long names, so DOWN and MOUSE_DOWN compare
        // equal.
        DOWN = MOUSE_DOWN,
        UP = MOUSE_UP,
        MOVE = MOUSE_MOVE,
        SCROLL = MOUSE_SCROLL,
    };
    // Plain enum so callers may compare with numbers (1 = right).
    enum MouseButton { BUTTON_UNSET = -1, BUTTON_LEFT = 0, BUTTON_RIGHT = 1, BUTTON_MIDDLE = 2 };

    explicit EventMouse(MouseEventType type) : Event(Type::MOUSE), _mouseEventType(type) {}

    MouseEventType getMouseEventType() const { return _mouseEventType; }

    void setCursorPosition(float x, float y)
    {
        _prevPoint = _point;
        _point = Vec2(x, y);
    }
    void setPreviousLocation(const Vec2& location) { _prevPoint = location; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }
    // Returns the same stored point as getLocation; no separate view coordinate is kept.
    Vec2 getLocationInView() const { return _point; }
    float getCursorX() const { return _point.x; }
    float getCursorY() const { return _point.y; }

    void setMouseButton(MouseButton button) { _mouseButton = button; }
    // Casts any int without checking it, so a value outside -1..2 is stored as it is.
    void setMouseButton(int button) { _mouseButton = static_cast<MouseButton>(button); }
    MouseButton getMouseButton() const { return _mouseButton; }

    void setScrollData(float scrollX, float scrollY)
    {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }

private:
    MouseEventType _mouseEventType;
    // Stays BUTTON_UNSET unless a setMouseButton overload is called.
    MouseButton _mouseButton = BUTTON_UNSET;
    Vec2 _point, _prevPoint;
    float _scrollX = 0, _scrollY = 0;
};

} // namespace cocos2d
