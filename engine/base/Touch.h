#pragma once
// One finger (or the left mouse button) from press to release. Locations are
// in design coordinates, origin bottom-left.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace cocos2d {

class Touch : public Ref {
public:
    Touch() = default;

    int getID() const { return _id; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }
    // Same coordinates; kept for code written against view coordinates.
    Vec2 getLocationInView() const { return _point; }

    // First call starts the touch (start = previous = location).
    void setTouchInfo(int id, const Vec2& location);

private:
    int _id = 0;
    bool _started = false;
    Vec2 _point, _prevPoint, _startPoint;
};

} // namespace cocos2d
