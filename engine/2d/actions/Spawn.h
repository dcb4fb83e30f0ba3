#pragma once
// Runs actions at the same time; lasts as long as the longest.

#include "engine/2d/actions/ActionInterval.h"
#include "engine/base/Vector.h"

#include <vector>

namespace cocos2d {

class Spawn : public ActionInterval {
public:
    // Spawn::create(a, b, nullptr); null entries end the list.
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest)
    {
        return create(FiniteTimeAction::listOf(first, rest...));
    }
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    bool initWithActions(const Vector<FiniteTimeAction*>& actions);

    Vector<FiniteTimeAction*> _actions;
    std::vector<char> _finished;
};

} // namespace cocos2d
