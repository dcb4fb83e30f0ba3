#pragma once
// Moves the target by a delta. Moves of one node add up: a position change
// made by someone else during the move is kept.

#include "engine/2d/actions/ActionInterval.h"
#include "engine/base/Types.h"

namespace cocos2d {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& deltaPosition);

    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    bool initWithDuration(float duration, const Vec2& deltaPosition);

    Vec2 _positionDelta;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

} // namespace cocos2d
