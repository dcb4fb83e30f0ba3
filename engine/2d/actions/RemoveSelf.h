#pragma once
// Removes the target from its parent (with cleanup by default).

#include "engine/2d/actions/ActionInstant.h"

namespace cocos2d {

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool isNeedCleanUp = true);

    RemoveSelf* clone() const override;
    void update(float time) override;

protected:
    bool _isNeedCleanUp = true;
};

} // namespace cocos2d
