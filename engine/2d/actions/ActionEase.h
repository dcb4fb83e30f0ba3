#pragma once
// Wraps an action and reshapes its progress curve.

#include "engine/2d/actions/ActionInterval.h"

namespace cocos2d {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    ActionInterval* getInnerAction() const { return _inner; }
    ActionEase* clone() const override = 0;

protected:
    bool initWithAction(ActionInterval* action);
    // Maps linear progress to eased progress.
    virtual float ease(float time) const = 0;

    ActionInterval* _inner = nullptr;
};

} // namespace cocos2d
