#pragma once
// Runs an action again and again until it is stopped.

#include "engine/2d/actions/ActionInterval.h"

namespace cocos2d {

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return _innerAction; }

protected:
    ActionInterval* _innerAction = nullptr;
};

} // namespace cocos2d
