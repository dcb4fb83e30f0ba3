/*
 * Updates a touch's position and keeps the old one as the previous; only the first call sets the
 * start.
 */
#include "engine/base/Touch.h"

namespace cocos2d {

void Touch::setTouchInfo(int id, const Vec2& location)
{
    _id = id;
    if (!_started) {
        _started = true;
        _startPoint = _prevPoint = _point = location;
        return;
    }
    _prevPoint = _point;
    _point = location;
}

} // namespace cocos2d
