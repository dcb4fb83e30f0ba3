#pragma once
// Runs an action a number of times (4294967295 is allowed: practically forever).

#include "engine/2d/actions/ActionInterval.h"

namespace cocos2d {

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float time) override;
    bool isDone() const override;
    FiniteTimeAction* getInnerAction() const { return _innerAction; }

protected:
    bool initWithAction(FiniteTimeAction* action, unsigned int times);
    // Brings the body to `runs` completed runs (fraction = progress of the current one).
    void advanceTo(double runs);

    FiniteTimeAction* _innerAction = nullptr;
    unsigned int _times = 0;
    unsigned int _total = 0; // completed runs
    bool _innerRunning = false;
};

} // namespace cocos2d
