#pragma once
// Runs actions one after another. Zero-length actions (moves of duration 0,
// callbacks) happen exactly when the sequence reaches them.

#include "engine/2d/actions/ActionInterval.h"
#include "engine/base/Vector.h"

#include <vector>

namespace cocos2d {

class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c, nullptr); null entries end the list.
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest)
    {
        return create(FiniteTimeAction::listOf(first, rest...));
    }
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    bool initWithActions(const Vector<FiniteTimeAction*>& actions);

    Vector<FiniteTimeAction*> _actions;
    std::vector<float> _startTimes;
    size_t _current = 0; // first action not finished yet
    bool _currentStarted = false;
};

} // namespace cocos2d
