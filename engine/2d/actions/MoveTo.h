#pragma once
// Moves the target to a position.

#include "engine/2d/actions/MoveBy.h"

namespace cocos2d {

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);

    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    Vec2 _endPosition;
};

} // namespace cocos2d
